#pragma once

#include "platform/vst3/Vst3.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
class X11TestHost;
#endif

// The host's side of the editor view tests: its window, its plug frame with a run loop that the
// test turns by hand, a component handler that notes the thread of every call, and one ordered
// log of what the host and the editor saw.
namespace viewtest {

// Names of events in the order they happened (the fake editor writes into it too).
class EventLog {
public:
    void add(const std::string& event);
    std::vector<std::string> events();
    // Position of the first event equal to `event`; -1 when none.
    int indexOf(const std::string& event);
    void clear();

private:
    std::mutex mutex_;
    std::vector<std::string> events_;
};

// The host's IPlugFrame, which on Linux also answers for the run loop: it keeps the registered
// descriptors and timers raw, as hosts do, and calls them only when the test turns it.
class PlugFrame : public vst3::IPlugFrame, public vst3::Linux::IRunLoop {
public:
    explicit PlugFrame(EventLog& log, bool offerRunLoop = true) : log_(log), offer_(offerRunLoop) {}

    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iidWanted, void** obj) override;
    vst3::uint32 PLUGIN_API addRef() override { return ++refs; }
    vst3::uint32 PLUGIN_API release() override { return --refs; }

    vst3::tresult PLUGIN_API resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize) override;

    vst3::tresult PLUGIN_API registerEventHandler(vst3::Linux::IEventHandler* handler,
                                                  vst3::Linux::FileDescriptor fd) override;
    vst3::tresult PLUGIN_API unregisterEventHandler(vst3::Linux::IEventHandler* handler) override;
    vst3::tresult PLUGIN_API registerTimer(vst3::Linux::ITimerHandler* handler,
                                           vst3::Linux::TimerInterval ms) override;
    vst3::tresult PLUGIN_API unregisterTimer(vst3::Linux::ITimerHandler* handler) override;

    // Calls every registered timer once, then every handler whose descriptor is readable.
    void fireTimers();
    void fireEvents();
    int timerCount();
    int handlerCount();
    std::vector<vst3::Linux::TimerInterval> timerPeriods();
    std::vector<vst3::ViewRect> resizes();

    std::atomic<vst3::uint32> refs{1};

private:
    struct Handler {
        vst3::Linux::IEventHandler* handler;
        int fd;
    };
    struct Timer {
        vst3::Linux::ITimerHandler* handler;
        vst3::Linux::TimerInterval ms;
    };
    EventLog& log_;
    bool offer_;
    std::mutex mutex_;
    std::vector<Handler> handlers_;
    std::vector<Timer> timers_;
    std::vector<vst3::ViewRect> resizes_;
};

// Records every call with the thread it came from.
class ComponentHandler : public vst3::IComponentHandler {
public:
    struct Call {
        char kind;        // 'b' begin, 'p' perform, 'e' end, 'r' restart
        vst3::ParamID id; // the flags for a restart
        double value;
        std::thread::id thread;
    };

    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iidWanted, void** obj) override;
    vst3::uint32 PLUGIN_API addRef() override { return ++refs; }
    vst3::uint32 PLUGIN_API release() override { return --refs; }
    vst3::tresult PLUGIN_API beginEdit(vst3::ParamID id) override;
    vst3::tresult PLUGIN_API performEdit(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult PLUGIN_API endEdit(vst3::ParamID id) override;
    vst3::tresult PLUGIN_API restartComponent(vst3::int32 flags) override;

    std::vector<Call> calls();
    void clear();
    int count(char kind);

    std::atomic<vst3::uint32> refs{1};

private:
    void record(char kind, vst3::ParamID id, double value);
    std::mutex mutex_;
    std::vector<Call> calls_;
};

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
