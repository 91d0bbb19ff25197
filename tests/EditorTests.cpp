/*
 * Works the editor as a user and a host would, through clicks, mouse presses, modal dialogs and
 * parameter changes, and reads the outcome from labels, lit buttons, pixels and the host's log.
 * The fixture prepares a processor and opens a window on it before each test. JUCE delivers
 * triggered clicks and deletes closed dialogs asynchronously, so the helpers wait for the message
 * loop before anything is checked.
 */
#include "editor/VimboEditor.h"
#include "support/Processors.h"
#include "support/Windows.h"

#include <thread>

namespace vimbo::test
{
namespace
{
struct Editor : testing::Test
{
    void SetUp() override
    {
        // Hides the desktop's own file dialog, which a test could not work, and its browser.
        setenv ("PATH", "", 1);

        processor.prepareToPlay (rate, blockSize);
        openWindowOf (processor);
    }

    void openWindowOf (VimboProcessor& owner)
    {
        // createEditor hands over ownership. The new editor exists before reset destroys the one
        // it replaces.
        editor.reset (owner.createEditor());
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    /** By its text, or by its ID where it has none. */
    juce::TextButton& button (const juce::String& name) const
    {
        for (auto* candidate : findAll<juce::TextButton> (*editor))
            if (candidate->getButtonText() == name || candidate->getComponentID() == name)
                return *candidate;

        throw std::runtime_error ("no button " + name.toStdString());
    }

    static void click (juce::Button& target)
    {
        auto delivered = false;
        target.triggerClick();
        // Posted after the click, so once this has run the click has been handled too. A failed
        // ASSERT here leaves only this helper, and the calling test carries on.
        juce::MessageManager::callAsync ([&] { delivered = true; });
        ASSERT_TRUE (waitUntil ([&] { return delivered; }));
    }

    juce::String shownName() const { return findAll<juce::Label> (*editor).front()->getText(); }

    [[nodiscard]] bool comesToShow (const juce::String& name) const
    {
        return waitUntil ([&] { return shownName() == name; });
    }

    juce::String litPresets() const
    {
        // The texts are run together, so comparing the result with one name also proves that no
        // second preset is lit.
        juce::String lit;

        for (auto* candidate : findAll<juce::TextButton> (*editor))
            if (candidate->getComponentID() == "preset" && candidate->getToggleState())
                lit += candidate->getButtonText();

        return lit;
    }

    /** Whether the display has ink an eighth of the way along, where only a slow response is still loud. */
    bool showsASlowResponse() const
    {
        return snapshotOf (*findAll<VimboIRDisplay> (*editor).front()).getPixelAt (16, 18).isOpaque();
    }

    static juce::Component* openDialog() { return juce::Component::getCurrentlyModalComponent(); }

    void chooseFile (const juce::File& file) const
    {
        click (button ("LOAD IR"));
        // Turns null when the dialog is deleted, which is how the wait below knows that it has
        // gone.
        const juce::Component::SafePointer dialog (openDialog());
        ASSERT_NE (dialog, nullptr);

        // A full path is taken as it is, whatever folder the browser is showing.
        findAll<juce::FileBrowserComponent> (*dialog).front()->setFileName (file.getFullPathName());
        // This only asks the dialog to close, with a non-zero result for acceptance. Its deletion
        // follows from the message loop.
        dialog->exitModalState (1);
        ASSERT_TRUE (waitUntil ([&] { return dialog == nullptr; }));
    }

    // Declared before the editor so that it is destroyed after it. An editor must not outlive its
    // processor.
    VimboProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

TEST_F (Editor, OpensAtItsFixedSizeOnTheCurrentResponse)
{
    EXPECT_EQ (editor->getLocalBounds(), juce::Rectangle (1064, 599));
    EXPECT_FALSE (editor->isResizable());
    EXPECT_EQ (shownName(), "SMALL ROOM");
    EXPECT_EQ (litPresets(), "SMALL ROOM");
    // getComponentAt gives the topmost component at a point, so this also shows that nothing
    // covers the button there.
    EXPECT_EQ (editor->getComponentAt (230, 352), &button ("ir-dropdown"));

    const auto image = snapshotOf (*editor);
    const auto titleBox = image.getPixelAt (255, 150), bandBesideIt = image.getPixelAt (15, 150);
    EXPECT_EQ (titleBox.getARGB(), 0xff8e5d54);
    EXPECT_NEAR (bandBesideIt.getRed(), titleBox.getRed(), 3);
    EXPECT_EQ (image.getPixelAt (600, 400).getARGB(), 0xfff3f0ec);
}

TEST_F (Editor, OpenedBeforeThereIsAResponseShowsItOnceItIsThere)
{
    // Neither of these changes the response's name or the stretch.
    const std::function<void (VimboProcessor&)> firstLoads[] {
        [] (auto& fresh) { fresh.prepareToPlay (rate, blockSize); },
        [this] (auto& fresh) { restore (fresh, save (processor)); },
    };

    const auto showsAnEnvelope = [&]
    {
        // Runs the editor's timer by hand, so the result doesn't hang on when a real tick arrives.
        // The cast throws if the editor is no Timer.
        dynamic_cast<juce::Timer&> (*editor).timerCallback();
        return snapshotOf (*findAll<VimboIRDisplay> (*editor).front()).getPixelAt (2, 33).isOpaque();
    };

    for (const auto& load : firstLoads)
    {
        VimboProcessor fresh;
        openWindowOf (fresh);
        EXPECT_FALSE (showsAnEnvelope());

        load (fresh);
        EXPECT_TRUE (showsAnEnvelope());
        // The editor has to go before the processor it belongs to, which ends with this pass of
        // the loop.
        editor.reset();
    }
}

TEST_F (Editor, EachRowIsOnItsTabMovesItsOwnParameterAndFollowsTheHost)
{
    struct Row
    {
        int tabX;
        const char* id;
        // In the parameter's own units. It must differ from the value the row starts with, because
        // a JUCE slider sends nothing when its value stays the same.
        float dragged;
        const char* draggedText;
        const char* textAtMaximum;
    };

    // In the order in which findAll meets the rows, since row i is checked against entry i. A gain
    // of 0.5 is 20 log10 (0.5), about -6.02, hence "-6.0 dB", and hf is shown in whole kilohertz.
    const Row expected[] {
        { 10, "wet", 0.55f, "55%", "100%" },
        { 10, "predelay", 37.0f, "37 ms", "120 ms" },
        { 10, "stretch", 0.1f, "0.10\xc3\x97", "4.00\xc3\x97" },
        { 10, "shimmer", 0.0f, "0%", "100%" },
        { 90, "tail", 0.31f, "31%", "100%" },
        { 90, "decay", 8.0f, "8.0 s", "30.0 s" },
        { 90, "density", 0.32f, "32%", "100%" },
        { 90, "press", 0.33f, "33%", "100%" },
        { 90, "drive", 0.34f, "34%", "100%" },
        { 160, "lf", 173.0f, "173 Hz", "800 Hz" },
        { 160, "hf", 1400.0f, "1k Hz", "20k Hz" },
        { 160, "delay", 0.35f, "35%", "100%" },
        { 160, "gain", 0.5f, "-6.0 dB", "12.0 dB" },
    };

    const auto rows = findAll<ParamRow> (*editor);
    ASSERT_EQ (rows.size(), std::size (expected));

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& [tabX, id, dragged, draggedText, textAtMaximum] = expected[i];
        SCOPED_TRACE (id);

        pressMouse (*findAll<VimboTabBar> (*editor).front(), tabX);

        // A tab shows or hides the whole viewport around its rows, so each row is judged by the
        // viewport it sits in.
        for (size_t other = 0; other < rows.size(); ++other)
            EXPECT_EQ (
                rows[other]->getParentComponent()->findParentComponentOfClass<juce::Viewport>()->isVisible(),
                expected[other].tabX == tabX);

        const HostLog host (processor);
        rows[i]->slider.setValue (dragged, juce::sendNotificationSync);
        // The whole log is compared, so a second notification or a move of another parameter would
        // fail as well.
        EXPECT_EQ (host.text, std::string (id) + " ");
        EXPECT_NEAR (valueOf (processor, id), dragged, 1.0e-4);
        EXPECT_EQ (rows[i]->valueLabel.getText().toStdString(), draggedText);

        // The other direction, from host to row. The argument is normalised, so 1 stands for the
        // parameter's maximum.
        processor.parameters.getParameter (id)->setValueNotifyingHost (1.0f);
        EXPECT_EQ (rows[i]->valueLabel.getText().toStdString(), textAtMaximum);
    }
}

TEST_F (Editor, FreezeTogglesItsParameterAndAPresetReleasesIt)
{
    // Samples the button's background, which is half transparent while off and opaque while on.
    const auto fill = [&] { return snapshotOf (button ("FREEZE")).getPixelAt (5, 9); };
    EXPECT_EQ (fill().getAlpha(), 0x80);

    click (button ("FREEZE"));
    EXPECT_EQ (valueOf (processor, "freeze"), 1.0f);
    EXPECT_EQ (fill().getAlpha(), 0xff);

    click (button ("PLATE"));
    EXPECT_FALSE (button ("FREEZE").getToggleState());
}

TEST_F (Editor, APresetButtonAppliesItsPresetAndLightsAlone)
{
    click (button ("EVERLASTING"));

    EXPECT_EQ (valueOf (processor, "decay"), 30.0f);
    EXPECT_EQ (litPresets(), "EVERLASTING");
    EXPECT_TRUE (showsASlowResponse());
    EXPECT_TRUE (comesToShow ("EVERLASTING"));
}

TEST_F (Editor, AProgramChangeOnAnotherThreadReachesTheLabelTheDisplayAndThePage)
{
    // Without this the later check could pass on a display that had been showing a slow response
    // from the start.
    ASSERT_FALSE (showsASlowResponse());
    // Joined at once, so the change is complete before the message thread starts waiting for its
    // effects.
    std::thread ([&] { processor.setCurrentProgram (10); }).join();

    ASSERT_TRUE (comesToShow ("EVERLASTING"));
    EXPECT_TRUE (showsASlowResponse());
    EXPECT_EQ (litPresets(), "EVERLASTING");
}

TEST_F (Editor, RandomizeEndsOnAPresetsValues)
{
    std::set<int> drawn;

    for (int i = 0; i < 12; ++i)
    {
        const HostLog host (processor);
        click (button ("RANDOMIZE"));
        // The seven parameters are moved first. The second "wet" is where the preset's own values
        // begin to be written, so the preset has the last word.
        EXPECT_TRUE (host.text.starts_with ("wet predelay stretch shimmer lf hf delay wet ")) << host.text;

        const auto program = processor.getCurrentProgram();
        drawn.insert (program);
        EXPECT_EQ (litPresets(), processor.getProgramName (program));
        EXPECT_NEAR (valueOf (processor, "stretch"), irPresetTable[(size_t) program].stretch, 1.0e-4);
    }

    // Guards against a draw that lands on the same preset in all twelve rounds.
    EXPECT_GT (drawn.size(), 1u);
}

TEST_F (Editor, TheMenuChangesTheResponseAndNothingElse)
{
    const HostLog host (processor);

    const auto chooseItem = [&] (int itemID)
    {
        // Calling the handler directly opens the menu before the call returns, so it can be picked
        // up on the next line.
        button ("ir-dropdown").onClick();
        const juce::Component::SafePointer menu (openDialog());
        ASSERT_NE (menu, nullptr);
        menu->exitModalState (itemID);
        ASSERT_TRUE (waitUntil ([&] { return menu == nullptr; }));
    };

    // Item IDs are one above the preset index, as 0 is the result of a dismissed menu. Item 11
    // therefore loads index 10, and the dismissal after it has to leave that in place.
    chooseItem (11);
    chooseItem (0);
    EXPECT_EQ (shownName(), "EVERLASTING");
    EXPECT_TRUE (showsASlowResponse());
    // The parameters still belong to SMALL ROOM while the response doesn't, so no preset is lit
    // until item 1 brings its response back.
    EXPECT_EQ (litPresets(), "");

    chooseItem (1);
    EXPECT_EQ (litPresets(), "SMALL ROOM");
    EXPECT_EQ (host.text, "");
}

TEST_F (Editor, LoadIrTakesAnAudioFileAndSilentlyRefusesAnyOther)
{
    const ScratchFolder folder;
    chooseFile (folder.writeWav ("stairwell.wav", noise (1, 20000, 0.9f), rate));
    // The refusal must leave the first file's name and response standing and open no message box.
    chooseFile (folder.write ("notes.wav", { "text", 4 }));

    EXPECT_EQ (shownName(), "STAIRWELL");
    EXPECT_TRUE (showsASlowResponse());
    EXPECT_EQ (litPresets(), "");
    EXPECT_EQ (openDialog(), nullptr);
}

TEST_F (Editor, LoadIrKeepsItsOpenDialogAndOffersAnotherOnceThatIsCancelled)
{
    for (int round = 0; round < 2; ++round)
    {
        button ("LOAD IR").onClick();
        const juce::Component::SafePointer dialog (openDialog());

        // The desktop's own dialogs leave the button live.
        button ("LOAD IR").onClick();
        // Had the second press replaced the first dialog, this pointer would be null or the open
        // dialog a different one.
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (openDialog(), dialog);

        dialog->exitModalState (0);
        ASSERT_TRUE (waitUntil ([&] { return dialog == nullptr; }));
    }
}

TEST_F (Editor, ClosingTakesAnOpenMenuOrFileDialogWithIt)
{
    for (const auto* opener : { "ir-dropdown", "LOAD IR" })
    {
        button (opener).onClick();
        const juce::Component::SafePointer dialog (openDialog());
        ASSERT_NE (dialog, nullptr);

        editor.reset();
        // The dialog stops being modal together with the editor, while its deletion may still be
        // waiting in the message loop.
        ASSERT_EQ (openDialog(), nullptr) << opener;
        ASSERT_TRUE (waitUntil ([&] { return dialog == nullptr; }));

        // Prepares the processor again and opens a new editor for the next opener.
        SetUp();
    }
}
} // namespace
} // namespace vimbo::test
