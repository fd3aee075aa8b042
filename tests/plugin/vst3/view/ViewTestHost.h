#pragma once

#include "platform/vst3/Vst3.h"

#include <memory>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
class X11TestHost;
#endif

// The host's window for the editor view tests (its plug frame, run loop and component handler
// are tests/support's).
namespace viewtest {

// The host's editor window: a top-level window 760 x 630 (an X window on the tests' Xvfb, a
// Win32 window under Wine), its handle as the view gets it, and the platform type.
class ParentWindow {
public:
    ParentWindow(int width = 760, int height = 630);
    ~ParentWindow();
    ParentWindow(const ParentWindow&) = delete;
    ParentWindow& operator=(const ParentWindow&) = delete;

    bool ok() const;
    // Why no window could be made.
    std::string error() const;
    void* handle() const;
    static const char* platformType();
    // Windows: dispatches the thread's waiting messages (timers included). Linux: nothing.
    static void dispatchMessages();

private:
#if defined(_WIN32)
    HWND window_ = nullptr;
#else
    std::unique_ptr<X11TestHost> host_;
#endif
};

// Makes the view tests' windows open on the tests' display (Linux; nothing on Windows).
void useTestDisplay();

} // namespace viewtest
