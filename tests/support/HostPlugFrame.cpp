/*
 * Plays the host's plug frame for a view: it offers the run loop where there is one, grants each
 * valid resize request and records it. The record is guarded by a mutex, so a test can read or
 * clear it while another thread asks for a resize.
 */
#include "tests/support/HostPlugFrame.h"

using namespace vst3;

namespace testhost {

tresult PLUGIN_API HostPlugFrame::queryInterface(const TUID iidWanted, void** obj) {
#if !defined(_WIN32)
    // With offerRunLoop off the question goes to the base class, as for any other interface.
    if (obj != nullptr && offerRunLoop && uidEqual(iidWanted, Linux::IRunLoop::iid)) {
        *obj = static_cast<Linux::IRunLoop*>(&runLoop);
        // The caller owns the reference it receives and must release it.
        runLoop.addRef();
        return kResultOk;
    }
#endif
    return HostObject<IPlugFrame>::queryInterface(iidWanted, obj);
}

tresult PLUGIN_API HostPlugFrame::resizeView(IPlugView* view, ViewRect* newSize) {
    if (view == nullptr || newSize == nullptr) return kInvalidArgument;
    int tick = 0;
#if !defined(_WIN32)
    tick = runLoop.ticks();
#endif
    {
        // Locked only for the entry: the callback and onSize below may ask for resizes() or resize
        // again, which would deadlock on a held mutex.
        std::lock_guard<std::mutex> lock(mutex_);
        resizes_.push_back({*newSize, std::this_thread::get_id(), tick});
    }
    if (onResize) onResize(newSize->getWidth(), newSize->getHeight());
    // The view gets a copy, so what it does to the rectangle does not reach the caller's.
    ViewRect size = *newSize;
    view->onSize(&size);
    return kResultOk;
}

std::vector<HostPlugFrame::Resize> HostPlugFrame::resizes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return resizes_;
}

void HostPlugFrame::clearResizes() {
    std::lock_guard<std::mutex> lock(mutex_);
    resizes_.clear();
}

} // namespace testhost
