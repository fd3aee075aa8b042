#pragma once

// Small helpers the engine's tests share: a peaking section, one row set on both channels, and
// the kernel a convolver holds, read back as its impulse response.

#include "dsp/FFTEQBank.h"
#include "dsp/PartitionedConvolver.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace engineprobes {

// A stable peaking section (cookbook form), {b0, b1, b2, a1, a2}: an arbitrary, realistic one.
inline void peakingSection(double freqHz, double gainDb, double q, double rateHz, double* out) {
    constexpr double kPi = 3.14159265358979323846;
    const double a = std::pow(10.0, gainDb / 40.0), w0 = 2.0 * kPi * freqHz / rateHz;
    const double alpha = std::sin(w0) / (2.0 * q), c = std::cos(w0);
    const double a0 = 1.0 + alpha / a;
    out[0] = (1.0 + alpha * a) / a0;
    out[1] = -2.0 * c / a0;
    out[2] = (1.0 - alpha * a) / a0;
    out[3] = -2.0 * c / a0;
    out[4] = (1.0 - alpha / a) / a0;
}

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
