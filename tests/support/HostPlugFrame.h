#pragma once

#include "tests/support/Vst3HostObjects.h"

#include "platform/vst3/Vst3View.h"

#if !defined(_WIN32)
#include "tests/support/HostRunLoop.h"
#endif

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The host's frame around a plug view: it records every resizeView with its size, its thread
// and the run loop's tick count at that moment, resizes the host's window (a callback the test
// sets) and then tells the view its new size through onSize, as hosts do. On Linux it also
// answers for Linux::IRunLoop with its own poll loop.
//
// Threads: resizeView from any thread (recorded with the caller's thread); the rest on the
// test's thread.
namespace testhost {

class HostPlugFrame : public HostObject<vst3::IPlugFrame> {
public:
    struct Resize {
        vst3::ViewRect rect;
        std::thread::id thread;
        int tick; // the run loop's ticks() when it came (0 without a run loop)
    };

    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iidWanted, void** obj) override;
    // kInvalidArgument for a null view or size; otherwise the window follows, then the view's
    // onSize, and kResultOk.
    vst3::tresult PLUGIN_API resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize) override;

    std::vector<Resize> resizes();
    void clearResizes();

    // Called with the new width and height before the view's onSize (the host's window).
    std::function<void(int, int)> onResize;
    // Leave false to have the frame offer no run loop (a host without one).
    bool offerRunLoop = true;
#if !defined(_WIN32)
    HostRunLoop runLoop;
#endif

private:
    std::mutex mutex_;
    std::vector<Resize> resizes_;
};

} // namespace testhost
