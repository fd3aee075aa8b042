#include "plugin/vst3/VST3Wrap.h"

#include "plugin/Plug.h"
#include "plugin/vst3/AbiGuard.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <thread>

using namespace vst3;

// ---- creation and teardown

VST3Wrap::VST3Wrap() : inbox_(kNumParams) {
    // Until the user field is set the host callback reaches no host: automation sent while the
    // Plug loads its default bank goes nowhere.
    effect = createPlugInstance(&hostCallback);
    if (effect == nullptr) return;
    const AEffect* record = effect->getAeffect();
    numParams_ = std::min(record->numParams, static_cast<std::int32_t>(kNumParams));
    effectFlags_ = record->flags;
    {
        ControlScope scope(*this);
        effect->getAeffect()->user = this;
        tailSamples_.store(static_cast<uint32>(std::max(0, effect->getGetTailSize())));
    }
    // Without a timer thread (none could be started) queued values are still stored by the
    // next control call; only the deferred redesigns wait for one.
    InstanceTimer::instance().registerInstance(this);
}

VST3Wrap::~VST3Wrap() {
    // No tick runs once this returns, so the Plug can go.
    InstanceTimer::instance().unregisterInstance(this);
    if (effect != nullptr) {
        std::lock_guard<std::recursive_mutex> lock(control_);
        effect->getAeffect()->user = nullptr;
        delete effect;
        effect = nullptr;
    }
}

FUnknown* VST3Wrap::createInstance(void* /*context*/) {
    return guarded<FUnknown*>(nullptr, [] {
        auto* wrap = new (std::nothrow) VST3Wrap();
        if (wrap == nullptr) return static_cast<FUnknown*>(nullptr);
        if (wrap->effect == nullptr) {
            wrap->release();
            return static_cast<FUnknown*>(nullptr);
        }
        return static_cast<FUnknown*>(static_cast<IAudioProcessor*>(wrap));
    });
}

// ---- the control lock

// The outermost scope first stores what the host sent in process() since the last control
// call, so every call sees (and a saved state holds) the host's latest values, and a value the
// call itself sets is not overwritten by an older queued one afterwards.
VST3Wrap::ControlScope::ControlScope(VST3Wrap& wrap) : wrap_(wrap), lock_(wrap.control_) {
    enter();
}

VST3Wrap::ControlScope::ControlScope(VST3Wrap& wrap, TimerTick)
    : wrap_(wrap), lock_(wrap.control_) {
    // Checked under the lock: a view attached while this tick waited for it ticks instead.
    skipped_ = wrap_.viewTicking_;
    if (!skipped_) enter();
}

void VST3Wrap::ControlScope::enter() {
    if (++wrap_.controlDepth_ > 1) return;
    try {
        wrap_.storeQueued();
    } catch (...) {
        // The values stay lost; the call goes on.
    }
}

VST3Wrap::ControlScope::~ControlScope() {
    if (skipped_) return; // the lock goes with lock_; restarts wait for the view's tick
    if (--wrap_.controlDepth_ > 0) return;
    try {
        wrap_.refreshLatency();
        const int32 flags = wrap_.pendingRestart_;
        wrap_.pendingRestart_ = 0;
        lock_.unlock();
        // Outside the lock: a host that answers a restart by asking for values or the latency
        // from another thread, and waits for it, must not find the instance locked.
        if (flags != 0) wrap_.restartComponent(flags);
    } catch (...) {
        // The restart is lost; the host keeps running.
    }
}

void VST3Wrap::refreshLatency() {
    effect->updateLatency();
    latency_.store(static_cast<uint32>(std::max(0, effect->getAeffect()->initialDelay)),
                   std::memory_order_relaxed);
}

IComponentHandler* VST3Wrap::takeHandler() {
    std::lock_guard<std::recursive_mutex> lock(control_);
    IComponentHandler* handler = getComponentHandler();
    if (handler != nullptr) handler->addRef();
    return handler;
}

tresult VST3Wrap::restartComponent(int32 flags) {
    IComponentHandler* handler = takeHandler();
    if (handler == nullptr) return kResultFalse;
    const tresult result = handler->restartComponent(flags);
    handler->release();
    return result;
}

// ---- the Plug's host callback

std::intptr_t VST3Wrap::hostCallback(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                     std::intptr_t /*value*/, void* /*ptr*/, float opt) {
    auto* wrap = effect != nullptr ? static_cast<VST3Wrap*>(effect->user) : nullptr;
    if (wrap == nullptr) return 0;
    return guarded<std::intptr_t>(0, [&] { return wrap->answerHost(opcode, index, opt); });
}

