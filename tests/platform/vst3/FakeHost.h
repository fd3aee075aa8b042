#pragma once

#include "platform/vst3/Vst3.h"

#include <cstring>
#include <vector>

// Host-side objects for the vst3 tests. They live on the test's stack: the reference count is
// recorded (so a test can see every reference taken and given back) but never deletes.
namespace fakehost {

// Current reference count of an object, read through its own addRef/release.
inline vst3::uint32 refCount(vst3::FUnknown* object) {
    object->addRef();
    return object->release();
}

// FUnknown part of a fake that answers for one interface.
template <class Interface> class Counted : public Interface {
public:
    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iidWanted, void** obj) override {
        if (vst3::uidEqual(iidWanted, vst3::FUnknown::iid) ||
            vst3::uidEqual(iidWanted, Interface::iid)) {
            *obj = static_cast<Interface*>(this);
            addRef();
            return vst3::kResultOk;
        }
        *obj = nullptr;
        return vst3::kNoInterface;
    }
    vst3::uint32 PLUGIN_API addRef() override { return ++refs; }
    vst3::uint32 PLUGIN_API release() override { return --refs; }

    vst3::uint32 refs = 1; // the test's own reference
};

class HostContext : public Counted<vst3::IHostApplication> {
public:
    vst3::tresult PLUGIN_API getName(vst3::String128 name) override {
        name[0] = 0;
        return vst3::kResultOk;
    }
    vst3::tresult PLUGIN_API createInstance(vst3::TUID, vst3::TUID, void** obj) override {
        *obj = nullptr;
        return vst3::kNoInterface;
    }
};

struct EditCall {
    const char* what;
    vst3::ParamID id;
    vst3::ParamValue value;
    bool operator==(const EditCall& o) const {
        return std::strcmp(what, o.what) == 0 && id == o.id && value == o.value;
    }
};

// Records every call; answers `answer`, so a test can tell that the result is passed through.
class ComponentHandler : public Counted<vst3::IComponentHandler> {
public:
    vst3::tresult PLUGIN_API beginEdit(vst3::ParamID id) override { return log("begin", id, 0); }
    vst3::tresult PLUGIN_API performEdit(vst3::ParamID id, vst3::ParamValue v) override {
        return log("perform", id, v);
    }
    vst3::tresult PLUGIN_API endEdit(vst3::ParamID id) override { return log("end", id, 0); }
    vst3::tresult PLUGIN_API restartComponent(vst3::int32 flags) override {
        return log("restart", static_cast<vst3::ParamID>(flags), 0);
    }

    std::vector<EditCall> calls;
    vst3::tresult answer = vst3::kResultOk;

private:
    vst3::tresult log(const char* what, vst3::ParamID id, vst3::ParamValue v) {
        calls.push_back({what, id, v});
        return answer;
    }
};

// The host's window around a view, with the Linux run loop it answers for.
class PlugFrame : public vst3::IPlugFrame, public vst3::Linux::IRunLoop {
public:
    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iidWanted, void** obj) override {
        void* found = nullptr;
        if (vst3::uidEqual(iidWanted, vst3::FUnknown::iid) ||
            vst3::uidEqual(iidWanted, vst3::IPlugFrame::iid))
            found = static_cast<vst3::IPlugFrame*>(this);
        else if (offersRunLoop && vst3::uidEqual(iidWanted, vst3::Linux::IRunLoop::iid))
            found = static_cast<vst3::Linux::IRunLoop*>(this);
        *obj = found;
        if (found == nullptr) return vst3::kNoInterface;
        addRef();
        return vst3::kResultOk;
    }
    vst3::uint32 PLUGIN_API addRef() override { return ++refs; }
    vst3::uint32 PLUGIN_API release() override { return --refs; }

    vst3::tresult PLUGIN_API resizeView(vst3::IPlugView* view, vst3::ViewRect* r) override {
        resizes.push_back({view, *r});
        return vst3::kResultOk;
    }

    vst3::tresult PLUGIN_API registerEventHandler(vst3::Linux::IEventHandler*, int) override {
        return vst3::kResultOk;
    }
    vst3::tresult PLUGIN_API unregisterEventHandler(vst3::Linux::IEventHandler*) override {
        return vst3::kResultOk;
    }
    vst3::tresult PLUGIN_API registerTimer(vst3::Linux::ITimerHandler* handler,
                                           vst3::uint64 ms) override {
        timers.push_back({handler, ms});
        return vst3::kResultOk;
    }
    vst3::tresult PLUGIN_API unregisterTimer(vst3::Linux::ITimerHandler* handler) override {
        for (auto it = timers.begin(); it != timers.end(); ++it) {
            if (it->handler == handler) {
                timers.erase(it);
                return vst3::kResultOk;
            }
        }
        return vst3::kInvalidArgument;
    }

    // Runs every registered timer once, as the host's run loop would.
    void fireTimers() {
        const std::vector<Timer> now = timers;
        for (const Timer& t : now) t.handler->onTimer();
    }

    struct Resize {
        vst3::IPlugView* view;
        vst3::ViewRect rect;
    };
    struct Timer {
        vst3::Linux::ITimerHandler* handler;
        vst3::uint64 periodMs;
    };
    std::vector<Resize> resizes;
    std::vector<Timer> timers;
    vst3::uint32 refs = 1;
    bool offersRunLoop = true;
};

} // namespace fakehost
