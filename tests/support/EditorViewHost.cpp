/*
 * Takes an editor view through its life as a host does: open creates and attaches it, close undoes
 * the steps in reverse. The view pointer and the attached flag carry the state between calls, so
 * close after a half-finished open undoes just what was done.
 */
#include "tests/support/EditorViewHost.h"

using namespace vst3;

namespace testhost {

FIDString EditorViewHost::platformType() {
#if defined(_WIN32)
    return kPlatformTypeHWND;
#else
    return kPlatformTypeX11EmbedWindowID;
#endif
}

tresult EditorViewHost::open(void* parent) {
    // A view kept from an earlier open is used again, so a retry does not create a second one.
    if (view == nullptr) view = controller_->createView("editor");
    if (view == nullptr) return kResultFalse;
    if (view->isPlatformTypeSupported(platformType()) != kResultTrue) return kResultFalse;
    // The frame comes before attached, so the view can already use it while it attaches.
    view->setFrame(&frame);
    const tresult result = view->attached(parent, platformType());
    attached = result == kResultOk;
    if (attached) {
        ViewRect rect{};
        // The first size goes through the same callback as later resizes, so a listener learns it
        // without a resizeView call.
        if (view->getSize(&rect) == kResultOk && frame.onResize)
            frame.onResize(rect.getWidth(), rect.getHeight());
    }
    return result;
}

void EditorViewHost::close() {
    if (view == nullptr) return;
    if (attached) view->removed();
    attached = false;
    view->setFrame(nullptr);
    view->release();
    // With the pointer cleared, the destructor's close after an explicit one does nothing.
    view = nullptr;
}

ViewRect EditorViewHost::size() const {
    ViewRect rect{0, 0, 0, 0};
    if (view == nullptr || view->getSize(&rect) != kResultOk) return ViewRect{0, 0, 0, 0};
    return rect;
}

tresult EditorViewHost::findParameter(int x, int y, ParamID& tag) const {
    if (view == nullptr) return kNoInterface;
    IParameterFinder* finder = nullptr;
    if (view->queryInterface(IParameterFinder::iid, reinterpret_cast<void**>(&finder)) !=
            kResultOk ||
        finder == nullptr)
        return kNoInterface;
    const tresult result = finder->findParameter(x, y, tag);
    // Gives back the reference that queryInterface added.
    finder->release();
    return result;
}

} // namespace testhost
