#pragma once

#include "dsp/FilterType.h"

class EQBank;
class PartitionedConvolver;

// FIR kernels designed from the analogue prototypes of a bank's rows. Control side only (never
// the audio thread): they allocate their spectra and run transforms of up to 2N points.

// One row's analogue prototype as the kernel design reads it: its sections (analogue section
// layout, in hertz) and how many of them the row's order uses.
struct RowPrototype {
    double sections[kMaxSections * kAnalogSectionSize];
    int numSections;
};

// The prototypes of the rows of one channel (EQBank::kRows of them into rows). Reads the cells'
// parameters: on the thread that owns them. The snapshot can then be designed on any thread.
void snapshotRows(EQBank& bank, int channel, RowPrototype* rows);

// The long kernel of the FIR modes (mode 2 minimum phase, 3 analogue phase, 4 linear phase) for
// the cells of one channel, installed in `convolver` (whose size is n). A design that comes out
// non-finite is not installed.
void designFIRKernel(PartitionedConvolver& convolver, int n, EQBank& bank, float sampleRateHz,
                     int mode, int channel);

// The short minimum-phase kernel of "Digital+" that restores the prototypes' magnitude where the
// biquads deviate from it (at most +40 dB), installed in `convolver` (size m).
void designCorrectionKernel(PartitionedConvolver& convolver, int m, EQBank& bank,
                            float sampleRateHz, int channel);

// The real spectrum of that correction kernel, bins 0 .. m/2 (1/m included) into spectrum.
// Reads the cells' parameters and designed biquads: on the thread that owns them.
void correctionSpectrum(double* spectrum, int m, EQBank& bank, float sampleRateHz, int channel);

// Hermitian completion of spectrum[0 .. n/2] (complex values, interleaved), inverse transform on
// the convolver's tables, taps centred on n/2 and Kaiser-windowed; the n taps end up in
// spectrum[0 .. n-1]. spectrum holds 2n doubles.
void spectrumToKernel(double* spectrum, int n, const PartitionedConvolver& convolver);

// Minimum-phase version of x[0 .. count-1] with the same magnitude, by the folded real cepstrum.
void makeMinimumPhase(double* x, int count);
