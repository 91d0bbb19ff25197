#pragma once

#include <cmath>
#include <vector>

namespace vimbo
{

inline float finiteOrZero (float x)
{
    return std::isfinite (x) ? x : 0.0f;
}

/** One step of a one-pole low-pass. Returns the new state. */
inline float onePoleStep (float x, float& state, float coeff)
{
    state = (x - state) * coeff + state;
    return state;
}

inline int nextInRing (int position, int length)
{
    return position + 1 < length ? position + 1 : 0;
}

/** Reads a ring with linear interpolation. A delay of 0 is the sample at writePos itself, which must lie
    inside the ring; the delay must not be negative.
*/
inline float readCircularInterpolated (const std::vector<float>& line, int writePos, float delaySamples)
{
    const auto length = (int) line.size();

    if (length == 0)
        return 0.0f;

    auto position = (float) writePos - delaySamples;

    while (position < 0.0f)
        position += (float) length;

    const auto whole = (int) position;
    const auto fraction = position - (float) whole;

    // A position just below 0 can round up to the length when it wraps.
    const auto index = whole < length ? whole : 0;

    return (1.0f - fraction) * line[(size_t) index] + fraction * line[(size_t) nextInRing (index, length)];
}

} // namespace vimbo
