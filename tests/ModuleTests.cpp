/*
 * Loads the built VST3 module through JUCE's plug-in host and tests it from outside, as a host
 * would see it. The Module fixture gives each test a fresh instance, finds parameters by their
 * displayed names and wraps the plug-in's own state for the host. Most tests restart the instance
 * at a given rate, change or restore it, render noise and then compare displayed texts or sound.
 * ModuleSound repeats one comparison with a reference reverb for a table of voicings, and other
 * tests put the module under load from several threads.
 */
#include "support/ReferenceReverb.h"
#include "support/Threads.h"
#include "tools/host/ModuleWindow.h"

#include <gtest/gtest.h>

#ifdef __SANITIZE_THREAD__
// The mutexes that JUCE's VST3 code never releases (see tsan.supp) overflow the lock-order check's table.
// The other test program keeps that check.
extern "C" const char* __tsan_default_options()
{
    // The ThreadSanitizer runtime looks this function up by name at start-up, hence the C linkage.
    // Data races are still reported; only the lock-order check is off.
    return "detect_deadlocks=0";
}
#endif

namespace vimbo::test
{
namespace
{
struct Module : testing::Test
{
    static std::unique_ptr<juce::AudioPluginInstance> load()
    {
        return tools::loadModule (juce::File (VIMBO_MODULE));
    }

    // Searches by displayed name, because a test on this side of the module doesn't use the
    // plug-in's parameter ids. A miss leaves no reference to return, so this relies on tools::fail
    // not returning.
    static juce::AudioProcessorParameter& parameter (juce::AudioProcessor& instance, const juce::String& name)
    {
        for (auto* candidate : instance.getParameters())
            if (candidate->getName (100) == name)
                return *candidate;

        tools::fail ("no parameter " + name);
    }

    // The text is the plug-in's own rounded display, so comparisons with it are only as fine as
    // its digits.
    std::string textOf (const juce::String& name) const
    {
        return parameter (*plugin, name).getCurrentValueAsText().toStdString();
    }

