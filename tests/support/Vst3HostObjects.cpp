/*
 * Implements the host objects a plug-in talks to during a test: they note its calls, carry its
 * state bytes and feed it parameter changes. ComponentHandler guards its list with a mutex, and
 * tests query it through copies and counts. MemoryStream moves bytes at one shared position and
 * applies the faults set in its public fields. ParameterChanges owns one queue per parameter and
 * hands out plain pointers to them.
 */
#include "tests/support/Vst3HostObjects.h"

#include "platform/vst3/Vst3String.h"

#include <algorithm>
#include <cstring>

using namespace vst3;

namespace testhost {

// ---- HostApplication

tresult PLUGIN_API HostApplication::getName(String128 name) {
    copyUtf8ToString16(name, 128, "Solvanta Test Host");
    return kResultOk;
}

tresult PLUGIN_API HostApplication::createInstance(TUID, TUID, void** obj) {
    // Cleared so that the caller does not pick up a stale pointer after the refusal.
    if (obj != nullptr) *obj = nullptr;
    return kNoInterface;
}

// ---- ComponentHandler

tresult PLUGIN_API ComponentHandler::beginEdit(ParamID id) {
    record({Call::kBegin, id, 0.0});
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::performEdit(ParamID id, ParamValue value) {
    record({Call::kPerform, id, value});
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::endEdit(ParamID id) {
    record({Call::kEnd, id, 0.0});
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::restartComponent(int32 flags) {
    // The flags travel in the id field; restarts() casts them back.
    record({Call::kRestart, static_cast<ParamID>(flags), 0.0});
    return kResultOk;
}

void ComponentHandler::record(Call call) {
    // Read on the calling thread, so a test can tell which thread made the call.
    call.thread = std::this_thread::get_id();
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(call);
}

std::vector<ComponentHandler::Call> ComponentHandler::calls() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The copy is made under the lock, so later calls do not change what the test is looking at.
    return calls_;
}

void ComponentHandler::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
}

int ComponentHandler::count(Call::Kind kind) {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(
        std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.kind == kind; }));
}

int ComponentHandler::restarts(int32 flag) {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) {
        // Tests bits rather than equality: a restart with flags 6 counts for flag 2.
        return c.kind == Call::kRestart && (static_cast<int32>(c.id) & flag) != 0;
    }));
}

// ---- MemoryStream

tresult PLUGIN_API MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
    // Zeroed before any check, so a failed read reports no bytes.
    if (numBytesRead != nullptr) *numBytesRead = 0;
    if (buffer == nullptr || numBytes < 0) return kInvalidArgument;
    // The inner minimum covers a position beyond the end: at 12 with 10 bytes held, 0 remain,
    // where a plain unsigned subtraction would wrap to a huge count.
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(numBytes),
                                          data.size() - std::min(position, data.size()));
    // A short read still answers kResultOk: 10 bytes asked with piece 4 give 4, and the caller has
    // to loop for the rest.
    if (piece != 0) n = std::min(n, piece);
    // Fails without copying or moving. With failReadAt 6 and position 4, a read of 2 bytes passes
    // and one of 3 fails.
    if (failReadAt >= 0 && position + n > static_cast<std::size_t>(failReadAt)) return kResultFalse;
    // A request for 0 bytes at the end still succeeds.
    if (failAtEnd && n == 0 && numBytes > 0) return kResultFalse;
    std::memcpy(buffer, data.data() + position, n);
    position += n;
    if (numBytesRead != nullptr) *numBytesRead = static_cast<int32>(n);
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
    if (numBytesWritten != nullptr) *numBytesWritten = 0;
    if (failWrites) return kResultFalse;
    if (buffer == nullptr || numBytes < 0) return kInvalidArgument;
    std::size_t n = static_cast<std::size_t>(numBytes);
    if (piece != 0) n = std::min(n, piece);
    // Grows but does not shrink, so overwriting the middle keeps the tail. Writing 3 bytes at 12
    // into 10 held gives 15, with zero bytes at 10 and 11.
    if (data.size() < position + n) data.resize(position + n);
    std::memcpy(&data[position], buffer, n);
    position += n;
    if (numBytesWritten != nullptr) *numBytesWritten = static_cast<int32>(n);
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::seek(int64 pos, int32 mode, int64* result) {
    if (!canSeek) return kNotImplemented;
    int64 base = 0;
    if (mode == kIBSeekCur)
        base = static_cast<int64>(position);
    else if (mode == kIBSeekEnd)
        base = static_cast<int64>(data.size());
    else if (mode != kIBSeekSet)
        return kInvalidArgument;
    // Only targets before the start are refused, and the position then stays put. With 10 bytes,
    // -4 from the end gives 6; a target beyond the end is accepted.
    if (base + pos < 0) return kInvalidArgument;
    position = static_cast<std::size_t>(base + pos);
    if (result != nullptr) *result = static_cast<int64>(position);
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::tell(int64* pos) {
    if (!canSeek) return kNotImplemented;
    if (pos == nullptr) return kInvalidArgument;
    *pos = static_cast<int64>(position);
    return kResultOk;
}

// ---- ParamValueQueue and ParameterChanges

tresult PLUGIN_API ParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value) {
    if (index < 0 || index >= getPointCount()) return kInvalidArgument;
    sampleOffset = points_[static_cast<std::size_t>(index)].offset;
    value = points_[static_cast<std::size_t>(index)].value;
    return kResultOk;
}

tresult PLUGIN_API ParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index) {
    // Points stay in the order they were added; they are not sorted by offset, and equal offsets
    // are both kept.
    points_.push_back({sampleOffset, value});
    index = getPointCount() - 1;
    return kResultOk;
}

ParameterChanges::ParameterChanges() = default;

ParameterChanges::~ParameterChanges() {
    clear();
}

IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index) {
    // A null result can also mean a slot made by addNullQueue, whose index is valid.
    if (index < 0 || index >= getParameterCount()) return nullptr;
    return queues_[static_cast<std::size_t>(index)];
}

IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const ParamID& id, int32& index) {
    // Reuses the queue that already serves this id, so repeated changes gather in one queue. Null
    // slots are skipped.
    for (std::size_t i = 0; i < queues_.size(); ++i) {
        if (queues_[i] != nullptr && queues_[i]->getParameterId() == id) {
            index = static_cast<int32>(i);
            return queues_[i];
        }
    }
    queues_.push_back(new ParamValueQueue(id));
    index = getParameterCount() - 1;
    return queues_.back();
}

void ParameterChanges::add(ParamID id, ParamValue value, int32 offset) {
    int32 index = 0;
    int32 point = 0;
    // Two calls for one id give one queue with two points; both indexes are discarded.
    addParameterData(id, index)->addPoint(offset, value, point);
}

void ParameterChanges::clear() {
    // Deletes the queues whatever their reference counts, so pointers handed out earlier are dead
    // afterwards. Deleting a null slot does nothing.
    for (ParamValueQueue* q : queues_) delete q;
    queues_.clear();
}

} // namespace testhost
