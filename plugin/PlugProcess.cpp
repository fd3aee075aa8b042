// The audio path: every block from the host's buffers to the host's buffers, in chunks of at
// most kMaxChunkFrames in double precision. Runs on the audio thread only; see Plug.h for what
// it shares with the control side and how.
#include "plugin/Plug.h"

#include "plugin/DenormalGuard.h"
#include "plugin/MeterBallistics.h"
#include "plugin/OutputPass.h"

#include <algorithm>
#include <cmath>

namespace {

enum StereoMode : int { kStereo = 0, kMid = 1, kSide = 2, kLeft = 3, kRight = 4 };

template <class Sample> void loadChannel(const Sample* in, double* work, int count) noexcept {
    if (!in) {
        std::fill(work, work + count, 0.0);
        return;
    }
    for (int i = 0; i < count; ++i) work[i] = static_cast<double>(in[i]);
}

template <class Sample> void storeChannel(const double* work, Sample* out, int count) noexcept {
    for (int i = 0; i < count; ++i) out[i] = static_cast<Sample>(work[i]);
}

// M = L + R and S = L - R, unhalved; the decode halves.
void encodeMidSide(double* l, double* r, int count) noexcept {
    for (int i = 0; i < count; ++i) {
        const double m = l[i] + r[i], s = l[i] - r[i];
        l[i] = m;
        r[i] = s;
    }
}

void decodeMidSide(double* m, double* s, int count) noexcept {
    for (int i = 0; i < count; ++i) {
        const double l = (m[i] + s[i]) * 0.5, r = (m[i] - s[i]) * 0.5;
        m[i] = l;
        s[i] = r;
    }
}

using outputpass::exceeds;
using outputpass::scale;

} // namespace

void Plug::processDouble(double** inputs, double** outputs, int numFrames, float /*accumulate*/) {
    processBlock(inputs, outputs, numFrames);
}

void Plug::processFloat(float** inputs, float** outputs, int numFrames, float /*accumulate*/) {
    processBlock(inputs, outputs, numFrames);
}

template <class Sample>
void Plug::processBlock(Sample** inputs, Sample** outputs, int numFrames) noexcept {
    if (!outputs || numFrames <= 0) return;
    const DenormalGuard denormals;
    const Sample* inL = inputs ? inputs[0] : nullptr;
    const Sample* inR = inputs ? inputs[1] : nullptr;
    Sample* outL = outputs[0];
    Sample* outR = outputs[1];
    // The work buffers hold a chunk from construction on; a capacity taken away while blocks
    // run (which the control side must not do) would give silence rather than a fault.
    const int capacity = std::min(kMaxChunkFrames, workCapacity);
    while (numFrames > 0) {
        const int count = capacity > 0 ? std::min(numFrames, capacity) : numFrames;
        if (capacity <= 0) {
            if (outL) std::fill(outL, outL + count, Sample(0));
            if (outR) std::fill(outR, outR + count, Sample(0));
        } else {
            beginChunk();
            loadChannel(outL ? inL : nullptr, workL.get(), count);
            if (outR) loadChannel(inR, workR.get(), count);
            processChunk(outL, outR, count);
        }
        if (inL) inL += count;
        if (inR) inR += count;
        if (outL) outL += count;
        if (outR) outR += count;
        numFrames -= count;
    }
}

// Takes what the control side handed over since the last chunk: the settings snapshot (with a
// reset of meters and analyser when resume asked for one) and new delay lines.
void Plug::beginChunk() noexcept {
    if (settingsHandOver.take()) {
        const AudioSettings& next = settingsHandOver.front();
        if (next.resetSerial != audio.settings.resetSerial) {
            audio.meterEnvL = audio.meterEnvR = 0.0;
            audio.analyserWritePos = 0;
            analyser.clear();
        }
        audio.settings = next;
    }
    delayLines.take();
}

template <class Sample> void Plug::processChunk(Sample* outL, Sample* outR, int count) noexcept {
    const AudioSettings& s = audio.settings;
    const bool hasRight = outR != nullptr;
    // Mono has no second channel to code, delay or solo against: it runs as Stereo on L alone.
    const int mode = hasRight ? s.stereoMode : kStereo;
    ChunkBuffers b{workL.get(), hasRight ? workR.get() : nullptr, {nullptr, nullptr}, 1, nullptr};
    if (!hasRight || mode == kStereo) {
        b.processed[0] = b.left;
        b.processed[1] = b.right;
        b.processedCount = hasRight ? 2 : 1;
    } else if (mode == kSide || mode == kRight) {
        b.processed[0] = b.right;
        b.unprocessed = b.left;
    } else {
        b.processed[0] = b.left;
        b.unprocessed = b.right;
    }

    if (hasRight && (mode == kMid || mode == kSide)) encodeMidSide(b.left, b.right, count);
    if (s.metersPre) updateMeters(b, count);
    if (s.analyserPre) captureAnalyser(b, count);
    DelayLines* lines = delayLines.current();
    if (s.bypass)
        runBypassed(b, lines, count);
    else
        runEngine(b, lines, count);
    // Stereo with meters and analyser after the equaliser, the usual case: the rest in one pass.
    if (!s.bypass && b.processedCount == 2 && outL && !s.metersPre && !s.analyserPre) {
        finishMerged(b, outL, outR, count);
        return;
    }
    if (!s.bypass)
        for (int c = 0; c < b.processedCount; ++c) scale(b.processed[c], count, s.outputGain);
    finishChunk(b, count);
    if (outL) storeChannel(workL.get(), outL, count);
    if (outR) storeChannel(workR.get(), outR, count);
}

