/*
 * Gives the view tests a native window to attach an editor to, with one implementation per
 * platform behind the same class. On Windows the object owns an HWND itself; elsewhere it holds an
 * X11TestHost and passes the questions on to it. Construction reports failure through ok(), so a
 * test asks that before it hands handle() to a view, together with the matching platformType().
 */
#include "tests/plugin/vst3/view/ViewTestHost.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include "platform/x11/X11FrameWindow.h"
#include "tests/platform/x11/X11TestHost.h"
#include "tests/platform/x11/XvfbServer.h"
#endif

using namespace vst3;

namespace viewtest {

// ---- ParentWindow

#if defined(_WIN32)

ParentWindow::ParentWindow(int width, int height) {
    window_ =
        CreateWindowExW(0, L"STATIC", L"Solvanta view test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40,
                        40, width, height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

ParentWindow::~ParentWindow() {
    if (window_ != nullptr) DestroyWindow(window_);
    // Messages still waiting in the thread's queue are dispatched now, so they do not turn up in
    // the middle of the next test.
    dispatchMessages();
}

bool ParentWindow::ok() const {
    return window_ != nullptr;
}

std::string ParentWindow::error() const {
    return ok() ? std::string() : "CreateWindowExW failed: " + std::to_string(GetLastError());
}

void* ParentWindow::handle() const {
    return window_;
}

const char* ParentWindow::platformType() {
    return kPlatformTypeHWND;
}

void ParentWindow::dispatchMessages() {
    MSG message;
    // The null window takes messages for every window of this thread, and PeekMessageW returns at
    // once when none is left, so the loop ends instead of waiting.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void useTestDisplay() {}

#else

ParentWindow::ParentWindow(int width, int height)
    : host_(std::make_unique<X11TestHost>(width, height)) {}

// Defined here because the header only declares X11TestHost, and unique_ptr needs the complete
// type to delete it.
ParentWindow::~ParentWindow() = default;

bool ParentWindow::ok() const {
    return host_->ok();
}

std::string ParentWindow::error() const {
    return ok() ? std::string() : "no X server for the tests: " + XvfbServer::error();
}

void* ParentWindow::handle() const {
    return host_->parentHandle();
}

const char* ParentWindow::platformType() {
    return kPlatformTypeX11EmbedWindowID;
}

void ParentWindow::dispatchMessages() {}

void useTestDisplay() {
    X11FrameWindow::Options options;
    options.display = XvfbServer::display();
    X11FrameWindow::setOptions(options);
}

#endif

} // namespace viewtest
