/*
 * Builds the window and places and paints its parts. The constructor adds the sidebar, the tabs
 * and the rows, fills in the first texts and response, and only then sets the size, which calls
 * resized() and needs all the children to exist. Slider moves travel through attachments to the
 * parameters and update the value texts at once; changes from the host are also picked up by the
 * timer. Positions are written in design units: children are scaled by a transform, and the
 * window's own painting by designToPixels.
 */
#include "VimboEditor.h"

#include "ProgramsPage.h"
#include "ValueTexts.h"

#include <BinaryData.h>

namespace vimbo
{
namespace
{
using Area = juce::Rectangle<int>;

constexpr float designScale = 1.4f;
constexpr int refreshIntervalMs = 100;

const Area canvas { 0, 0, 760, 428 };
const Area meterArea { 212, 30, 466, 21 };
const Area tabBarArea { 212, 72, 466, 21 };

// Indexes viewports, and the first three values index pages too. The presets have a page of
// another type, so presetsTab has to stay behind those three.
enum Tab : size_t
{
    shapeTab,
    tailTab,
    colorTab,
    presetsTab
};

struct RowDescription
{
    const char* caption;
    Tab tab;
    const char* parameterID;
    juce::String (*format) (float);
};

// One entry for each row, in the order in which rows are added to their page. The index also links
// an entry to its slider and its attachment.
constexpr std::array<RowDescription, VimboEditor::numRows> rowTable { {
    { "DRY / WET", shapeTab, ParamID::wet, formatPercent },
    { "PRE DLY", shapeTab, ParamID::predelay, formatMilliseconds },
    { "IR STRETCH", shapeTab, ParamID::stretch, formatRatio },
    { "SHIMMER", shapeTab, ParamID::shimmer, formatPercent },
    { "LF DAMP", colorTab, ParamID::lf, formatFrequency },
    { "HF DAMP", colorTab, ParamID::hf, formatFrequency },
    { "ADD DELAY", colorTab, ParamID::delay, formatPercent },
    { "WET LEVEL", colorTab, ParamID::gain, formatDecibels },
    { "TAIL MIX", tailTab, ParamID::tail, formatPercent },
    { "TAIL DECAY", tailTab, ParamID::decay, formatSeconds },
    { "DENSITY", tailTab, ParamID::density, formatPercent },
    { "TAIL COMP", tailTab, ParamID::press, formatPercent },
    { "TAIL DRIVE", tailTab, ParamID::drive, formatPercent },
} };

constexpr size_t stretchRow = 2;
// Stops the build if the table is reordered without moving stretchRow, which would make the editor
// watch the wrong slider.
static_assert (std::string_view (rowTable[stretchRow].parameterID) == ParamID::stretch);

// Each number is rounded by itself: an x of 212 becomes 297, and the canvas becomes 1064 x 599
// pixels.
Area designToPixels (Area area)
{
    const auto scale = [] (int units) { return juce::roundToInt ((float) units * designScale); };
    return { scale (area.getX()), scale (area.getY()), scale (area.getWidth()), scale (area.getHeight()) };
}
} // namespace

// The caller takes ownership, as JUCE expects of this method.
juce::AudioProcessorEditor* VimboProcessor::createEditor()
{
    return new VimboEditor (*this);
}

VimboEditor::VimboEditor (VimboProcessor& p)
    : AudioProcessorEditor (p),
      processorRef (p),
      monoFont (juce::FontOptions (juce::Typeface::createSystemTypefaceFor (
          BinaryData::DMMono_300Light_ttf, BinaryData::DMMono_300Light_ttfSize))),
      background (
          juce::ImageCache::getFromMemory (BinaryData::background_png, BinaryData::background_pngSize))
{
    buttonLAF.font = monoFont;
    buttonLAF.setColour (juce::PopupMenu::backgroundColourId, Palette::paper);
    buttonLAF.setColour (juce::PopupMenu::textColourId, Palette::ink);
    buttonLAF.setColour (juce::PopupMenu::highlightedBackgroundColourId, Palette::blush);
    buttonLAF.setColour (juce::PopupMenu::highlightedTextColourId, Palette::ink);

    addAndMakeVisible (vuMeter);
    addSidebar();
    addTabs();
    addRows();

    updateValueLabels();
    showCurrentResponse();
    // The response has just been drawn with this stretch, so the first tick need not draw it again
    // for that reason.
    lastStretch = stretchSliderValue();

    const auto window = designToPixels (canvas);
    setSize (window.getWidth(), window.getHeight());
    setResizable (false, false);
    startTimer (refreshIntervalMs);
}

VimboEditor::~VimboEditor()
{
    stopTimer();

    // An open menu refers to buttonLAF.
    juce::PopupMenu::dismissAllActiveMenus();

    for (auto* button : { &freeze, &randomize, &loadIr, &irDropdown })
        button->setLookAndFeel (nullptr);
}

// The callbacks capture the editor without a guard, which holds because the buttons are its
// members.
void VimboEditor::addButton (juce::TextButton& button, const char* style, std::function<void()> onClick)
{
    button.setComponentID (style);
    button.setLookAndFeel (&buttonLAF);
    button.onClick = std::move (onClick);
    addAndMakeVisible (button);
}

void VimboEditor::addSidebar()
{
    addAndMakeVisible (irDisplay);

    addButton (loadIr, ButtonStyle::plain, [this] { chooseCustomIrFile(); });
    loadIr.setTooltip ("Load an IR without changing the current settings");

    irName.setFont (responseFont (monoFont));
    irName.setColour (juce::Label::textColourId, Palette::ink);
    irName.setJustificationType (juce::Justification::centredRight);
    irName.setBorderSize ({});
    addAndMakeVisible (irName);

    // After the label, whose corner it overlaps, so that it gets the clicks there.
    addButton (irDropdown, ButtonStyle::dropdown, [this] { showBuiltInIrMenu(); });
    irDropdown.setTooltip ("Choose one of the 11 built-in IRs without changing the settings");

    // No click action: the button toggles itself, and the attachment passes its state to the
    // parameter.
    addButton (freeze, ButtonStyle::freeze, nullptr);
    freeze.setClickingTogglesState (true);
    freezeAttachment =
        std::make_unique<ParameterTree::ButtonAttachment> (processorRef.parameters, ParamID::freeze, freeze);

    addButton (randomize, ButtonStyle::primary, [this] { randomizeSettings(); });
}

void VimboEditor::addTabs()
{
    // The first four captions have to follow the order of Tab, because the index from onTabChanged
    // chooses a viewport. The fifth has no viewport.
    for (const auto* caption : { "SHAPE", "TAIL", "COLOR", "PRESETS", "(I)" })
        tabBar.addTab (caption);

    tabBar.font = monoFont;
    tabBar.onTabChanged = [this] (int index) { showTabPage (index); };
    tabBar.onInfoClicked = openProductPage;
    addAndMakeVisible (tabBar);

    programsPage = std::make_unique<ProgramsPage> (processorRef, irDisplay, &buttonLAF);
    // With false the viewport does not delete the page, which stays owned by the editor. The loop
    // below does the same for the other pages.
    viewports[presetsTab].setViewedComponent (programsPage.get(), false);

    for (size_t tab = 0; tab < pages.size(); ++tab)
        viewports[tab].setViewedComponent (&pages[tab], false);

    for (auto& viewport : viewports)
    {
        viewport.setScrollBarsShown (false, false);
        // Added hidden; showTabPage then makes just one of them visible.
        addChildComponent (viewport);
    }

    showTabPage (shapeTab);
}

void VimboEditor::addRows()
{
    for (size_t i = 0; i < numRows; ++i)
    {
        auto& page = pages[rowTable[i].tab];
        rows[i] = new ParamRow (rowTable[i].caption, &sliderLAF, monoFont);
        page.addAndMakeVisible (page.rows.add (rows[i]));
        // The attachment sets the slider's range and value from the parameter. It is declared
        // after the pages, so it is destroyed before the slider it listens to.
        attachments[i] = std::make_unique<ParameterTree::SliderAttachment> (
            processorRef.parameters, rowTable[i].parameterID, rows[i]->slider);
    }

    // Only now: attaching moves a slider, and the callback reads every row.
    for (auto* row : rows)
        row->slider.onValueChange = [this] { updateValueLabels(); };
}

void VimboEditor::updateValueLabels()
{
    // Reads the sliders, not the parameters. Writing a label sends no notification, so this can
    // run on each tick and each slider move.
    for (size_t i = 0; i < numRows; ++i)
        rows[i]->valueLabel.setText (rowTable[i].format ((float) rows[i]->slider.getValue()),
                                     juce::dontSendNotification);
}

float VimboEditor::stretchSliderValue() const
{
    return (float) rows[stretchRow]->slider.getValue();
}

void VimboEditor::resized()
{
    // The transform scales the position as well as the size, so the child keeps its design bounds
    // and never sees pixels. Bounds that were already in pixels would be scaled twice.
    const auto place = [] (juce::Component& child, Area area)
    {
        child.setBounds (area);
        child.setTransform (juce::AffineTransform::scale (designScale));
    };

    place (vuMeter, meterArea);
    place (irDisplay, { 27, 170, 133, 66 });
    place (loadIr, { 101, 148, 69, 19 });
    place (irName, { 60, 238, 110, 16 });
    place (irDropdown, { 157, 249, 17, 12 });
    place (freeze, { 24, 106, 84, 18 });
    place (randomize, { 24, 125, 84, 18 });
    place (tabBar, tabBarArea);

    for (auto& viewport : viewports)
    {
        place (viewport, { 212, pageTop, 544, 329 });

        // Each page then shrinks to the height it needs.
        viewport.getViewedComponent()->setSize (542, 200);
    }
}

void VimboEditor::paint (juce::Graphics& g)
{
    // Without the image, a plain sheet with a coloured band stands in, and the title and version
    // are not drawn.
    if (! background.isValid())
    {
        g.fillAll (Palette::paper);
        g.setColour (Palette::rose);
        g.fillRect (0, 0, 194, getHeight());
        return;
    }

    g.drawImage (background, 0, 0, getWidth(), getHeight(), 0, 0, background.getWidth(),
                 background.getHeight());

    g.setColour (Palette::paper);

    // Covers the parts of the picture that lie under the meter, the tab bar and the pages, so that
    // they are drawn on a plain ground.
    for (const auto& panel : { meterArea, tabBarArea, Area { 204, pageTop, 556, 205 } })
        g.fillRect (designToPixels (panel));

    // The band's own colour, so that the box behind the title does not show as a patch.
    Area titleBox { 24, 60, 166, 83 };
    g.setColour (background.getPixelAt (10, 10));
    g.fillRect (designToPixels (titleBox));

    g.setColour (Palette::ink);
    g.setFont (styled (monoFont, 15.0f, 0.1f));

    // Each line cuts 15 units off the top of titleBox, so they start at 60, 75 and 90. The box has
    // to be filled before this, while it is whole.
    for (const auto* line : { "HYBRID REVERB", "CONVOLUTION +", "PARAMETRIC TAIL" })
        g.drawText (line, designToPixels (titleBox.removeFromTop (15)), juce::Justification::centredLeft,
                    false);

    g.setColour (Palette::faint);
    g.setFont (styled (monoFont, 12.0f, 0.06f));
    g.drawText ("v02-19", designToPixels ({ 690, 408, 62, 15 }), juce::Justification::centredRight, false);
}

} // namespace vimbo
