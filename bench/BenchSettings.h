#pragma once

// Settings and signals shared by the benchmarks, so that "typical" means one thing in every
// figure of bench/RESULTS.md.
#include "dsp/EQBank.h"
#include "tests/support/Signals.h"

#include <cstddef>
#include <vector>

namespace benchsettings {

// One row's setting in plain values: Hz, dB, Q, order.
struct Row {
    int row, type;
    float freqHz, gainDb, q;
    int order;
};

// A typical mix setting: high-pass at 30 Hz, a low shelf, four bells, a high shelf, a gentle
// low-pass; the second high-pass off. Eight sections per channel.
inline constexpr Row kTypical[] = {
    {0, kTypeHPF, 30, 0, 0.707f, 2},
    {1, kTypeLowShelf, 120, 3, 0.707f, 2},
    {2, kTypeBell, 400, -2.5f, 1.2f, 2},
    {3, kTypeBell, 1200, 1.5f, 0.9f, 2},
    {4, kTypeBell, 3500, -3, 2.5f, 2},
    {5, kTypeBell, 7000, 2, 1, 2},
    {6, kTypeHighShelf, 10000, 2.5f, 0.707f, 2},
    {7, kTypeLPF, 18000, 0, 0.707f, 2},
};

// Sets the rows on both channels; the caller designs (update or setMode).
template <std::size_t N>
void apply(EQBank& bank, const Row (&rows)[N]) {
    for (const Row& r : rows) {
        bank.setBypass(0, r.row, -1);
        bank.setType(r.type, r.row, -1);
        bank.setFrequency(r.freqHz, r.row, -1);
        bank.setGain(r.gainDb, r.row, -1);
        bank.setQ(r.q, r.row, -1);
        bank.setOrder(r.order, r.row, -1);
    }
}

inline std::vector<float> noiseBlock(int numFrames, unsigned seed) {
    return testsignals::noise<float>(numFrames, seed);
}

} // namespace benchsettings
