// One Plug instance at a given FIR length and mode, running audio, with its heap figures: run it
// under heaptrack (tools/memory.sh) for the peak, and it prints the heap in use right after the
// audio, the heap once the design worker has idled long enough to give its workspace back
// ("settled"), and the bytes the setting needs by the sizes of its buffers.
//
// Usage: instance_memory <mode 0..4> <"FFT IR Len" 0..3> [seconds of audio, default 3]
// Run it with HOME and the XDG folders pointed at a throw-away folder: it stores a preference.
#include "dsp/DesignWorker.h"
#include "dsp/PartitionedConvolver.h"
#include "plugin/GlobalPrefs.h"
#include "plugin/ParamIds.h"
#include "plugin/Plug.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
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
    const double start = heapInUse();

    globalPrefs().init(nullptr);
    globalPrefs().set("FFT IR Len", lengthIndex);
    // What the first instance of a process builds for every later one (the preferences'
    // defaults, the parameter tables) is not this instance's: a throw-away instance builds it
    // first, and it is reported apart.
    delete new Plug(nullptr);
    const double before = heapInUse();
    const double shared = before - start;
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
    // Past the worker's quiet time, with a margin for a loaded machine.
    std::this_thread::sleep_for(DesignWorker::kDefaultIdleAfter + std::chrono::milliseconds(500));
    const double settled = heapInUse() - before;

    // What the setting needs: the long convolver only in the FIR modes, the 64-tap one always,
    // the three delay lines of half the FIR length always (they hold the latest input so that a
    // switch to a mode with latency continues without a gap).
    const double fir = mode >= 2 ? convolverBytes(n) : 0.0;
    const double need = fir + convolverBytes(64) + 3.0 * (n / 2) * sizeof(double);
    std::printf("mode %d length %d: heap in use %.2f MB, settled %.2f MB, needed %.2f MB (long "
                "convolver %.2f MB), ratio %.3f, settled %.3f; process-wide %.3f MB\n",
                mode, n, resident / 1e6, settled / 1e6, need / 1e6, fir / 1e6, resident / need,
                settled / need, shared / 1e6);
    delete plug;
    return 0;
}