// Gain, meters, analyser, clip scan and output of a stereo chunk in one pass (OutputPass): the
// same as the steps of finishChunk one by one and the output's conversion.
template <class Sample>
void Plug::finishMerged(ChunkBuffers& b, Sample* outL, Sample* outR, int count) noexcept {
    const AudioSettings& s = audio.settings;
    const OutputPassSettings pass{s.outputGain, s.meterAttack, s.meterRelease, s.clipThreshold};
    OutputPassState state{audio.meterEnvL, audio.meterEnvR, audio.analyserWritePos};
    const bool clipped =
        finishStereoChunk(b.left, b.right, outL, outR, count, pass, state, analyser);
    audio.meterEnvL = state.envL;
    audio.meterEnvR = state.envR;
    audio.analyserWritePos = state.writePos;
    meterLevelL.store(static_cast<float>(audio.meterEnvL), std::memory_order_relaxed);
    meterLevelR.store(static_cast<float>(audio.meterEnvR), std::memory_order_relaxed);
    // The flag stays raised until the editor clears it.
    if (clipped) clipFlag.store(true, std::memory_order_relaxed);
}

// Processing: the engine on the processed channels; the other channel delayed by the engine's
// latency to stay in step (the caller applies the output gain to the processed channels). The
// bypass lines take the input all the while, so that a switch to bypass continues seamlessly.
void Plug::runEngine(ChunkBuffers& b, DelayLines* lines, int count) noexcept {
    const AudioSettings& s = audio.settings;
    if (lines) lines->writeBypass(b.left, b.right, count);
    engine.processDouble(b.processed, count, b.processedCount);
    if (b.unprocessed && lines) {
        if (s.latency)
            lines->exchangeAlign(b.unprocessed, count);
        else
            lines->writeAlign(b.unprocessed, count);
    }
}

// Bypassed: the input delayed by the latency (unchanged without one). The engine and the align
// line keep running on a copy of the input, so that leaving bypass continues with their current
// state instead of replaying what they held from before the bypass.
void Plug::runBypassed(ChunkBuffers& b, DelayLines* lines, int count) noexcept {
    const AudioSettings& s = audio.settings;
    double* shadow[2] = {shadowL.get(), shadowR.get()};
    for (int c = 0; c < b.processedCount; ++c)
        std::copy(b.processed[c], b.processed[c] + count, shadow[c]);
    engine.processDouble(shadow, count, b.processedCount);
    if (!lines) return;
    if (b.unprocessed) lines->writeAlign(b.unprocessed, count);
    if (s.latency)
        lines->exchangeBypass(b.left, b.right, count);
    else
        lines->writeBypass(b.left, b.right, count);
}

// Solo, post meters and capture, Mid/Side decoding, clip detection.
void Plug::finishChunk(ChunkBuffers& b, int count) noexcept {
    const AudioSettings& s = audio.settings;
    const bool soloActive = s.soloOn || s.auditioning;
    if (s.soloMutes && soloActive && b.unprocessed)
        std::fill(b.unprocessed, b.unprocessed + count, 0.0);
    if (!s.metersPre) updateMeters(b, count);
    if (!s.analyserPre) captureAnalyser(b, count);
    const int mode = b.right ? s.stereoMode : kStereo;
    const bool midSide = mode == kMid || mode == kSide;
    if (s.soloSelects && soloActive && b.unprocessed) {
        // Both outputs carry the processed channel: half the Mid or half the Side, or L or R.
        double* source = b.processed[0];
        if (midSide) scale(source, count, 0.5);
        std::copy(source, source + count, b.unprocessed);
    } else if (midSide) {
        decodeMidSide(b.left, b.right, count);
    }
    detectClip(b, count);
}

void Plug::updateMeters(const ChunkBuffers& b, int count) noexcept {
    const AudioSettings& s = audio.settings;
    if (b.processedCount > 1) {
        updateMeterEnvelopes(audio.meterEnvL, audio.meterEnvR, b.processed[0], b.processed[1],
                             count, s.meterAttack, s.meterRelease);
    } else {
        audio.meterEnvL = updateMeterEnvelope(audio.meterEnvL, b.processed[0], count, s.meterAttack,
                                              s.meterRelease);
        audio.meterEnvR = (audio.meterEnvR + 1.0) - 1.0; // one channel: the right one only rests
    }
    meterLevelL.store(static_cast<float>(audio.meterEnvL), std::memory_order_relaxed);
    meterLevelR.store(static_cast<float>(audio.meterEnvR), std::memory_order_relaxed);
}

// Stereo: both channels; the other modes: the processed channel, and zeros for the right ring.
void Plug::captureAnalyser(const ChunkBuffers& b, int count) noexcept {
    audio.analyserWritePos =
        analyser.capture(b.processed[0], b.processedCount > 1 ? b.processed[1] : nullptr,
                         audio.analyserWritePos, count);
}

// The flag stays raised until the editor clears it.
void Plug::detectClip(const ChunkBuffers& b, int count) noexcept {
    if (clipFlag.load(std::memory_order_relaxed)) return;
    const double threshold = audio.settings.clipThreshold;
    if (exceeds(b.left, count, threshold) || (b.right && exceeds(b.right, count, threshold)))
        clipFlag.store(true, std::memory_order_relaxed);
}
