#include "tests/plugin/vst3/view/ViewTestHost.h"

#include <algorithm>

#if defined(_WIN32)
#include <windows.h>
#else
#include "platform/x11/X11FrameWindow.h"
#include "tests/platform/x11/X11TestHost.h"
#include "tests/platform/x11/XvfbServer.h"

#include <poll.h>
#endif

using namespace vst3;

namespace viewtest {

// ---- EventLog

void EventLog::add(const std::string& event) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(event);
}

std::vector<std::string> EventLog::events() {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
}

int EventLog::indexOf(const std::string& event) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = std::find(events_.begin(), events_.end(), event);
    return found == events_.end() ? -1 : static_cast<int>(found - events_.begin());
}

void EventLog::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.clear();
}

// ---- PlugFrame

tresult PLUGIN_API PlugFrame::queryInterface(const TUID iidWanted, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    if (uidEqual(iidWanted, FUnknown::iid) || uidEqual(iidWanted, IPlugFrame::iid)) {
        *obj = static_cast<IPlugFrame*>(this);
    } else if (offer_ && uidEqual(iidWanted, Linux::IRunLoop::iid)) {
        *obj = static_cast<Linux::IRunLoop*>(this);
    } else {
        *obj = nullptr;
        return kNoInterface;
    }
    addRef();
    return kResultOk;
}

tresult PLUGIN_API PlugFrame::resizeView(IPlugView* /*view*/, ViewRect* newSize) {
    if (newSize == nullptr) return kInvalidArgument;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        resizes_.push_back(*newSize);
    }
    log_.add("resizeView " + std::to_string(newSize->getWidth()) + "x" +
             std::to_string(newSize->getHeight()));
    return kResultOk;
}

tresult PLUGIN_API PlugFrame::registerEventHandler(Linux::IEventHandler* handler, int fd) {
    if (handler == nullptr) return kInvalidArgument;
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_.push_back({handler, fd});
    log_.add("registerEventHandler");
    return kResultOk;
}

tresult PLUGIN_API PlugFrame::unregisterEventHandler(Linux::IEventHandler* handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto before = handlers_.size();
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                   [&](const Handler& h) { return h.handler == handler; }),
                    handlers_.end());
    log_.add("unregisterEventHandler");
    return handlers_.size() < before ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API PlugFrame::registerTimer(Linux::ITimerHandler* handler,
                                            Linux::TimerInterval ms) {
    if (handler == nullptr) return kInvalidArgument;
    std::lock_guard<std::mutex> lock(mutex_);
    timers_.push_back({handler, ms});
    log_.add("registerTimer");
    return kResultOk;
}

tresult PLUGIN_API PlugFrame::unregisterTimer(Linux::ITimerHandler* handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto before = timers_.size();
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [&](const Timer& t) { return t.handler == handler; }),
                  timers_.end());
    log_.add("unregisterTimer");
    return timers_.size() < before ? kResultOk : kInvalidArgument;
}

// The handlers are called without the lock (they may register or unregister), each only while
// it is still registered, as a host's loop does.
void PlugFrame::fireTimers() {
    std::vector<Timer> due;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        due = timers_;
    }
    for (const Timer& timer : due) {
        bool still = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            still = std::any_of(timers_.begin(), timers_.end(),
                                [&](const Timer& t) { return t.handler == timer.handler; });
        }
        if (still) timer.handler->onTimer();
    }
}

void PlugFrame::fireEvents() {
#if !defined(_WIN32)
    std::vector<Handler> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Handler& h : handlers_) {
            pollfd probe{h.fd, POLLIN, 0};
            if (poll(&probe, 1, 0) > 0 && (probe.revents & POLLIN) != 0) ready.push_back(h);
        }
    }
    for (const Handler& h : ready) {
        bool still = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            still = std::any_of(handlers_.begin(), handlers_.end(),
                                [&](const Handler& x) { return x.handler == h.handler; });
        }
        if (still) h.handler->onFDIsSet(h.fd);
    }
#endif
}

int PlugFrame::timerCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(timers_.size());
}

int PlugFrame::handlerCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(handlers_.size());
}

std::vector<Linux::TimerInterval> PlugFrame::timerPeriods() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Linux::TimerInterval> periods;
    for (const Timer& t : timers_) periods.push_back(t.ms);
    return periods;
}

std::vector<ViewRect> PlugFrame::resizes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return resizes_;
}

// ---- ComponentHandler

tresult PLUGIN_API ComponentHandler::queryInterface(const TUID iidWanted, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    if (uidEqual(iidWanted, FUnknown::iid) || uidEqual(iidWanted, IComponentHandler::iid)) {
        *obj = static_cast<IComponentHandler*>(this);
        addRef();
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API ComponentHandler::beginEdit(ParamID id) {
    record('b', id, 0.0);
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::performEdit(ParamID id, ParamValue value) {
    record('p', id, value);
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::endEdit(ParamID id) {
    record('e', id, 0.0);
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::restartComponent(int32 flags) {
    record('r', static_cast<ParamID>(flags), 0.0);
    return kResultOk;
}

void ComponentHandler::record(char kind, ParamID id, double value) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back({kind, id, value, std::this_thread::get_id()});
}

std::vector<ComponentHandler::Call> ComponentHandler::calls() {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

void ComponentHandler::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
}

int ComponentHandler::count(char kind) {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(
        std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.kind == kind; }));
}

// ---- ParentWindow

#if defined(_WIN32)

ParentWindow::ParentWindow(int width, int height) {
    window_ =
        CreateWindowExW(0, L"STATIC", L"Solvanta view test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40,
                        40, width, height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

ParentWindow::~ParentWindow() {
    if (window_ != nullptr) DestroyWindow(window_);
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
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void useTestDisplay() {}

#else

ParentWindow::ParentWindow(int width, int height)
    : host_(std::make_unique<X11TestHost>(width, height)) {}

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
