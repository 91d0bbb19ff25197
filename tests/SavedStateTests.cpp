/*
 * Checks how the processor saves its state and what it accepts back. A state is XML text behind
 * JUCE's 8-byte binary header, holding the program, the response and the parameters. The tests
 * cover an exact round trip, the stored format, and three levels of damage: an unreadable block
 * changes nothing, a bad attribute falls back to the program or its response, and a bad parameter
 * value falls back to its default or is limited to its range.
 */
#include "support/Processors.h"

namespace vimbo::test
{
namespace
{
std::unique_ptr<juce::XmlElement> savedXml (VimboProcessor& processor)
{
    const auto state = save (processor);
    return juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
}

std::string repeated (const char* text, int times)
{
    return juce::String::repeatedString (text, times).toStdString();
}

TEST (SavedState, BringsBackEveryParameterTheProgramAndACustomResponseBitForBit)
{
    for (const auto numChannels : { 1, 2 })
    {
        const auto response = noise (numChannels, 1001);
        // Markup characters, quotes and a non-ASCII sign must survive both the file name and the
        // XML. There is no lower-case letter, because loading turns a name into capitals, as
        // "room.wav" becomes "ROOM" further down.
        const auto name = juce::String::fromUTF8 ("<\"R\" & '\xc3\x97'> <!-- 2");

        VimboProcessor original;
        original.setCurrentProgram (5);
        original.loadCustomIR (ScratchFolder().writeWav (name + ".wav", response, 88200.0));
        juce::Random random (numChannels);

        // Flips each switch and randomises the rest, so the values to restore are no longer simply
        // those of program 5.
        for (auto* parameter : original.getParameters())
            parameter->setValueNotifyingHost (parameter->isBoolean() ? 1.0f - parameter->getValue()
                                                                     : random.nextFloat());

        VimboProcessor reopened;
        restore (reopened, save (original));
        reopened.prepareToPlay (rate, blockSize);

        for (int i = 0; i < 17; ++i)
            EXPECT_EQ (reopened.getParameters()[i]->getValue(), original.getParameters()[i]->getValue()) << i;

        EXPECT_EQ (reopened.getCurrentProgram(), 5);
        // An index of -1 marks a custom response.
        EXPECT_EQ (reopened.currentIRIndex, -1);
        EXPECT_EQ (reopened.currentIRName, name);
        // The response keeps its own rate and samples. Resampling it for the playback rate must
        // not touch what is stored.
        EXPECT_EQ (reopened.irSampleRate, 88200.0);
        EXPECT_TRUE (reopened.irBuffer == response);
    }
}

TEST (SavedState, IsWrittenInTheStoredFormat)
{
    VimboProcessor processor;
    // Without a custom response only the program, the response's index and its name are stored. A
    // custom one adds four more attributes.
    EXPECT_EQ (savedXml (processor)->getNumAttributes(), 3);

    const auto response = noise (2, 2);
    processor.loadCustomIR (ScratchFolder().writeWav ("room.wav", response, rate));
    const auto samples = stateXml ({}, response, rate).getStringAttribute ("base64:customIR").toStdString();

    const auto state = save (processor);
    // The text starts behind the 8-byte header and ends at its terminating zero. Rebuilding the
    // state from it below checks the header and the ending as well.
    const std::string text (state.begin() + 8);
    EXPECT_TRUE (state == stateFromText (text));
    EXPECT_EQ (text.substr (0, text.find ("<PARAM")),
               R"(<?xml version="1.0" encoding="UTF-8"?> <VimboState currentPreset="0" currentIRIndex="-1" )"
               R"(currentIRName="ROOM" base64:customIR=")"
                   + samples + R"(" customIRChannels="2" customIRSamples="2" customIRSampleRate="48000.0">)");
    EXPECT_NE (text.find (R"(<PARAM id="predelay" value="21.0"/>)"), std::string::npos);
}

TEST (SavedState, MissingOrStrayNumbersFallBack)
{
    // Each case lists the expected program and response. A program number is limited to 0 to 10,
    // so 15 gives 10 and -3 gives 0. A response index outside the table, or -1 without samples,
    // gives way to the program's own response. A valid index wins over a stored name that
    // contradicts it.
    const std::tuple<const char*, int, int> cases[] {
        { "", 0, 0 },
        { "currentPreset='15'", 10, 10 },
        { "currentPreset='-3' currentIRIndex='1'", 0, 1 },
        { "currentPreset='2' currentIRIndex='7' currentIRName='OTHER'", 2, 7 },
        { "currentPreset='2' currentIRIndex='-1'", 2, 2 },
        { "currentPreset='2' currentIRIndex='-2'", 2, 2 },
        { "currentPreset='2' currentIRIndex='11'", 2, 2 },
    };

    for (const auto& [attributes, program, response] : cases)
    {
        SCOPED_TRACE (attributes);
        VimboProcessor processor;
        // Starts from program 3, so falling back to 0 can't be confused with leaving the old
        // program in place.
        processor.setCurrentProgram (3);
        restore (processor, stateFromText (std::string ("<VimboState ") + attributes + "/>"));

        EXPECT_EQ (processor.getCurrentProgram(), program);
        EXPECT_EQ (processor.currentIRIndex, response);
        EXPECT_EQ (processor.currentIRName, processor.getProgramName (response));
        // Missing parameters take their default of 0.5, not the program's value.
        EXPECT_FLOAT_EQ (valueOf (processor, "wet"), 0.5f);
    }
}

TEST (SavedState, DamagedCustomSamplesGiveWayToTheProgramsResponse)
{
    auto sound = stateXml ({}, noise (2, 100), rate);
    sound.setAttribute ("currentPreset", 2);

    // The intact data are 2 channels * 100 samples * 4 bytes = 800 bytes. Each row breaks one
    // attribute: 99 samples would need only 792 bytes, and 799 bytes are one too few. JUCE's
    // Base64 text begins with the byte count and a full stop, so the last rows lack that prefix or
    // claim a size that their few characters can't fill.
    const std::pair<const char*, juce::String> damages[] {
        { "customIRChannels", "3" },
        { "customIRSamples", "99" },
        { "customIRSamples", "-100" },
        { "customIRSampleRate", "0" },
        { "customIRSampleRate", "1.6" },
        { "customIRSampleRate", "inf" },
        { "customIRSampleRate", "nan" },
        { "base64:customIR", juce::MemoryBlock (799, true).toBase64Encoding() },
        { "base64:customIR", "no full stop" },
        { "base64:customIR", "800.AAAAAAAA" },
        { "base64:customIR", "-5.AAAAAAAA" },
        { "base64:customIR", "2000000000.AAAAAAAA" },
    };

    VimboProcessor processor;

    for (const auto& [attribute, text] : damages)
    {
        // Restores the intact sound before each damage, so the program's response afterwards can
        // only come from the damaged attribute.
        restore (processor, stateFromXml (sound));
        ASSERT_EQ (processor.currentIRName, "CUSTOM IR");

        auto damaged = sound;
        damaged.setAttribute (attribute, text);
        restore (processor, stateFromXml (damaged));
        EXPECT_EQ (processor.currentIRName, "SPRING") << attribute << "=" << text.substring (0, 20);
    }
}

TEST (SavedState, AnUnreadableBlockChangesNothing)
{
    // Bytes 0 to 3 of the header are the magic number and 4 to 7 the length, lowest byte first.
    // Setting byte 4 to 0 makes the length of this short text zero, and 0x80 in byte 7 makes it
    // negative as a signed int.
    const auto withByte = [] (int offset, char value)
    {
        auto state = stateFromText ("<VimboState/>");
        state[offset] = value;
        return state;
    };

    // Starts with missing or broken headers, then goes on to text that isn't XML, is cut off or
    // has invalid UTF-8. The long blocks strain a parser by size or depth: one that recurses for
    // each element could exhaust the stack at 200000 levels. In the row with the comments the
    // elements really are nested, while an attribute and a comment contain what looks like their
    // end. The last entity refers to itself.
    const juce::MemoryBlock blocks[] {
        {},
        { "VC2!\1\0\0\0", 8 },
        withByte (0, 'X'),
        withByte (4, 0),
        withByte (7, '\x80'),
        stateFromText ("not XML"),
        stateFromText ("<a><?b?>text</a>"),
        stateFromText ("<VimboState><PARAM id='wet'"),
        stateFromText ("<VimboState name='&#x"),
        stateFromText ("<VimboState name='\xf0'/>"),
        stateFromText ("<a></a\xc3!\xc3!\xc3!>"),
        stateFromText ("<a" + repeated (" b='1'", 200000) + "/>"),
        stateFromText (repeated ("<a>", 200000) + repeated ("</a>", 200000)),
        stateFromText (repeated ("<a b='/>'><!-- </a> -->", 200000)),
        stateFromText ("<a>" + repeated ("<a b='&' ;'>'/>", 200000) + "</a>"),
        stateFromText ("<a><b c=d '" + repeated ("<a>", 200000) + "'/></a>"),
        stateFromText ("<!DOCTYPE a [ <!ENTITY e '&e;'> ]><a>&e;</a>"),
    };

    VimboProcessor processor;
    processor.setCurrentProgram (3);
    const auto before = save (processor);

    for (const auto& block : blocks)
    {
        restore (processor, block);
        // The pointer difference is the index of the block, which names the failing entry.
        EXPECT_TRUE (save (processor) == before) << &block - blocks;
    }
}

TEST (SavedState, AnUnusualButReadableBlockIsRestoredAndItsExtrasAreKept)
{
    // Here 2000 elements stand side by side and nest only a few levels deep, unlike the rejected
    // blocks. The parameter behind them must still be found, and the unknown root name and
    // attribute must come back on saving.
    auto state = stateFromText ("<?xml version='1.0'?><!-- <<< --><Other extra='1' base64:junk='-1.A'>text"
                                + repeated ("<a><b/></a>", 2000) + "<PARAM id='wet' value='0.9'/></Other>");
    // Byte 6 counts in steps of 65536, so the header now claims over 6.5 million bytes for a text
    // of about 22000. Reading must stop at the real end.
    state[6] = 100; // A length far beyond the data.

    VimboProcessor processor;
    restore (processor, state);

    EXPECT_FLOAT_EQ (valueOf (processor, "wet"), 0.9f);
    EXPECT_EQ (savedXml (processor)->getTagName(), "Other");
    EXPECT_EQ (savedXml (processor)->getIntAttribute ("extra"), 1);
}

TEST (SavedState, ANonFiniteValueCountsAsTheDefault)
{
    VimboProcessor processor;
    // 1e4294967296 overflows even a double and counts as infinite, so tail takes its default.
    // 1e300 is finite, so lf is limited to the top of its range, 800. The X element isn't a PARAM,
    // so wet counts as missing.
    restore (
        processor,
        stateFromText ("<VimboState><PARAM id='stretch' value='nan'/><X id='wet' value='nan'/>"
                       "<PARAM id='gain' value='inf'/><PARAM id='normalize' value='-inf'/>"
                       "<PARAM id='tail' value='1e4294967296'/><PARAM id='lf' value='1e300'/></VimboState>"));

    for (const auto& [id, value] : Values { { "stretch", 1.0f },
                                            { "wet", 0.5f },
                                            { "gain", 1.0f },
                                            { "normalize", 1.0f },
                                            { "tail", 0.55f },
                                            { "lf", 800.0f } })
        ASSERT_FLOAT_EQ (valueOf (processor, id.c_str()), value) << id;

    processor.prepareToPlay (rate, blockSize);
    EXPECT_TRUE (isFinite (render (processor, noise (2, 1024), blockSize)));
}

TEST (SavedState, EachSwitchComesBackAsExactlyZeroOrOne)
{
    for (const auto* id : { "direction", "normalize", "haas", "freeze" })
    {
        // A host may leave a switch at a raw value in between. In the first two pairs 0.3 already
        // reads as off and 0.7 as on, so a restore that skips switches that seem unchanged would
        // leave the fraction behind. The third pair is a real change.
        for (const auto& [saved, leftByHost] : { std::pair { 0.0f, 0.3f }, { 1.0f, 0.7f }, { 1.0f, 0.3f } })
        {
            VimboProcessor processor;
            auto* parameter = processor.parameters.getParameter (id);
            parameter->setValueNotifyingHost (saved);
            const auto state = save (processor);

            parameter->setValueNotifyingHost (leftByHost);
            restore (processor, state);
            EXPECT_EQ (parameter->getValue(), saved) << id;
        }
    }
}
} // namespace
} // namespace vimbo::test
