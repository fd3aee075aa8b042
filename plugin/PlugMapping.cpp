// The mapping of the parameters onto the engine's rows, the rate limit of the engine redesign,
// and the band audition ("AutoListen") around a drag of a band's frequency or Q.
#include "plugin/Plug.h"

#include "platform/vst2/AEffEditor.h"

#include <algorithm>
#include <cmath>

namespace {

// Engine rows: 0 HPF, 1..6 bands 1..6, 7 LPF, 8 HPF2. Every setter drives both channels.
constexpr int kRowHPF = 0;
constexpr int kRowLPF = 7;
constexpr int kRowHPF2 = 8;
constexpr int kAllChannels = -1;

constexpr float kMinBandFrequencyHz = 10.0f;
constexpr float kMaxBandFrequencyHz = 22000.0f;

// While audio runs, one redesign goes through whenever this many frames have passed since the
// last such pass, whatever the time slot.
constexpr std::uint32_t kRedesignFrames = 4096;
// Redesigns per second in the recursive modes, whatever "FFT Update throttle" says.
constexpr std::int64_t kRecursiveRedesignRate = 40;

// Filter orders are stored in dB per octave; the engine takes the order (6 dB each).
int orderOf(float dbPerOctave) {
    return static_cast<int>(dbPerOctave / 6.0f);
}

// The normal filter type of band b (1..6); the type parameter picks the second type unless it
// is exactly 0.
int bandType(int band, float typeValue) {
    const bool second = typeValue != 0.0f;
    if (band == 1) return second ? kTypeBell : kTypeLowShelf;
    if (band == kNumBands) return second ? kTypeBell : kTypeHighShelf;
    return second ? kTypeNotch : kTypeBell;
}

// The type band b is auditioned with: a band-pass for a bell (bands 2..5 always), the outer
// shelves as the low-pass and high-pass that isolate what they shape.
int auditionType(int band, float typeValue) {
    const bool bell = typeValue != 0.0f;
    if (band == 1) return bell ? kTypeBandPass : kTypeLPF;
    if (band == kNumBands) return bell ? kTypeBandPass : kTypeHPF;
    return kTypeBandPass;
}

} // namespace

void Plug::parametersChanged(bool force) {
    // Switching auto-listen off ends an audition at once, also in the middle of a drag.
    if (plainValue(kAutoListenMode) == 0.0f) autoListenBand = -1;
    if (autoListenBand == -1)
        mapBypassAndTypes();
    else
        mapAuditionBypassAndTypes();
    mapFilterRows();
    mapBands();
    applyModeWithRateLimit(force);
    stereoMode = std::clamp(static_cast<int>(plainValue(kStereoMode)), 0, 4);
    outputGain = std::pow(10.0, static_cast<double>(plainValue(kGain)) / 20.0);
    soloOn = plainValue(kSolo) != 0.0f;
    publishSettings();
}

float Plug::bandGainDb(int band) {
    const double gain = plainValue(kBandGainParams[band - 1]);
    return static_cast<float>(gain * static_cast<double>(plainValue(kScale)));
}

float Plug::bandFrequencyHz(int band) {
    const double shift = static_cast<double>(plainValue(kFShift)) * 0.01;
    const auto freqHz = static_cast<float>(plainValue(kBandFrequencyParams[band - 1]) * shift);
    return std::clamp(freqHz, kMinBandFrequencyHz, kMaxBandFrequencyHz);
}

// Bypass and type of every row.
void Plug::mapBypassAndTypes() {
    engine.setBypass(static_cast<int>(plainValue(kHPFBypass)), kRowHPF, kAllChannels);
    engine.setType(kTypeHPF, kRowHPF, kAllChannels);
    for (int b = 1; b <= kNumBands; ++b) {
        engine.setBypass(static_cast<int>(plainValue(kBandBypassParams[b - 1])), b, kAllChannels);
        engine.setType(bandType(b, plainValue(kBandTypeParams[b - 1])), b, kAllChannels);
    }
    engine.setBypass(static_cast<int>(plainValue(kLPFBypass)), kRowLPF, kAllChannels);
    engine.setType(kTypeLPF, kRowLPF, kAllChannels);
    engine.setBypass(static_cast<int>(plainValue(kHPF2Bypass)), kRowHPF2, kAllChannels);
    engine.setType(kTypeHPF, kRowHPF2, kAllChannels);
}

