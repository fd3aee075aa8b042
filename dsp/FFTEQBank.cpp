#include "dsp/FFTEQBank.h"

#include "dsp/FIRDesign.h"

#include <algorithm>
#include <new>
#include <type_traits>

namespace {

bool isUsableLength(int length) {
    return length >= PartitionedConvolver::kMinSize && length <= PartitionedConvolver::kMaxSize &&
           (length & (length - 1)) == 0;
}

} // namespace

FFTEQBank::FFTEQBank() : small_(std::make_unique<PartitionedConvolver>(kCorrectionLength)) {
    // Mode 0 with the FIR stage off: the state every later setMode brings about, from the start.
    // The large convolver is made by the first FIR mode that needs it.
    FFTEQBank::setSampleRate(44100.0f);
}

FFTEQBank::~FFTEQBank() {
    worker_.reset(); // joins: no design runs while the rest goes
}

bool FFTEQBank::startDesignWorker() {
    if (worker_) return true;
    // The workspace goes once designs stop coming (a knob let go), and so does what the long
    // convolver keeps only for kernels in quick succession; the next design builds them again.
    auto worker = std::make_unique<DesignWorker>(
        [this] { return runDesignJob(); }, DesignWorker::kDefaultRetryPause,
        [this] {
            const std::lock_guard<std::mutex> lock(trimMutex_);
            designer_.release();
            if (large_) large_->trimControlSide();
        });
    if (!worker->isRunning()) return false;
    // Whatever ran synchronously so far is complete: the worker starts from an empty slot.
    worker_ = std::move(worker);
    return true;
}

void FFTEQBank::waitForDesigns() {
    if (worker_) worker_->waitIdle();
}

// Control side: snapshot what the design needs and hand it over, merged with a request that the
// design side has not taken yet (a redesign it asked for is not lost to a later reset).
void FFTEQBank::postDesign(bool design) {
    DesignRequest r;
    r.mode = mode_;
    r.fir = firEnabled_;
    r.irLength = irLength_;
    r.sampleRateHz = getSampleRate();
    r.resetSerial = resetSerial_;
    snapshotRows(*this, 0, r.rows);
    if (firEnabled_ && mode_ == kModeDigitalPlus)
        correctionSpectrum(r.correction, kCorrectionLength, *this, r.sampleRateHz, 0);
    else
        std::fill(std::begin(r.correction), std::end(r.correction), 1.0 / kCorrectionLength);
    {
        std::lock_guard<std::mutex> lock(requestMutex_);
        r.design = design || (requestFresh_ && request_.design);
        request_ = r;
        requestFresh_ = true;
    }
    if (worker_)
        worker_->post();
    else
        runDesignJob();
}

// Design side: the latest request, if any, then the freeing of what the audio thread has let
// go. True while something retired still waits for the audio thread.
bool FFTEQBank::runDesignJob() {
    bool fresh = false;
    {
        std::lock_guard<std::mutex> lock(requestMutex_);
        if (requestFresh_) {
            job_ = request_;
            requestFresh_ = false;
            fresh = true;
        }
    }
    try {
        if (fresh) applyRequest(job_);
    } catch (const std::bad_alloc&) {
        // The design's workspace could not grow: the path in use keeps running.
    }
    freeRetired();
    return !retired_.empty();
}

void FFTEQBank::applyRequest(const DesignRequest& request) {
    const bool needsLarge = request.fir && request.mode >= kModeMinimumPhase;
    if (needsLarge) {
        const bool renewed = !large_ || large_->getSize() != request.irLength;
        // Without memory for a new convolver the old route stays.
        if (renewed && !ensureLargeConvolver(request.irLength)) return;
        if (request.design || renewed)
            designer_.designFIR(*large_, request.rows, request.sampleRateHz, request.mode);
    } else {
        // Nothing in use needs the long kernel: a switch back builds it again while the path in
        // use keeps running, so the output has no gap either way.
        if (large_) retireLarge();
        designer_.release();
        if (request.fir && request.design) designer_.designCorrection(*small_, request.correction);
    }
    // Only now, with the designs installed, may the audio switch to what they belong to.
    publishRoute(request);
}

