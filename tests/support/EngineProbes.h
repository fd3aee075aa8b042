#pragma once

// Small helpers the engine's tests share: one row set on both channels, and the kernel a
// convolver holds, read back as its impulse response.

#include "FFTEQBank.h"
#include "PartitionedConvolver.h"

#include <cstddef>
#include <vector>

namespace engineprobes {

inline void setRow(FFTEQBank& eq, int row, int type, float freqHz, float gainDb, float q,
                   int order) {
    eq.setBypass(0, row, -1);
    eq.setType(type, row, -1);
    eq.setFrequency(freqHz, row, -1);
    eq.setGain(gainDb, row, -1);
    eq.setQ(q, row, -1);
    eq.setOrder(order, row, -1);
}

inline std::vector<double> installedKernel(PartitionedConvolver& c) {
    const int n = c.getSize();
    c.reset();
    std::vector<double> h(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) c.processMono(i == 0 ? 1.0 : 0.0, &h[static_cast<std::size_t>(i)]);
    return h;
}

} // namespace engineprobes