// Runs on the control side, inside the control call that made the Plug call its host. Only
// the 53 parameters are the host's: the editor's own tags (hover reports, page and menu tags)
// echo to the editor through setParameter and stop here. While the host's values (EditHold) or
// the Plug's stored values (a program, a slot, a bank: isApplying) are being applied, the edits
// are not the user's: one parameter-values restart tells the host to read them all.
std::intptr_t VST3Wrap::answerHost(std::int32_t opcode, std::int32_t index, float opt) {
    if (opcode == audioMasterIOChanged) {
        pendingRestart_ |= kLatencyChanged;
        return 0;
    }
    if (index < 0 || index >= numParams_) return 0;
    const bool held = editHolds_ > 0 || effect->isApplying();
    const auto id = static_cast<ParamID>(index);
    switch (opcode) {
    case audioMasterAutomate:
        if (std::isnan(opt)) break;
        if (held)
            pendingRestart_ |= kParamValuesChanged;
        else
            performEdit(id, std::clamp(static_cast<ParamValue>(opt), 0.0, 1.0));
        break;
    case audioMasterBeginEdit:
        if (!held) beginEdit(id);
        break;
    case audioMasterEndEdit:
        if (!held) endEdit(id);
        break;
    default:
        break;
    }
    return 0;
}

// ---- the editor view

bool VST3Wrap::attachView(const VST3WrapEditorView* view) {
    if (view == nullptr || (attachedView_ != nullptr && attachedView_ != view)) return false;
    attachedView_ = view;
    return true;
}

void VST3Wrap::detachView(const VST3WrapEditorView* view) {
    if (view == nullptr || attachedView_ != view) return;
    setViewTicking(false);
    attachedView_ = nullptr;
}

// The pause does not wait for a tick that is already waiting for our lock: that tick finds
// viewTicking_ set when it gets the lock and does nothing (ControlScope's TimerTick form).
void VST3Wrap::setViewTicking(bool on) {
    if (on && attachedView_ == nullptr) return;
    if (on == viewTicking_) return;
    viewTicking_ = on;
    InstanceTimer::instance().setPaused(this, on);
}

void VST3Wrap::tickFromView() {
    if (viewTicking_) effect->onTimer();
}

// ---- IPluginBase

tresult PLUGIN_API VST3Wrap::initialize(FUnknown* context) {
    return guarded(kInternalError, [&] {
        ControlScope scope(*this);
        // A second call (hosts make one through the controller) keeps the first context.
        const tresult result = SingleComponentEffect::initialize(context);
        if (result != kResultOk) return result;
        buildBusses(SpeakerArr::kStereo);
        return kResultOk;
    });
}

tresult PLUGIN_API VST3Wrap::terminate() {
    return guarded(kInternalError, [&] {
        ControlScope scope(*this);
        stopAudio();
        return SingleComponentEffect::terminate();
    });
}

// ---- IComponent

bool VST3Wrap::hasSidechain() const {
    const AEffect* record = effect->getAeffect();
    return record->numInputs > record->numOutputs;
}

void VST3Wrap::buildBusses(SpeakerArrangement arrangement) {
    const bool mono = arrangement == SpeakerArr::kMono;
    removeAudioBusses();
    addAudioInput(mono ? u"Mono In" : u"Stereo In", arrangement);
    if (hasSidechain()) addAudioInput(u"Sidechain", arrangement, kAux, 0);
    addAudioOutput(mono ? u"Mono Out" : u"Stereo Out", arrangement);
}

int32 PLUGIN_API VST3Wrap::getBusCount(MediaType type, BusDirection dir) {
    return guarded<int32>(0, [&] {
        ControlScope scope(*this);
        return SingleComponentEffect::getBusCount(type, dir);
    });
}

tresult PLUGIN_API VST3Wrap::getBusInfo(MediaType type, BusDirection dir, int32 index,
                                        BusInfo& bus) {
    return guarded(kInternalError, [&] {
        ControlScope scope(*this);
        return SingleComponentEffect::getBusInfo(type, dir, index, bus);
    });
}

tresult PLUGIN_API VST3Wrap::activateBus(MediaType type, BusDirection dir, int32 index,
                                         TBool state) {
    return guarded(kInternalError, [&] {
        ControlScope scope(*this);
        return SingleComponentEffect::activateBus(type, dir, index, state);
    });
}

// Turns the audio path off and waits until no process() call runs any more, so the Plug's
// heavy work can follow without a block running beside it. The counter and the flag are
// sequentially consistent: either process() sees the flag cleared, or this sees its call.
void VST3Wrap::stopAudio() {
    active_.store(false);
    while (audioCalls_.load() != 0) std::this_thread::yield();
}

