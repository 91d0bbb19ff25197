/*
 * Finds components in a tree by type, hands them a simulated mouse press and draws them into an
 * image, with no real input device involved.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vimbo::test
{

/** Every component of that type below the parent, from back to front. */
template <typename Type>
std::vector<Type*> findAll (juce::Component& parent)
{
    std::vector<Type*> found;

    for (auto* child : parent.getChildren())
    {
        // A match is added before its own descendants, and the search goes on below it, so nested
        // matches are found too. The pointers stay owned elsewhere and last only as long as their
        // components.
        if (auto* match = dynamic_cast<Type*> (child))
            found.push_back (match);

        std::ranges::copy (findAll<Type> (*child), std::back_inserter (found));
    }

    return found;
}

// Calls the handler directly, so no hit test takes place and no release follows. x is in the
// component's own coordinates.
inline void pressMouse (juce::Component& component, int x)
{
    const juce::Point position ((float) x, 5.0f);
    component.mouseDown ({ juce::Desktop::getInstance().getMainMouseSource(),
                           position,
                           {},
                           0.0f,
                           0.0f,
                           0.0f,
                           0.0f,
                           0.0f,
                           &component,
                           &component,
                           {},
                           position,
                           {},
                           1,
                           false });
}

inline juce::Image snapshotOf (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds());
}

} // namespace vimbo::test
