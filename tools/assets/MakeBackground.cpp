// Makes the window's background picture:  vimbo-make-background assets/background.png
//
// Coordinates are the picture's pixels, two to a design unit. The editor's title, buttons, display and
// name label cover the band from y 120 to 522, so the artwork keeps above and below that.

#include "tools/AudioFiles.h"

#include <juce_graphics/juce_graphics.h>

using namespace vimbo::tools;

namespace
{
constexpr int width = 1520, height = 856, bandWidth = 387;
constexpr float leftMargin = 48.0f;
constexpr auto pi = juce::MathConstants<float>::pi;

const juce::Colour rose { 0xff8e5d54 }, deepRose { 0xff5a3631 }, paper { 0xfff3f0ec };

float ramp (float x, float from, float to)
{
    const auto t = std::clamp ((x - from) / (to - from), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

/** The motif: one sound in a room, its wavefronts folded back by the walls and fading as they travel. Each
    reflection is the source mirrored in a wall.
*/
float wavefrontsAt (juce::Point<float> point)
{
    constexpr float sourceX = 124.0f, sourceY = 742.0f;

    struct Mirror
    {
        juce::Point<float> position;
        float strength;
    };

    const Mirror mirrors[] { { { sourceX, sourceY }, 1.0f },
                             { { -sourceX, sourceY }, 0.55f },
                             { { sourceX, 2.0f * height - sourceY }, 0.55f },
                             { { 2.0f * bandWidth - sourceX, sourceY }, 0.55f } };

    auto clear = 1.0f;

    for (const auto& mirror : mirrors)
    {
        // The fronts lie at spacing * n^spread, so they draw apart as they go.
        constexpr float spacing = 9.5f, spread = 1.17f;

        const auto distance = point.getDistanceFrom (mirror.position);
        const auto front = std::round (std::pow (distance / spacing, 1.0f / spread));
        const auto offset = std::abs (distance - spacing * std::pow (front, spread));
        const auto halfWidth = front < 0.5f ? 4.5f : 0.6f + 0.8f * std::exp (-distance / 70.0f);

        clear *= 1.0f
               - mirror.strength * std::exp (-distance / 190.0f)
                     * (1.0f - ramp (offset, halfWidth - 0.8f, halfWidth + 0.8f));
    }

    return (1.0f - clear) * ramp (point.y, 526.0f, 660.0f);
}

void paintGround (juce::Image& image)
{
    for (int y = 0; y < height; ++y)
    {
        // Only below the controls: the editor fills its title box with the band's plain colour.
        const auto band = rose.interpolatedWith (deepRose, 0.55f * ramp ((float) y, 500.0f, 940.0f));

        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y,
                              x < bandWidth ? band.interpolatedWith (
                                  paper, wavefrontsAt ({ (float) x + 0.5f, (float) y + 0.5f }))
                                            : paper);
    }
}

/** The name in lettering of a single stroke. Its O rings on like the source below. */
void paintName (juce::Image& image)
{
    constexpr float top = 46.0f, bottom = 92.0f, waist = 67.5f, stroke = 3.6f, gap = 20.0f;
    constexpr float radius = (bottom - top) / 2.0f;

    juce::Path letters;
    auto x = leftMargin + stroke / 2.0f;

    const auto addLines = [&] (std::initializer_list<juce::Point<float>> points)
    {
        letters.startNewSubPath (points.begin()->translated (x, 0.0f));

        for (const auto& point : points)
            letters.lineTo (point.translated (x, 0.0f));
    };

    const auto addBowl = [&] (float from, float to, float reach)
    {
        letters.startNewSubPath (x, from);
        letters.addArc (x + reach - (to - from), from, to - from, to - from, 0.0f, pi);
        letters.lineTo (x, to);
    };

    addLines ({ { 0.0f, top }, { 19.0f, bottom }, { 38.0f, top } });
    x += 38.0f + gap - 3.0f;
    addLines ({ { 0.0f, top }, { 0.0f, bottom } });
    x += gap + 2.0f;
    addLines (
        { { 0.0f, bottom }, { 0.0f, top }, { 21.0f, bottom - 12.0f }, { 42.0f, top }, { 42.0f, bottom } });
    x += 42.0f + gap + 2.0f;
    addLines ({ { 0.0f, top }, { 0.0f, bottom } });
    addBowl (top, waist, 27.0f);
    addBowl (waist, bottom, 30.0f);
    x += 30.0f + gap - 4.0f;
    letters.addEllipse (x, top, 2.0f * radius, 2.0f * radius);

    juce::Graphics g (image);
    g.setColour (paper);
    g.strokePath (letters, { stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });

    for (int i = 1; i <= 4; ++i)
    {
        const auto distance = radius + 9.5f * std::pow ((float) i, 1.17f);
        const auto halfAngle = std::asin (0.82f * radius / distance);

        juce::Path front;
        front.addCentredArc (x + radius, top + radius, distance, distance, 0.0f, pi / 2.0f - halfAngle,
                             pi / 2.0f + halfAngle, true);
        g.setColour (paper.withAlpha (std::pow (0.63f, (float) i)));
        g.strokePath (front, { stroke * std::pow (0.82f, (float) i), juce::PathStrokeType::curved,
                               juce::PathStrokeType::rounded });
    }
}

void addGrain (juce::Image& image)
{
    juce::Random random (1520);

    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const auto grain =
                juce::roundToInt ((random.nextFloat() - random.nextFloat()) * (x < bandWidth ? 3.0f : 1.8f));
            const auto colour = image.getPixelAt (x, y);
            const auto shade = [grain] (int level) { return (juce::uint8) (level + grain); };
            image.setPixelAt (
                x, y, { shade (colour.getRed()), shade (colour.getGreen()), shade (colour.getBlue()) });
        }
    }

    // The editor takes the colour of its title box from here.
    image.setPixelAt (10, 10, rose);
}

void make (const juce::StringArray& arguments)
{
    if (arguments.size() != 1)
        fail ("name the PNG file to write");

    juce::Image image (juce::Image::RGB, width, height, true, juce::SoftwareImageType());
    paintGround (image);
    paintName (image);
    addGrain (image);

    juce::MemoryOutputStream png;

    if (! juce::PNGImageFormat().writeImageToStream (image, png))
        fail ("cannot encode the picture");

    writeWhole (fileFromArgument (arguments[0]), png.getMemoryBlock());
}
} // namespace

int main (int argc, char** argv)
{
    return runTool (argc, argv, make);
}
