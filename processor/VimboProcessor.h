#pragma once

#include "ImpulseLibrary.h"
#include "ImpulsePreparation.h"
#include "Presets.h"
#include "SignalChain.h"

namespace vimbo
{

/** The plug-in. Its member functions are spread over this folder by topic.

    Hosts prepare, restore and switch programs on whichever thread they like, so everything but
    processBlock may be entered from any thread other than the audio thread. The one ordering relied on is
    that prepareToPlay and processBlock never overlap.
*/
class VimboProcessor final : public juce::AudioProcessor,
                             public ParameterTree::Listener,
                             private juce::Timer,
                             private juce::AsyncUpdater
{
public:
    VimboProcessor();
    ~VimboProcessor() override;

    const juce::String getName() const override { return "Vimbo"; }
    double getTailLengthSeconds() const override { return 8.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isBusesLayoutSupported (const BusesLayout&) const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using AudioProcessor::processBlock;

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override; // Defined in editor/, so the includes run one way.

    int getNumPrograms() override { return numPresets; }
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock&) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void parameterChanged (const juce::String&, float) override { markIRChanged(); }

    /** Sets a preset's parameters and loads its response. Ignores an index outside the table. */
    void applyPreset (int index);

    /** The loaders finish before they return and touch no parameter. What they refuse changes nothing. */
    void loadBuiltInIR (int index);
    void loadCustomIR (const juce::File&);

    /** These take irLock for the caller. */
    int getCurrentIRIndex() const;
    juce::String getCurrentIRName() const;

    static constexpr int customIRIndex = -1;

    ParameterTree parameters;

    // The current raw response, at its own rate. These change together, and are read only under irLock.
    // A live block never takes the lock, and nobody notifies the host while holding it.
    juce::CriticalSection irLock;
    juce::AudioBuffer<float> irBuffer;
    double irSampleRate = defaultSampleRate;
    int currentIRIndex = 0;
    juce::String currentIRName { irPresetTable[0].displayName };
    bool irLoaded = false;

    // Smoothed output peaks, 1 at full scale. Only the audio thread writes them.
    std::atomic<float> meterLeft { 0.0f }, meterRight { 0.0f };

private:
    // ImpulseLibrary.cpp
    juce::AudioBuffer<float>
    synthesiseIR (float decaySeconds, float density, float darkness, double sampleRate);
    void publishIR (RawIR, int index, const juce::String& name);

    // ImpulsePreparation.cpp
    void markIRChanged();
    void handleAsyncUpdate() override;
    void timerCallback() override;
    void prepareIR();
    void consumePendingIR();
    void prepareConvolution();

    // SignalChain.cpp
    void runChain (Block, const Settings&);
    void fitToBlockLength (int numSamples);
    void resizeScratchBuffers (int numSamples);
    void updateDampingFilters();
    void resetDampingFilters();
    void applyPreDelay (Block input, const Settings&);
    void applyDamping (Block input, const Settings&);
    void convolve (Block input, Block wet);
    void addTail (Block wet, const Settings&);
    void recoverFromOverflow (Block wet);
    void updateMeters (Block output);

    // Shimmer.cpp
    void prepareShimmer();
    void clearShimmerFeedback (size_t numSamples);
    void injectShimmer (Block input, const Settings&);
    void captureShimmer (Block wet, const Settings&);

    // WetEffects.cpp
    void prepareWetEffects();
    void applyCompressor (Block wet, const Settings&);
    void applyEcho (Block wet, const Settings&);
    void applyHaas (Block wet);

    // Any thread.
    std::atomic<int> currentPreset { 0 };
    std::atomic<bool> programEditsWaiting { false }, waitingEditsAreStale { false }; // See Presets.cpp.
    std::atomic<double> currentSampleRate { defaultSampleRate };
    std::atomic<bool> irDirty { false };
    std::atomic<bool> restoredSincePreparation { false }; // Only prepareConvolution clears it.
    std::atomic<juce::uint32> lastIRChangeMs { 0 };
    std::atomic<PreparedIR*> pendingIR { nullptr }; // Whoever exchanges a record out owns it.

    // Under irLock.
    juce::Random random;

    // The rest belongs to the audio thread, and to prepareToPlay while that stands still.
    juce::dsp::ProcessSpec processSpec {};
    juce::dsp::Convolution convolution { juce::dsp::Convolution::NonUniform { convolutionHeadSamples } };
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> preDelayLine { 96000 };
    juce::dsp::Reverb tailReverb;
    juce::dsp::Compressor<float> compressor;
    juce::dsp::IIR::Filter<float> highPassLeft, highPassRight, lowPassLeft, lowPassRight;
    float lastLF = -1.0f, lastHF = -1.0f;
    juce::AudioBuffer<float> dryBuffer, wetBuffer, tailBuffer;

    std::vector<float> shimmerDelayLeft, shimmerDelayRight;
    int shimmerLength = 0, shimmerWritePos = 0;
    float shimmerPhaseA = 0.0f, shimmerPhaseB = 0.5f;
    std::vector<float> shimmerFeedbackLeft, shimmerFeedbackRight;
    float shimmerLowpassLeft = 0.0f, shimmerLowpassRight = 0.0f;

    std::vector<float> echoDelayLeft, echoDelayRight;
    int echoLength = 0, echoWritePos = 0;

    std::vector<float> haasDelay;
    int haasWritePos = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VimboProcessor)
};

} // namespace vimbo
