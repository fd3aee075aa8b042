#include "FFTEQBank.h"

#include "FIRDesign.h"

#include <algorithm>
#include <type_traits>

namespace {

bool isUsableLength(int length) {
    return length >= PartitionedConvolver::kMinSize && length <= PartitionedConvolver::kMaxSize &&
           (length & (length - 1)) == 0;
}

} // namespace

FFTEQBank::FFTEQBank()
    : large_(std::make_unique<PartitionedConvolver>(kDefaultIRLength)),
      small_(std::make_unique<PartitionedConvolver>(kCorrectionLength)) {
    // Mode 0 with the FIR stage off: the state every later setMode brings about, from the start.
    route_.large = large_.get();
    FFTEQBank::setSampleRate(44100.0f);
}

FFTEQBank::~FFTEQBank() = default;

void FFTEQBank::publishRoute() {
    Route& r = routes_.back();
    r.mode = mode_;
    r.fir = firEnabled_;
    r.large = large_.get();
    r.serial = ++routeSerial_;
    r.resetSerial = resetSerial_;
    routes_.publish();
    freeRetired();
}

void FFTEQBank::freeRetired() {
    const uint32_t taken = takenRouteSerial_.load(std::memory_order_acquire);
    retired_.erase(std::remove_if(retired_.begin(), retired_.end(),
                                  [taken](const Retired& r) {
                                      return static_cast<int32_t>(taken - r.replacedAt) >= 0;
                                  }),
                   retired_.end());
}

void FFTEQBank::setSampleRate(float rateHz) {
    EQBank::setSampleRate(rateHz);
    ++resetSerial_;
    publishRoute();
}

void FFTEQBank::setMode(int mode) {
    mode_ = mode;
    firEnabled_ = mode != kModeDigital;
    update(true);
}

void FFTEQBank::update(bool force) {
    if (!force) return;
    if (mode_ < kModeMinimumPhase) {
        double coeffs[kMaxSections * kDigitalSectionSize];
        for (int row = 0; row < kRows; ++row) {
            EQ& first = cell(row, 0);
            first.update(true);
            first.getCoefficients(coeffs);
            for (int c = 1; c < kChannels; ++c) {
                cell(row, c).setTargetCoefficients(coeffs);
                cell(row, c).setInactive(first.isInactive());
            }
        }
    }
    if (firEnabled_) {
        if (mode_ == kModeDigitalPlus)
            designCorrectionKernel(*small_, kCorrectionLength, *this, getSampleRate(), 0);
        else
            designFIRKernel(*large_, irLength_, *this, getSampleRate(), mode_, 0);
    }
    // Only now, with the designs installed, may the audio switch to what they belong to.
    publishRoute();
}

void FFTEQBank::setIRLength(int length) {
    if (length == irLength_ || !isUsableLength(length)) return;
    retired_.push_back({std::move(large_), routeSerial_ + 1});
    large_ = std::make_unique<PartitionedConvolver>(length);
    irLength_ = length;
    update(true);
}

int FFTEQBank::getLatency() {
    return mode_ == kModeAnaloguePhase || mode_ == kModeLinearPhase ? irLength_ / 2 : 0;
}

float FFTEQBank::getAnalogMagnitude(float freqHz) {
    float m = 1.0f;
    for (int row = 0; row < kRows; ++row) m *= cell(row, 0).getAnalogMagnitude(freqHz, false);
    return m;
}

float FFTEQBank::getAnalogPhase(float freqHz) {
    float phase = 0.0f;
    for (int row = 0; row < kRows; ++row) phase += cell(row, 0).getAnalogPhase(freqHz);
    return phase;
}

float FFTEQBank::getMagnitude(float freqHz) {
    float m = 1.0f;
    for (int row = 0; row < kRows; ++row) m *= cell(row, 0).getMagnitude(freqHz);
    return m;
}

float FFTEQBank::getAnalogToDigitalRatio(float freqHz) {
    const float a = getAnalogMagnitude(freqHz), d = getMagnitude(freqHz);
    return a != d && d != 0.0f ? a / d : 1.0f;
}

template <class Sample>
void FFTEQBank::processCascades(Sample** buffers, int numFrames, int numChannels) {
    if constexpr (std::is_same_v<Sample, float>)
        EQBank::processFloat(buffers, numFrames, numChannels);
    else
        EQBank::processDouble(buffers, numFrames, numChannels);
}

template <class Sample>
void FFTEQBank::process(Sample** buffers, int numFrames, int numChannels) {
    if (numFrames <= 0) return;
    if (routes_.take()) {
        const Route& r = routes_.front();
        if (r.resetSerial != route_.resetSerial) {
            r.large->reset();
            small_->reset();
        }
        route_ = r;
        takenRouteSerial_.store(r.serial, std::memory_order_release);
    }

    const bool cascades = route_.mode < kModeMinimumPhase;
    if (cascades) {
        // A stage that resumes after being idle starts from silence, not from old audio.
        if (!cascadesRan_)
            for (int row = 0; row < kRows; ++row)
                for (int c = 0; c < kChannels; ++c) cell(row, c).clearHistory();
        processCascades(buffers, numFrames, numChannels);
    }
    cascadesRan_ = cascades;

    PartitionedConvolver* convolver = nullptr;
    if (route_.fir) convolver = route_.mode == kModeDigitalPlus ? small_.get() : route_.large;
    const bool mono = numChannels == 1 && buffers[0] != nullptr;
    const bool stereo = numChannels == 2 && buffers[0] != nullptr && buffers[1] != nullptr;
    if (convolver == nullptr || !(mono || stereo)) {
        convolverRan_ = nullptr;
        return;
    }
    if (convolver != convolverRan_) convolver->reset();
    convolverRan_ = convolver;
    convolver->processBlock(buffers[0], stereo ? buffers[1] : nullptr, numFrames);
}

void FFTEQBank::processDouble(double** buffers, int numFrames, int numChannels) {
    process(buffers, numFrames, numChannels);
}

void FFTEQBank::processFloat(float** buffers, int numFrames, int numChannels) {
    process(buffers, numFrames, numChannels);
}