bool FFTEQBank::ensureLargeConvolver(int length) {
    std::unique_ptr<PartitionedConvolver> fresh;
    try {
        fresh = std::make_unique<PartitionedConvolver>(length);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (large_) retireLarge();
    large_ = std::move(fresh);
    return true;
}

void FFTEQBank::retireLarge() {
    retired_.push_back({std::move(large_), routeSerial_ + 1});
}

void FFTEQBank::publishRoute(const DesignRequest& request) {
    Route& r = routes_.back();
    r.mode = request.mode;
    r.fir = request.fir;
    r.large = large_.get();
    r.serial = ++routeSerial_;
    r.resetSerial = request.resetSerial;
    routes_.publish();
}

std::size_t FFTEQBank::firStageBytes() const {
    const std::lock_guard<std::mutex> lock(trimMutex_);
    auto convolverBytes = [](const PartitionedConvolver* c) -> std::size_t {
        return c == nullptr ? 0 : c->memoryBytes();
    };
    std::size_t bytes = convolverBytes(large_.get()) + designer_.workspaceBytes();
    for (const Retired& r : retired_) bytes += convolverBytes(r.convolver.get());
    return bytes;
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
    postDesign(false);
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
    postDesign(true);
}

void FFTEQBank::setIRLength(int length) {
    if (length == irLength_ || !isUsableLength(length)) return;
    irLength_ = length; // the design side replaces the convolver when a FIR mode needs it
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

std::size_t FFTEQBank::takeRoute() {
    if (!routes_.take()) return 0;
    const Route& r = routes_.front();
    std::size_t cleared = 0;
    if (r.resetSerial != route_.resetSerial) {
        if (r.large != nullptr) cleared += r.large->reset();
        cleared += small_->reset();
    }
    route_ = r;
    takenRouteSerial_.store(r.serial, std::memory_order_release);
    return cleared;
}

// A stage that resumes after being idle starts from silence, not from old audio.
void FFTEQBank::enterCascades(bool cascades) {
    if (cascades && !cascadesRan_)
        for (int row = 0; row < kRows; ++row)
            for (int c = 0; c < kChannels; ++c) cell(row, c).clearHistory();
    cascadesRan_ = cascades;
}

PartitionedConvolver* FFTEQBank::routeConvolver() const {
    if (!route_.fir) return nullptr;
    return route_.mode == kModeDigitalPlus ? small_.get() : route_.large;
}

void FFTEQBank::prepareForAudio() {
    waitForDesigns();
    takeRoute();
    enterCascades(route_.mode < kModeMinimumPhase);
    PartitionedConvolver* convolver = routeConvolver();
    if (convolver == nullptr) return;
    if (convolver != convolverRan_) convolver->reset();
    convolverRan_ = convolver;
    // The worker's idle trim may free spare kernel buffers meanwhile.
    const std::lock_guard<std::mutex> lock(trimMutex_);
    convolver->touchAudioMemory();
}

template <class Sample> void FFTEQBank::process(Sample** buffers, int numFrames, int numChannels) {
    if (numFrames <= 0) return;
    audioCleared_ += takeRoute();

    const bool cascades = route_.mode < kModeMinimumPhase;
    enterCascades(cascades);
    if (cascades) processCascades(buffers, numFrames, numChannels);

    PartitionedConvolver* convolver = routeConvolver();
    const bool mono = numChannels == 1 && buffers[0] != nullptr;
    const bool stereo = numChannels == 2 && buffers[0] != nullptr && buffers[1] != nullptr;
    if (convolver == nullptr || !(mono || stereo)) {
        convolverRan_ = nullptr;
        return;
    }
    // A convolver that takes over fresh (built for a new length or mode) has nothing to clear.
    if (convolver != convolverRan_) audioCleared_ += convolver->reset();
    convolverRan_ = convolver;
    convolver->processBlock(buffers[0], stereo ? buffers[1] : nullptr, numFrames);
}

void FFTEQBank::processDouble(double** buffers, int numFrames, int numChannels) {
    process(buffers, numFrames, numChannels);
}

void FFTEQBank::processFloat(float** buffers, int numFrames, int numChannels) {
    process(buffers, numFrames, numChannels);
}
