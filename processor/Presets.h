#pragma once

#include "Parameters.h"

#include <array>

namespace vimbo
{

/** A row's index is at once its program number and the index of its built-in impulse response. */
struct IrPreset
{
    const char* displayName;

    // For the synthesiser. Rows with an embedded response need them only if it cannot be decoded.
    float genDecaySeconds, genDensity, genDarkness;

    // In the parameters' own units.
    float wet, shimmer, delay, stretch, predelay, lf, hf, gain, tail, decay, density, press, drive;
    bool direction, haas;
};

inline constexpr int numPresets = 11;

// clang-format off
inline constexpr std::array<IrPreset, numPresets> irPresetTable { {
    //name            genDecay genDens genDark wet    shimmer delay  stretch predelay lf      hf        gain    tail   decay  density press  drive  reverse haas
    { "SMALL ROOM",   0.28f,   0.3f,   0.4f,   0.4f,  0.96f,  0.18f, 1.18f,  21.0f,   20.0f,  20000.0f, 2.427f, 0.2f,  0.8f,  0.35f,  0.15f, 0.05f, false,  false },
    { "CHAMBER",      0.8f,    0.55f,  0.55f,  0.6f,  0.0f,   0.57f, 1.07f,  39.0f,   20.0f,  19000.0f, 3.388f, 0.35f, 2.2f,  0.55f,  0.25f, 0.08f, false,  false },
    { "SPRING",       0.8f,    0.4f,   0.15f,  0.6f,  0.05f,  0.0f,  2.18f,  0.0f,    20.0f,  20000.0f, 3.758f, 0.3f,  2.8f,  0.55f,  0.25f, 0.12f, false,  false },
    { "AMBIANCE",     0.4f,    0.6f,   0.5f,   0.76f, 0.55f,  0.57f, 1.53f,  76.0f,   20.0f,  12000.0f, 3.508f, 0.4f,  3.5f,  0.65f,  0.3f,  0.08f, false,  true  },
    { "PLATE",        1.8f,    0.5f,   0.25f,  0.81f, 0.39f,  0.0f,  1.41f,  0.0f,    88.0f,  18000.0f, 3.631f, 0.45f, 4.5f,  0.75f,  0.35f, 0.15f, false,  false },
    { "TUNNEL",       3.0f,    0.7f,   0.85f,  0.65f, 0.42f,  0.52f, 1.02f,  0.0f,    20.0f,  18000.0f, 3.981f, 0.6f,  8.0f,  0.8f,   0.4f,  0.12f, false,  true  },
    { "CONCERT HALL", 2.4f,    0.85f,  0.75f,  0.65f, 0.26f,  0.43f, 3.01f,  9.0f,    20.0f,  15000.0f, 2.57f,  0.65f, 9.0f,  0.85f,  0.4f,  0.1f,  false,  true  },
    { "CATHEDRAL",    6.0f,    1.0f,   0.9f,   0.7f,  0.06f,  0.87f, 1.56f,  75.0f,   20.0f,  7000.0f,  2.786f, 0.75f, 12.0f, 0.9f,   0.45f, 0.12f, false,  true  },
    { "DARK SHIMMER", 4.0f,    0.9f,   0.8f,   0.75f, 0.8f,   0.3f,  2.0f,   0.0f,    20.0f,  14000.0f, 2.5f,   0.85f, 18.0f, 0.95f,  0.6f,  0.25f, false,  true  },
    { "BIG TUBE",     5.0f,    0.8f,   0.7f,   0.61f, 0.23f,  0.44f, 1.48f,  0.0f,    173.0f, 17000.0f, 2.483f, 0.7f,  14.0f, 0.88f,  0.45f, 0.18f, false,  true  },
    { "EVERLASTING",  8.0f,    1.0f,   0.95f,  0.8f,  0.8f,   0.5f,  3.0f,   0.0f,    20.0f,  10000.0f, 2.512f, 1.0f,  30.0f, 1.0f,   0.55f, 0.2f,  false,  true  },
} };
// clang-format on

/** Null for an index outside the table. */
const IrPreset* findPreset (int index);

/** Writes a row's values and releases the freeze. "normalize" belongs to no preset and stays as it is. */
void writePresetParameters (ParameterTree&, const IrPreset&);

} // namespace vimbo