// The audition of band autoListenBand: that row alone runs, as a filter that isolates what the
// band acts on. The filter rows keep their last types.
void Plug::mapAuditionBypassAndTypes() {
    const int k = autoListenBand;
    for (int row = 0; row < EQBank::kRows; ++row)
        engine.setBypass(row == k ? 0 : 1, row, kAllChannels);
    for (int b = 1; b <= kNumBands; ++b) {
        const float typeValue = plainValue(kBandTypeParams[b - 1]);
        engine.setType(b == k ? auditionType(b, typeValue) : kTypeFlat, b, kAllChannels);
    }
}

void Plug::mapFilterRows() {
    engine.setFrequency(plainValue(kHPFFrequency), kRowHPF, kAllChannels);
    engine.setQ(plainValue(kHPFResonance), kRowHPF, kAllChannels);
    engine.setOrder(orderOf(plainValue(kHPFOrder)), kRowHPF, kAllChannels);
    engine.setFrequency(plainValue(kLPFFrequency), kRowLPF, kAllChannels);
    engine.setQ(plainValue(kLPFResonance), kRowLPF, kAllChannels);
    engine.setOrder(orderOf(plainValue(kLPFOrder)), kRowLPF, kAllChannels);
    // The second high-pass has no Q of its own: it keeps the row's initial one.
    engine.setFrequency(plainValue(kHPF2Frequency), kRowHPF2, kAllChannels);
    engine.setOrder(orderOf(plainValue(kHPF2Order)), kRowHPF2, kAllChannels);
}

// Gain, frequency, Q and interaction of the six bands, then the shelves' shift. An audition
// replaces gains and Qs as its preferences say.
void Plug::mapBands() {
    const bool auditioned = autoListenBand != -1;
    for (int b = 1; b <= kNumBands; ++b) {
        float gainDb = bandGainDb(b);
        float q = plainValue(kBandQParams[b - 1]);
        if (auditioned && autoListenGainMode == 1) gainDb = 12.0f;
        if (auditioned && autoListenGainMode == 2) gainDb = 0.0f;
        if (auditioned && autoListenQMode == 1) q = 12.0f;
        engine.setGain(gainDb, b, kAllChannels);
        engine.setFrequency(bandFrequencyHz(b), b, kAllChannels);
        engine.setQ(q, b, kAllChannels);
        engine.setInteraction(plainValue(kMusicality), b, kAllChannels);
    }
    engine.setShift(plainValue(kBand1Shift), 1, kAllChannels);
    engine.setShift(plainValue(kBand6Shift), kNumBands, kAllChannels);
}

// The engine redesign (the mode call) runs at most once per time slot of 1/rate s; a skipped one
// is left pending for the timer. While audio runs, kRedesignFrames processed frames let one
// through regardless. Slots are 64-bit: elapsed milliseconds times the rate.
void Plug::applyModeWithRateLimit(bool force) {
    const int mode = std::clamp(static_cast<int>(plainValue(kMode)), 0, 4);
    const std::int64_t rate = mode < kModeMinimumPhase ? kRecursiveRedesignRate : redesignRate;
    const std::int64_t slot = rate * nowMilliseconds() / 1000;
    if (sampleCounter.load(std::memory_order_relaxed) >= kRedesignFrames) {
        sampleCounter.exchange(0, std::memory_order_relaxed);
    } else if (slot == redesignTimeSlot && !force) {
        redesignPending = true;
        return;
    }
    redesignTimeSlot = slot;
    engine.setMode(mode);
    redesignPending = false;
}

// Edits

void Plug::setParameter(std::int32_t index, float value) {
    PlugBase::setParameter(index, value);
    if (!editor) return;
    // The displayed band gains and frequencies include kScale and kFShift.
    if (index == kScale)
        for (int id : kBandGainParams) editor->setParameter(id, params[id].normalized);
    if (index == kFShift)
        for (int id : kBandFrequencyParams) editor->setParameter(id, params[id].normalized);
}

bool Plug::beginEdit(std::int32_t index) {
    if (plainValue(kAutoListenMode) != 0.0f) {
        for (int b = 1; b <= kNumBands; ++b)
            if (index == kBandFrequencyParams[b - 1] ||
                (index == kBandQParams[b - 1] && autoListenIgnoresQ == 0))
                autoListenBand = b;
        parametersChanged(false);
    }
    return PlugBase::beginEdit(index);
}

bool Plug::endEdit(std::int32_t index) {
    // Any end of a gesture ends an audition, also one whose auto-listen was switched off.
    if (plainValue(kAutoListenMode) != 0.0f || autoListenBand != -1) {
        autoListenBand = -1;
        if (editor && isParamId(index)) editor->setParameter(index, getParameter(index));
    }
    return PlugBase::endEdit(index); // its forced parametersChanged restores the normal mapping
}
