#pragma once

#include "platform/vst3/Vst3.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The host's side of the VST3 interfaces, for tests that drive the built module as a host does.
// The objects live on the test's stack or in its fixture: they count references (so a test can
// check that every reference the plug-in took is given back) but never delete themselves.
namespace testhost {

template <class Interface> class HostObject : public Interface {
public:
    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iidWanted, void** obj) override {
        if (obj == nullptr) return vst3::kInvalidArgument;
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

    std::atomic<vst3::uint32> refs{1}; // the test's own reference
};

class HostApplication : public HostObject<vst3::IHostApplication> {
public:
    vst3::tresult PLUGIN_API getName(vst3::String128 name) override;
    vst3::tresult PLUGIN_API createInstance(vst3::TUID, vst3::TUID, void** obj) override;
};

// Records every call, from whichever thread it comes (restarts may come from the plug-in's
// timer thread).
class ComponentHandler : public HostObject<vst3::IComponentHandler> {
public:
    struct Call {
        enum Kind { kBegin, kPerform, kEnd, kRestart } kind;
        vst3::ParamID id; // the flags for a restart
        vst3::ParamValue value;
        std::thread::id thread{}; // the caller's, filled in when recorded
    };

    vst3::tresult PLUGIN_API beginEdit(vst3::ParamID id) override;
    vst3::tresult PLUGIN_API performEdit(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult PLUGIN_API endEdit(vst3::ParamID id) override;
    vst3::tresult PLUGIN_API restartComponent(vst3::int32 flags) override;

    std::vector<Call> calls();
    void clear();
    int count(Call::Kind kind);
    // Restart calls whose flags contain flag.
    int restarts(vst3::int32 flag);

private:
    void record(Call call);
    std::mutex mutex_;
    std::vector<Call> calls_;
};

// A byte stream in memory with the faults real streams have: reads or writes split into small
// pieces, a read that fails after some bytes, no seeking, and data in front of the state.
class MemoryStream : public HostObject<vst3::IBStream> {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::string bytes) : data(std::move(bytes)) {}

    vst3::tresult PLUGIN_API read(void* buffer, vst3::int32 numBytes,
                                  vst3::int32* numBytesRead) override;
    vst3::tresult PLUGIN_API write(void* buffer, vst3::int32 numBytes,
                                   vst3::int32* numBytesWritten) override;
    vst3::tresult PLUGIN_API seek(vst3::int64 pos, vst3::int32 mode, vst3::int64* result) override;
    vst3::tresult PLUGIN_API tell(vst3::int64* pos) override;

    std::string data;
    std::size_t position = 0;
    std::size_t piece = 0;        // at most this many bytes per read/write call; 0: no limit
    std::int64_t failReadAt = -1; // a read reaching this position fails; -1: never
    bool failAtEnd = false;       // a read at the end fails instead of giving no bytes
    bool canSeek = true;          // false: seek and tell fail
    bool failWrites = false;
};

class ParamValueQueue final : public HostObject<vst3::IParamValueQueue> {
public:
    explicit ParamValueQueue(vst3::ParamID id) : id_(id) {}

    vst3::ParamID PLUGIN_API getParameterId() override { return id_; }
    vst3::int32 PLUGIN_API getPointCount() override {
        return static_cast<vst3::int32>(points_.size());
    }
    vst3::tresult PLUGIN_API getPoint(vst3::int32 index, vst3::int32& sampleOffset,
                                      vst3::ParamValue& value) override;
    vst3::tresult PLUGIN_API addPoint(vst3::int32 sampleOffset, vst3::ParamValue value,
                                      vst3::int32& index) override;

private:
    struct Point {
        vst3::int32 offset;
        vst3::ParamValue value;
    };
    vst3::ParamID id_;
    std::vector<Point> points_;
};

// One block's parameter changes. Queues keep their addresses while the object lives.
class ParameterChanges : public HostObject<vst3::IParameterChanges> {
public:
    ParameterChanges();
    ~ParameterChanges();
    ParameterChanges(const ParameterChanges&) = delete;
    ParameterChanges& operator=(const ParameterChanges&) = delete;

    vst3::int32 PLUGIN_API getParameterCount() override {
        return static_cast<vst3::int32>(queues_.size());
    }
    vst3::IParamValueQueue* PLUGIN_API getParameterData(vst3::int32 index) override;
    vst3::IParamValueQueue* PLUGIN_API addParameterData(const vst3::ParamID& id,
                                                        vst3::int32& index) override;

    // Adds a point at offset to the queue of id (made when missing).
    void add(vst3::ParamID id, vst3::ParamValue value, vst3::int32 offset = 0);
    // Adds an empty slot whose queue is null, as a careless host might.
    void addNullQueue() { queues_.push_back(nullptr); }
    void clear();

private:
    std::vector<ParamValueQueue*> queues_;
};

} // namespace testhost
