/*
 * Stores the busses of one direction and answers queries by index. Each query or change first
 * tests the index with contains, because at does no range check of its own.
 */
#include "platform/vst3/BusList.h"

#include "platform/vst3/Vst3String.h"

#include <new>

using namespace vst3;

bool BusList::add(const char16* name, SpeakerArrangement arrangement, BusType busType,
                  uint32 flags) {
    Bus bus{};
    copyString16(bus.name, name);
    bus.arrangement = arrangement;
    bus.busType = busType;
    bus.flags = flags;
    bus.active = (flags & BusInfo::kDefaultActive) != 0;
    try {
        busses_.push_back(bus);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool BusList::getInfo(int32 index, BusInfo& info) const {
    if (!contains(index)) return false;
    const Bus& bus = at(index);
    info.mediaType = kAudio;
    info.direction = direction_;
    info.channelCount = getChannelCount(bus.arrangement);
    copyString16(info.name, bus.name);
    info.busType = bus.busType;
    info.flags = bus.flags;
    return true;
}

bool BusList::getArrangement(int32 index, SpeakerArrangement& arrangement) const {
    if (!contains(index)) return false;
    arrangement = at(index).arrangement;
    return true;
}

bool BusList::setArrangement(int32 index, SpeakerArrangement arrangement) {
    if (!contains(index)) return false;
    // getInfo derives the channel count from this value, so the two can't disagree.
    at(index).arrangement = arrangement;
    return true;
}

bool BusList::setActive(int32 index, bool active) {
    if (!contains(index)) return false;
    // Only the current state changes: flags keeps kDefaultActive as registered, so getInfo goes on
    // reporting the default.
    at(index).active = active;
    return true;
}
