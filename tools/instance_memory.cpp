// One Plug instance at a given FIR length and mode, running audio, with its heap figures: run it
// under heaptrack (tools/memory.sh) for the peak, and it prints the heap in use at the end and
// the bytes the setting needs by the sizes of its buffers.
//
// Usage: instance_memory <mode 0..4> <"FFT IR Len" 0..3> [seconds of audio, default 3]
// Run it with HOME and the XDG folders pointed at a throw-away folder: it stores a preference.
#include "GlobalPrefs.h"
#include "ParamIds.h"
#include "PartitionedConvolver.h"
#include "Plug.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kIRLengths[4] = {2048, 8192, 32768, 131072};

// What a PartitionedConvolver of n taps needs by its layout (dsp/PartitionedConvolver.h), in
// doubles: one kernel in partitioned spectral form (2.75N), the groups' block spectra (4N), the
// input ring (N), the outputs summed ahead (2N), the FFT and stage tables (N), and a second
// kernel buffer (2.75N) so that a new kernel replaces the old one without a gap: 13.5N. Sizes
// below 256 taps run the head alone; for them the real size of a fresh convolver (one kernel
// buffer) plus a second kernel buffer of its head is counted.
double convolverBytes(int n) {
    if (n >= 4 * PartitionedConvolver::kHeadLevel) return 13.5 * n * sizeof(double);
    const PartitionedConvolver c(n);
    const int head = 8 * std::min(PartitionedConvolver::kHeadLevel, n / 2);
    return static_cast<double>(c.memoryBytes()) + head * sizeof(double);
}

double heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd); // small chunks and mmapped blocks
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <mode 0..4> <FFT IR Len 0..3> [seconds]\n", argv[0]);
        return 2;
    }
    const int mode = std::atoi(argv[1]) % 5, lengthIndex = std::atoi(argv[2]) & 3;
    const double seconds = argc > 3 ? std::atof(argv[3]) : 3.0;
    const int n = kIRLengths[lengthIndex];
    const double before = heapInUse();

    globalPrefs().init(nullptr);
    globalPrefs().set("FFT IR Len", lengthIndex);
    auto* plug = new Plug(nullptr);
    plug->loadPreferences();
    plug->setParameter(kMode, plug->plainToNormalized(kMode, static_cast<float>(mode)));
    plug->endEdit(kMode); // a forced redesign
    plug->waitForDesigns();

    const int block = 256;
    std::vector<float> l(block), r(block);
    float* io[2] = {l.data(), r.data()};
    const auto blocks = static_cast<long>(seconds * 48000.0 / block);
    unsigned noise = 1;
    for (long b = 0; b < blocks; ++b) {
        for (int i = 0; i < block; ++i) {
            noise = noise * 1664525u + 1013904223u;
            l[i] = r[i] = static_cast<float>(noise >> 8) / 16777216.0f - 0.5f;
        }
        plug->processReplacing(io, io, block);
        if (b % 64 == 0) plug->onTimer(); // the instance timer's tick
    }
    plug->waitForDesigns();
    const double resident = heapInUse() - before;

    // What the setting needs: the long convolver only in the FIR modes, the 64-tap one always,
    // the three delay lines of half the FIR length always (they hold the latest input so that a
    // switch to a mode with latency continues without a gap).
    const double fir = mode >= 2 ? convolverBytes(n) : 0.0;
    const double need = fir + convolverBytes(64) + 3.0 * (n / 2) * sizeof(double);
    std::printf("mode %d length %d: heap in use %.2f MB, needed %.2f MB (long convolver %.2f MB), "
                "ratio %.3f\n",
                mode, n, resident / 1e6, need / 1e6, fir / 1e6, resident / need);
    delete plug;
    return 0;
}
