#pragma once

#include <memory>

// The three delay lines of the audio path, all of one length (a power of two, the engine's
// latency in the modes that have one), with their positions:
// - the align line delays the channel the engine does not process in the Mid, Side, L and R
//   modes, so that it stays in step with the processed one;
// - the two bypass lines carry the input through the latency while bypassed.
// Each line always holds the most recent samples of its signal, also while it is not in the
// signal path (write), so that taking it into the path (exchange) continues without a gap and
// never replays older audio.
//
// Threads: built zero-filled on the control side and handed to the audio thread whole
// (ObjectHandOver); from then on used by the audio thread alone.
class DelayLines {
public:
    // Zero-filled lines of length samples; null when length is not a power of two or the memory
    // cannot be had.
    static std::unique_ptr<DelayLines> create(int length);

    int length() const { return length_; }

    // Audio thread. exchange: every sample of x is swapped with the line, so x comes out length
    // samples late. write: the line takes x, x is left as it is. right may be null.
    void exchangeAlign(double* x, int numFrames) noexcept;
    void writeAlign(const double* x, int numFrames) noexcept;
    void exchangeBypass(double* left, double* right, int numFrames) noexcept;
    void writeBypass(const double* left, const double* right, int numFrames) noexcept;

private:
    explicit DelayLines(int length);

    int length_;
    int mask_;
    int alignPos_ = 0;
    int bypassPos_ = 0;
    std::unique_ptr<double[]> align_;
    std::unique_ptr<double[]> bypassL_;
    std::unique_ptr<double[]> bypassR_;
};