    /** Restores a state of the plug-in's own, inside the envelope that JUCE's host keeps it in. */
    void restoreOwnState (const juce::XmlElement& xml) const
    {
        // Two layers are nested here: the plug-in's binary state becomes Base64 text inside the
        // envelope, and the envelope is turned into a binary state again for the host's instance.
        juce::XmlElement envelope ("VST3PluginState");
        envelope.createNewChildElement ("IComponent")->addTextElement (stateFromXml (xml).toBase64Encoding());
        restore (*plugin, stateFromXml (envelope));
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin = load();
};

TEST_F (Module, PresentsItsIdentity)
{
    const auto description = plugin->getPluginDescription();
    EXPECT_EQ (description.name, "Vimbo");
    EXPECT_EQ (description.manufacturerName, "Dusmerak");
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_EQ (description.category, "Fx");

    const auto manifest =
        juce::File (VIMBO_MODULE).getChildFile ("Contents/Resources/moduleinfo.json").loadFileAsString();
    EXPECT_TRUE (manifest.contains ("ABCDEF019182FAEB44736D6B566D626F"));
    EXPECT_TRUE (manifest.contains ("ABCDEF011234ABCD44736D6B566D626F"));

    // Tail and latency are read after a restart, so they are those of a prepared plug-in.
    tools::restart (*plugin, 48000.0);
    EXPECT_DOUBLE_EQ (plugin->getTailLengthSeconds(), 8.0);
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    EXPECT_FALSE (plugin->acceptsMidi() || plugin->producesMidi());
}

TEST_F (Module, ListsItsParametersWithTheirRangesAndDefaults)
{
    std::string list;

    // Each line shows a parameter's text at the normalised values 0, 0.5 and 1, then its default
    // in brackets. The middle text reveals the scaling: LF Damp is linear with (20 + 800) / 2 =
    // 410, while Tail Decay is skewed, as 4.6 lies far below the middle of 0.5 and 30. Switches
    // already read On at 0.5. Order matters too, since another test picks from the first 17 by
    // index.
    for (const auto* p : plugin->getParameters())
        list += (p->getName (100) + ": " + p->getText (0.0f, 100) + " " + p->getText (0.5f, 100) + " "
                 + p->getText (1.0f, 100) + " [" + p->getText (p->getDefaultValue(), 100) + "]\n")
                    .toStdString();

    EXPECT_EQ (list, "Dry/Wet: 0.00 0.50 1.00 [0.50]\n"
                     "Pre-Delay: 0 60 120 [0]\n"
                     "IR Stretch: 0.10 2.05 4.00 [1.00]\n"
                     "Shimmer: 0.00 0.50 1.00 [0.00]\n"
                     "Direction: Off On On [Off]\n"
                     "LF Damp: 20 410 800 [20]\n"
                     "HF Damp: 1000 10500 20000 [20000]\n"
                     "Delay: 0.00 0.50 1.00 [0.00]\n"
                     "Output: 0.00 2.00 4.00 [1.00]\n"
                     "Normalize: Off On On [On]\n"
                     "Haas: Off On On [Off]\n"
                     "Tail Mix: 0.00 0.50 1.00 [0.55]\n"
                     "Tail Decay: 0.5 4.6 30.0 [8.0]\n"
                     "Tail Density: 0.00 0.50 1.00 [0.70]\n"
                     "Wet Press: 0.00 0.50 1.00 [0.50]\n"
                     "Wet Drive: 0.00 0.50 1.00 [0.25]\n"
                     "Freeze: Off On On [Off]\n"
                     "Bypass: Off On On [Off]\n"
                     "Program: SMALL ROOM TUNNEL EVERLASTING [SMALL ROOM]\n");
}

TEST_F (Module, AProgramAndAnEditSoundTheSameInAReopenedProject)
{
    tools::restart (*plugin, 44100.0);
    EXPECT_EQ (textOf ("Dry/Wet"), "0.40");

    // The edit comes after the program, so the saved state must hold the program's number together
    // with a value that differs from it.
    plugin->setCurrentProgram (9);
    EXPECT_EQ (textOf ("LF Damp"), "173");
    parameter (*plugin, "Dry/Wet").setValueNotifyingHost (0.9f);

    const auto input = noise (2, 20000);
    const auto bounce = [&]
    {
        // A block first, to deliver whatever edits are still waiting.
        render (*plugin, silence (2, 64), 64);
        // Restarting clears what the short block left behind, so both bounces start from the same
        // condition.
        tools::restart (*plugin, 44100.0);
        return render (*plugin, input, tools::hostBlockSize);
    };

    // This bounce must come before the save, because its first block delivers the edits that the
    // state has to contain.
    const auto before = bounce();
    const auto state = save (*plugin);

    plugin = load();
    tools::restart (*plugin, 44100.0);
    restore (*plugin, state);

    EXPECT_LT (errorDb (bounce(), before), -100.0);
    // Guards against a false pass: if the plug-in merely passed the input through, both bounces
    // would agree as well.
    EXPECT_GT (errorDb (before, input), -10.0);
    EXPECT_EQ (plugin->getCurrentProgram(), 9);
    EXPECT_EQ (textOf ("Dry/Wet"), "0.90");
}

TEST_F (Module, AReopenedProjectBouncesAsSavedWithoutBeingPreparedAgain)
{
    const auto values = convolutionOnly();
    const auto response = noise (2, 700, 0.06f, 7), input = noise (2, 8 * tools::hostBlockSize);

    tools::restart (*plugin, 48000.0);
    // Program 4 gives the instance other settings and another response first, so a restore that
    // did nothing would be noticed.
    plugin->setCurrentProgram (4);
    restoreOwnState (stateXml (values, response, 48000.0));
    // No restart follows the restore. The first offline block must therefore fetch the restored
    // response itself, without waiting for a debounce.
    plugin->setNonRealtime (true);

    EXPECT_LT (errorDb (render (*plugin, input, tools::hostBlockSize),
                        referenceReverb (input, response, values, 48000.0, tools::hostBlockSize)),
               -60.0);
}

TEST_F (Module, TakesAnyRateAndBlockLengthWithoutBeingReleasedInBetween)
{
    juce::MidiBuffer midi;

    for (const auto sampleRate : { 44100.0, 96000.0, 192000.0, 48000.0 })
    {
        for (const auto maxBlockSize : { 1, 100, 4096 })
        {
            plugin->prepareToPlay (sampleRate, maxBlockSize);

            // The lengths include an empty block and, for a maximum of 1, a third that is also
            // empty. For 100 the third is 33 samples, for 4096 it is 1365.
            for (const auto length : { maxBlockSize, 0, 1, maxBlockSize / 3, maxBlockSize })
            {
                auto block = noise (2, length);
                plugin->processBlock (block, midi);
                EXPECT_TRUE (isFinite (block));
                // Any block that isn't empty must sound, even a single sample right after
                // preparing, and an empty one has magnitude zero.
                EXPECT_EQ (block.getMagnitude (0, length) > 0.0f, length > 0);
            }
        }
    }
}

TEST_F (Module, ItsWindowOpensAndClosesWhileAudioRunsAndParametersMove)
{
    tools::restart (*plugin, 48000.0);
    const auto input = noise (2, tools::hostBlockSize);

    const auto moveAParameter = [&] (int round)
    {
        // Each call seeds its own generator from the round, so the threads share no random state.
        // Both automation threads run through the same sequence and can meet on the same
        // parameter. The bound of 17 leaves out Bypass and Program.
        juce::Random random (round);
        plugin->getParameters()[random.nextInt (17)]->setValue (random.nextFloat());
    };

    // The repeaters are declared after the input they use, so they are destroyed before it.
    const Repeater audio ([&] (int)
                          { EXPECT_TRUE (isFinite (render (*plugin, input, tools::hostBlockSize))); });
    const Repeater automation (moveAParameter), moreAutomation (moveAParameter);

    // Runs for at least 20 windows, and longer if the audio thread hasn't yet rendered 200 times.
    for (int round = 0; round < 20 || ! audio.hasDone (200); ++round)
    {
        const tools::ModuleWindow window (*plugin);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        ASSERT_EQ (window.getContentComponent()->getLocalBounds(), juce::Rectangle (1064, 599));
    }

    // JUCE asserts if a module is unloaded before the messages from closing its window are delivered.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
}

// With assertions on, JUCE's host refuses to break the rule that real hosts break here.
#if ! JUCE_DEBUG
TEST_F (Module, IsRestoredFromAnotherThreadWithItsWindowOpen)
{
    tools::restart (*plugin, 48000.0);
    const tools::ModuleWindow window (*plugin);
    const auto state = save (*plugin);
    // The state was saved with a dry/wet of 0.40. Moving to 0.81 first makes the restore visible.
    plugin->setCurrentProgram (4);
    ASSERT_EQ (textOf ("Dry/Wet"), "0.81");

    std::atomic<bool> restored { false };
    const std::jthread host (
        [&]
        {
            restore (*plugin, state);
            restored = true;
        });

    // Waits with the message loop running instead of joining, so a restore that needs the message
    // thread can finish.
    ASSERT_TRUE (waitUntil ([&] { return restored.load(); }));
    EXPECT_EQ (textOf ("Dry/Wet"), "0.40");
}
#endif

// One row of the sound table. The values override those of convolutionOnly(), and the name becomes
// part of the test's name, so it must be unique and made of letters, digits or underscores.
struct Voicing
{
    const char* name;
    Values values;
    float inputLevel = 0.5f;
};

struct ModuleSound : Module, testing::WithParamInterface<Voicing>
{
};

TEST_P (ModuleSound, MatchesTheReferenceFromTheFirstSample)
{
    struct Setup
    {
        int numChannels, responseChannels;
        double rate;
        int blockSize;
    };

    // Covers stereo, a mono signal with a stereo response, and a stereo signal with a mono
    // response, each with another block length.
    for (const auto setup : { Setup { 2, 2, 48000.0, 512 }, { 1, 2, 44100.0, 100 }, { 2, 1, 44100.0, 64 } })
    {
        const auto values = convolutionOnly (GetParam().values);
        // The response is stored at the rate of the setup, so only the stretch parameter can cause
        // resampling.
        const auto response = noise (setup.responseChannels, 700, 0.06f, 7);
        // Rounds down to whole blocks: 512 * 62 = 31744 samples, or 32000 for the blocks of 100
        // and 64.
        auto input =
            noise (setup.numChannels, setup.blockSize * (32000 / setup.blockSize), GetParam().inputLevel);
        // From sample 12000 on the input is silent, so the rest of the comparison covers what
        // rings on.
        input.clear (12000, input.getNumSamples() - 12000);

        // A new instance and a restore before the restart make the first sample comparable, with
        // nothing left from the previous setup.
        plugin = load();
        plugin->setPlayConfigDetails (setup.numChannels, setup.numChannels, setup.rate, setup.blockSize);
        restoreOwnState (stateXml (values, response, setup.rate));
        tools::restart (*plugin, setup.rate, setup.blockSize);

        const auto error = errorDb (render (*plugin, input, setup.blockSize),
                                    referenceReverb (input, response, values, setup.rate, setup.blockSize));
        std::cout << setup.numChannels << " channels at " << setup.rate << " Hz: " << error << " dB\n";
        EXPECT_LT (error, -60.0);
    }
}

// Rows near the top change one stage or a related group. The row with input level 12 drives the
// signal far above full scale, Freeze combines with other effects at high settings, and Everything
// shows how the stages interact.
const Voicing voicings[] {
    { "Convolution", {} },
    { "MixAndGain", { { "wet", 0.3f }, { "gain", 2.5f } } },
    { "PreDelayAndDamping", { { "predelay", 37.0f }, { "lf", 400.0f }, { "hf", 3000.0f } } },
    { "StretchedReversedNormalised", { { "stretch", 1.37f }, { "direction", 1.0f }, { "normalize", 1.0f } } },
    { "Tail", { { "tail", 0.8f }, { "decay", 20.0f }, { "density", 0.4f }, { "hf", 9000.0f } } },
    { "Shimmer", { { "shimmer", 0.9f } } },
    { "LimitedShimmerAndCeiling", { { "shimmer", 1.0f } }, 12.0f },
    { "Press", { { "press", 0.7f } } },
    { "Drive", { { "drive", 0.8f } } },
    { "Echo", { { "delay", 1.0f } } },
    { "Haas", { { "haas", 1.0f } } },
    { "Freeze",
      { { "freeze", 1.0f },
        { "tail", 1.0f },
        { "shimmer", 1.0f },
        { "press", 1.0f },
        { "drive", 1.0f },
        { "delay", 0.5f } } },
    { "Everything",
      { { "wet", 0.8f },
        { "predelay", 11.0f },
        { "stretch", 0.6f },
        { "shimmer", 0.5f },
        { "lf", 120.0f },
        { "hf", 12000.0f },
        { "delay", 0.6f },
        { "gain", 3.0f },
        { "haas", 1.0f },
        { "tail", 0.6f },
        { "decay", 12.0f },
        { "density", 0.9f },
        { "press", 0.4f },
        { "drive", 0.3f } } },
};

INSTANTIATE_TEST_SUITE_P (,
                          ModuleSound,
                          testing::ValuesIn (voicings),
                          [] (const auto& voicing) { return voicing.param.name; });
} // namespace
} // namespace vimbo::test
