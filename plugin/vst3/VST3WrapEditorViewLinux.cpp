// The editor view's window on Linux: the frame's X11 child window, its connection read through
// the host's run loop.
#include "plugin/vst3/VST3WrapEditorView.h"

#include "platform/x11/X11FrameWindow.h"

using namespace vst3;

void VST3WrapEditorView::installWindowSystem() {
    X11FrameWindow::install();
}

// Without a run loop (a host that sets no frame) the window is read at each tick only, if a
// timer runs at all; the frame still paints.
bool VST3WrapEditorView::connectWindow() {
    X11FrameWindow* window = X11FrameWindow::of(frame_);
    if (window == nullptr) return false;
    window_ = window;
    Linux::IRunLoop* runLoop = getRunLoop();
    if (runLoop != nullptr)
        eventsRegistered_ =
            runLoop->registerEventHandler(&events_, window->connectionFd()) == kResultOk;
    return true;
}

// Before the frame (and with it the connection and its descriptor) goes.
void VST3WrapEditorView::disconnectWindow() {
    Linux::IRunLoop* runLoop = getRunLoop();
    if (eventsRegistered_ && runLoop != nullptr) runLoop->unregisterEventHandler(&events_);
    eventsRegistered_ = false;
}

void VST3WrapEditorView::pumpWindow() {
    if (window_ != nullptr) static_cast<X11FrameWindow*>(window_)->processEvents();
}
