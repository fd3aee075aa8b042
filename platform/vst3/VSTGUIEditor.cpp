#include "platform/vst3/VSTGUIEditor.h"

#include <cstring>

using namespace vst3;

namespace {
#if defined(_WIN32)
constexpr FIDString kNativePlatformType = kPlatformTypeHWND;
#else
constexpr FIDString kNativePlatformType = kPlatformTypeX11EmbedWindowID;
#endif
} // namespace

VSTGUIEditor::VSTGUIEditor(IEditController* controller, const ViewRect* size)
    : controller_(controller) {
    if (controller_ != nullptr) controller_->addRef();
    if (size != nullptr) rect_ = *size;
}

VSTGUIEditor::~VSTGUIEditor() {
    // A host that releases an attached view never called removed(): the run loop must still
    // forget our timer handler. The derived frame is gone by now and cannot be closed from here;
    // a derived view that overrides the timer stops its own in its destructor.
    stopTimer();
    // Has to follow stopTimer(), which unregisters through runLoop_.
    releaseRunLoop();
    if (plugFrame_ != nullptr) plugFrame_->release();
    if (controller_ != nullptr) controller_->release();
}

// ---- FUnknown

tresult PLUGIN_API VSTGUIEditor::queryInterface(const TUID iidWanted, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    if (uidEqual(iidWanted, FUnknown::iid) || uidEqual(iidWanted, IPlugView::iid)) {
        *obj = static_cast<IPlugView*>(this);
        addRef();
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API VSTGUIEditor::addRef() {
    return refCount_.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 PLUGIN_API VSTGUIEditor::release() {
    // The timer handler counts here as well, so the last release may come through either object.
    const uint32 left = refCount_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

// ---- IPlugView

tresult PLUGIN_API VSTGUIEditor::isPlatformTypeSupported(FIDString type) {
    // Compares the text, since the host passes its own copy of the string. A null type counts as
    // unsupported.
    return type != nullptr && std::strcmp(type, kNativePlatformType) == 0 ? kResultTrue
                                                                          : kResultFalse;
}

tresult PLUGIN_API VSTGUIEditor::attached(void* parent, FIDString type) {
    if (parent == nullptr) return kInvalidArgument;
    if (attached_ || isPlatformTypeSupported(type) != kResultTrue) return kResultFalse;
    // Without a plug frame or a run loop no timer starts, yet attaching goes on; the result of
    // startTimer() is not needed here.
    acquireRunLoop();
    startTimer();
    if (!open(parent)) {
        // No frame to tick for: a timer left running would idle an editor that is not open.
        stopTimer();
        releaseRunLoop();
        return kResultFalse;
    }
    attached_ = true;
    ViewRect frameSize{};
    // Only the frame's extent is used, moved to the origin: a frame of (10, 20, 410, 320) asks for
    // (0, 0, 400, 300). The host's answer does not affect the result of attaching.
    if (plugFrame_ != nullptr && getFrameSize(frameSize))
        resizeHostView(ViewRect{0, 0, frameSize.getWidth(), frameSize.getHeight()});
    return kResultOk;
}

tresult PLUGIN_API VSTGUIEditor::removed() {
    if (!attached_) return kResultFalse;
    // Stopped before close(), so that no tick reaches a frame that is being torn down.
    stopTimer();
    close();
    attached_ = false;
    releaseRunLoop(); // after close(): the frame may unregister its own run-loop handlers
    return kResultOk;
}

tresult PLUGIN_API VSTGUIEditor::onWheel(float) {
    return kResultFalse;
}
tresult PLUGIN_API VSTGUIEditor::onKeyDown(char16, int16, int16) {
    return kResultFalse;
}
tresult PLUGIN_API VSTGUIEditor::onKeyUp(char16, int16, int16) {
    return kResultFalse;
}

tresult PLUGIN_API VSTGUIEditor::getSize(ViewRect* size) {
    if (size == nullptr) return kInvalidArgument;
    *size = rect_;
    return kResultOk;
}

tresult PLUGIN_API VSTGUIEditor::onSize(ViewRect*) {
    return kResultFalse;
}
tresult PLUGIN_API VSTGUIEditor::onFocus(TBool) {
    return kResultFalse;
}

tresult PLUGIN_API VSTGUIEditor::setFrame(IPlugFrame* frame) {
    // The new frame is referenced before the old one is released, so passing the current frame
    // again cannot drop its last reference.
    if (frame != nullptr) frame->addRef();
    IPlugFrame* old = plugFrame_;
    plugFrame_ = frame;
    if (old != nullptr) old->release();
    if (attached_) {
        // A host that hands over its frame only after attached() still gets a ticking view.
        acquireRunLoop();
        // Does nothing when the timer is already running.
        startTimer();
    }
    return kResultOk;
}

tresult PLUGIN_API VSTGUIEditor::canResize() {
    return kResultFalse;
}
tresult PLUGIN_API VSTGUIEditor::checkSizeConstraint(ViewRect*) {
    return kResultFalse;
}

// ---- for the derived view

bool VSTGUIEditor::getFrameSize(ViewRect&) const {
    return false;
}

int32 VSTGUIEditor::notify(void*, const char*) {
    return kMessageUnknown;
}

tresult VSTGUIEditor::resizeHostView(const ViewRect& size) {
    // Stored before the host is asked, so a getSize() call made from inside resizeView() already
    // sees the new size. The value stays even if the host declines.
    rect_ = size;
    if (plugFrame_ == nullptr) return kResultFalse;
    return plugFrame_->resizeView(this, &rect_);
}

void VSTGUIEditor::setTimerPeriod(uint32 periodMs) {
    timerPeriodMs_ = periodMs;
    // The period is handed over at registration, so a running timer must be registered anew; a
    // stopped one picks it up at its next start.
    if (timerRunning_) {
        stopTimer();
        startTimer();
    }
}

// ---- timer

void VSTGUIEditor::acquireRunLoop() {
    if (runLoop_ != nullptr || plugFrame_ == nullptr) return;
    void* obj = nullptr;
    // A successful query comes with a reference, which runLoop_ now owns until releaseRunLoop().
    if (plugFrame_->queryInterface(Linux::IRunLoop::iid, &obj) == kResultOk)
        runLoop_ = static_cast<Linux::IRunLoop*>(obj);
}

void VSTGUIEditor::releaseRunLoop() {
    if (runLoop_ != nullptr) runLoop_->release();
    runLoop_ = nullptr;
}

bool VSTGUIEditor::startTimer() {
    // Keeps the handler from being registered twice.
    if (timerRunning_) return true;
    if (runLoop_ == nullptr) return false;
    timerRunning_ = runLoop_->registerTimer(&timer_, timerPeriodMs_) == kResultOk;
    return timerRunning_;
}

void VSTGUIEditor::stopTimer() {
    if (!timerRunning_) return;
    if (runLoop_ != nullptr) runLoop_->unregisterTimer(&timer_);
    timerRunning_ = false;
}

tresult PLUGIN_API VSTGUIEditor::TimerHandler::queryInterface(const TUID iidWanted, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    // The handler is an object of its own, with its own FUnknown address, and does not answer for
    // IPlugView; only the count is shared with the view.
    if (uidEqual(iidWanted, FUnknown::iid) || uidEqual(iidWanted, Linux::ITimerHandler::iid)) {
        *obj = static_cast<Linux::ITimerHandler*>(this);
        addRef();
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

void PLUGIN_API VSTGUIEditor::TimerHandler::onTimer() {
    owner_.notify(this, VSTGUIEditor::kMsgTimerFired);
}
