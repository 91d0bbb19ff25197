/*
 * Measures what the processor costs in time and in memory. The time benchmark sends blocks of
 * noise through the whole chain and through a bare JUCE convolution, and BlockTimes turns each
 * block's duration into a share of real time for the counters. The memory benchmark plays the
 * programs in turn and reads the process's resident size from Linux. Both register themselves
 * before main starts, and main runs them while JUCE's message manager exists.
 */
#include "processor/VimboProcessor.h"

#include <benchmark/benchmark.h>

#include <fstream>

namespace vimbo
{
namespace
{
constexpr double rate = 48000.0;
constexpr int smallRoom = 0, plate = 4, cathedral = 7, everlasting = 10;

/** How long each block took, as a share of the time that it plays for. */
class BlockTimes
{
public:
    explicit BlockTimes (int blockSize) : input (2, blockSize) {}

    void measure (const std::function<void (juce::AudioBuffer<float>&)>& process)
    {
        // The noise is made anew before the clock starts: process works in place, so the buffer
        // still holds the last output. Samples lie between -0.25 and 0.25.
        for (int channel = 0; channel < 2; ++channel)
            std::generate_n (input.getWritePointer (channel), input.getNumSamples(),
                             [this] { return 0.5f * random.nextFloat() - 0.25f; });

        const auto start = std::chrono::steady_clock::now();
        process (input);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        // A block of 64 samples plays for 1.333 ms at 48 kHz, so one that took 0.1333 ms is stored
        // as 0.1, or 10% of a core.
        loads.push_back (elapsed.count() * rate / input.getNumSamples());
    }

    double mean() const { return std::reduce (loads.begin(), loads.end()) / (double) loads.size(); }

    // Needs at least one measured block. Sorting in place loses the order in time, which mean()
    // does not need. With 1880 loads the result is the one at index 1861.
    double percentile99()
    {
        std::ranges::sort (loads);
        return loads[loads.size() * 99 / 100];
    }

private:
    juce::AudioBuffer<float> input;
    // The fixed seed gives every BlockTimes the same noise, so the chain and the bare convolution
    // are fed alike.
    juce::Random random { 1 };
    std::vector<double> loads;
};

/** One iteration is a second of audio through the whole chain, then a second through a bare convolution
    with the same response. Taking turns gives both the same machine, whatever else it is doing.
*/
void chainAgainstBareConvolution (benchmark::State& state)
{
    const auto program = (int) state.range (0), blockSize = (int) state.range (1);

    VimboProcessor processor;
    processor.prepareToPlay (rate, blockSize);
    processor.setCurrentProgram (program);
    processor.prepareToPlay (rate, blockSize);

    using Convolution = juce::dsp::Convolution;
    Convolution bare { Convolution::NonUniform { convolutionHeadSamples } };
    // Loading comes before prepare, which makes the latest response ready for the next process
    // call. In the other order the load would finish in the background, and the first blocks could
    // be timed without it.
    bare.loadImpulseResponse (
        resampleResponse (processor.irBuffer, processor.irSampleRate, rate,
                          getFloatParam (processor.parameters, ParamID::stretch), false),
        rate, Convolution::Stereo::yes, Convolution::Trim::no, Convolution::Normalise::yes);
    bare.prepare ({ rate, (juce::uint32) blockSize, 2 });

    const juce::ScopedNoDenormals noDenormals;
    BlockTimes chainTimes (blockSize), bareTimes (blockSize);
    juce::MidiBuffer midi;

    for ([[maybe_unused]] auto iteration : state)
    {
        // Rounds up to whole blocks: at 512 samples this is 94 blocks, or 48128 samples.
        for (int done = 0; done < rate; done += blockSize)
            chainTimes.measure ([&] (auto& buffer) { processor.processBlock (buffer, midi); });

        for (int done = 0; done < rate; done += blockSize)
            bareTimes.measure ([&] (Block block)
                               { bare.process (juce::dsp::ProcessContextReplacing<float> (block)); });
    }

    state.SetLabel (irPresetTable[(size_t) program].displayName);
    state.counters["core%"] = 100.0 * chainTimes.mean();
    state.counters["p99%"] = 100.0 * chainTimes.percentile99();
    state.counters["bare core%"] = 100.0 * bareTimes.mean();
    state.counters["bare p99%"] = 100.0 * bareTimes.percentile99();
    state.counters["ratio"] = chainTimes.mean() / bareTimes.mean();
}

/** A figure from Linux's account of this process. */
double processMegabytes (const std::string& field)
{
    // The file holds words such as "VmRSS: 20480 kB", so the field is passed with its colon, and
    // this example gives 20.97 MB. If the file or the field is absent, or no number follows, the
    // loop ends and the result is NaN.
    std::ifstream status ("/proc/self/status");

    for (std::string word; status >> word;)
        if (double kilobytes = 0.0; word == field && status >> kilobytes)
            return kilobytes * 1024.0 / 1.0e6;

    return std::numeric_limits<double>::quiet_NaN();
}

/** Resident memory above that of the empty process, on EVERLASTING as program changes add up. */
void memoryAcrossProgramChanges (benchmark::State& state)
{
    constexpr int blockSize = 512;
    // Read before the processor exists, so that the differences below include all that it
    // allocates.
    const auto baseline = processMegabytes ("VmRSS:");

    VimboProcessor processor;
    processor.setCurrentProgram (everlasting);
    processor.prepareToPlay (rate, blockSize);
    state.counters["MB at first"] = processMegabytes ("VmRSS:") - baseline;

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    // Long enough for each change to be debounced, built and faded in.
    const auto playProgram = [&] (int program)
    {
        processor.setCurrentProgram (program);

        // 45 turns of 10 ms run the message loop for about 450 ms. No host does that here, and
        // work posted to the message thread would otherwise wait.
        for (int i = 0; i < 45; ++i)
        {
            block.clear();
            processor.processBlock (block, midi);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }
    };

    for ([[maybe_unused]] auto iteration : state)
    {
        for (int lap = 1; lap <= 19; ++lap)
        {
            for (int program = 0; program <= everlasting; ++program)
                playProgram (program);

            // Reports after laps 1, 7, 13 and 19. Each lap ends on the same program, so growth
            // between the figures does not come from a different response.
            if (lap % 6 == 1)
                state.counters["MB after " + std::to_string (lap * numPresets)] =
                    processMegabytes ("VmRSS:") - baseline;
        }
    }

    // The kernel's high-water mark covers the process's whole life, including whatever ran before
    // this benchmark.
    state.counters["MB at peak"] = processMegabytes ("VmHWM:") - baseline;
}

// Memory first, while the heap is still untouched.
BENCHMARK (memoryAcrossProgramChanges)->Iterations (1)->Unit (benchmark::kSecond);

// The arguments are program, then block size, as range (0) and range (1) read them. The two
// products add up: 4 x 2 and 2 x 2 make 12 runs.
BENCHMARK (chainAgainstBareConvolution)
    ->ArgsProduct ({ { smallRoom, plate, cathedral, everlasting }, { 64, 512 } })
    ->ArgsProduct ({ { cathedral, everlasting }, { 128, 256 } })
    ->Iterations (20)
    ->Unit (benchmark::kMillisecond);
} // namespace
} // namespace vimbo

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI framework;

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