// The heavy part of starting: preferences, delay lines, a full redesign (the Plug's resume).
// It lives here and not in setProcessing, which hosts may call on the audio thread.
tresult PLUGIN_API VST3Wrap::setActive(TBool state) {
    return guarded(kInternalError, [&] {
        ControlScope scope(*this);
        stopAudio();
        if (state == 0) {
            effect->suspend();
            return kResultOk;
        }
        effect->resume();
        // The first block's own start-up work (clearing the long convolver's state, megabytes
        // at the longest kernel) is done here, off the audio thread, before the block comes.
        effect->prepareForAudio();
        tailSamples_.store(static_cast<uint32>(std::max(0, effect->getGetTailSize())));
        active_.store(true);
        return kResultOk;
    });
}

// ---- IAudioProcessor, control side

tresult PLUGIN_API VST3Wrap::getBusArrangement(BusDirection dir, int32 index,
                                               SpeakerArrangement& arr) {
    return guarded(kInternalError, [&] {
        ControlScope scope(*this);
        return SingleComponentEffect::getBusArrangement(dir, index, arr);
    });
}

// Only mono to mono and stereo to stereo; the Plug keeps its two inputs and outputs either way,
// only the channel pointers that process() hands over change.
tresult PLUGIN_API VST3Wrap::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                SpeakerArrangement* outputs, int32 numOuts) {
    return guarded(kInternalError, [&] {
        ControlScope scope(*this);
        if (numIns < 0 || numOuts < 0 || (numIns > 0 && inputs == nullptr) ||
            (numOuts > 0 && outputs == nullptr))
            return kInvalidArgument;
        if (numIns < 1 || numIns > 2 || numOuts != 1 || audioInputs().count() == 0)
            return kResultFalse;
        const SpeakerArrangement in = inputs[0];
        if (in != outputs[0] || (in != SpeakerArr::kMono && in != SpeakerArr::kStereo))
            return kResultFalse;
        SpeakerArrangement current = 0;
        if (in == SpeakerArr::kMono && audioInputs().getArrangement(0, current) &&
            current == SpeakerArr::kMono)
            return kResultOk;
        buildBusses(in);
        return kResultOk;
    });
}

tresult PLUGIN_API VST3Wrap::canProcessSampleSize(int32 symbolicSampleSize) {
    if (symbolicSampleSize == kSample32) return kResultTrue;
    if (symbolicSampleSize == kSample64)
        return (effectFlags_ & effFlagsCanDoubleReplacing) != 0 ? kResultTrue : kResultFalse;
    return kResultFalse;
}

// The engine's latency as the last control call left it: every control call and every tick
// reads it afresh when it ends, so the answer is current before the first tick too.
uint32 PLUGIN_API VST3Wrap::getLatencySamples() {
    return latency_.load(std::memory_order_relaxed);
}

uint32 PLUGIN_API VST3Wrap::getTailSamples() {
    return tailSamples_.load(std::memory_order_relaxed);
}

tresult PLUGIN_API VST3Wrap::setupProcessing(ProcessSetup& setup) {
    return guarded(kInternalError, [&] {
        ControlScope scope(*this);
        const bool sizeKnown =
            setup.symbolicSampleSize == kSample32 || setup.symbolicSampleSize == kSample64;
        if (!sizeKnown || !(setup.sampleRate > 0.0) || !std::isfinite(setup.sampleRate) ||
            setup.maxSamplesPerBlock <= 0)
            return kInvalidArgument;
        SingleComponentEffect::setupProcessing(setup);
        effect->setSampleRate(static_cast<float>(setup.sampleRate));
        effect->setBlockSize(setup.maxSamplesPerBlock);
        return kResultOk;
    });
}

// Light: hosts call it from the audio thread too. Activation did the heavy part, and blocks
// are processed whenever the instance is active.
tresult PLUGIN_API VST3Wrap::setProcessing(TBool /*state*/) {
    return kResultOk;
}

// ---- the instance timer

// The scope stores the values that came through process(), then the Plug's tick.
void VST3Wrap::onInstanceTimer() {
    guarded(0, [&] {
        ControlScope scope(*this, ControlScope::TimerTick{});
        if (scope.skipped()) return 0;
        effect->onTimer();
        return 0;
    });
}

void VST3Wrap::storeQueued() {
    inbox_.drain([this](std::uint32_t id, double value) { storeIncoming(id, value); });
}
