#pragma once

#include "platform/vst3/Vst3Component.h"

#include <vector>

// The audio busses of one direction of a component: name, speaker arrangement, bus type, flags
// and whether the host has activated the bus. The component's bus queries are answered from it.
//
// Threads: control side only (initialize, setBusArrangements, bus queries), serialised by the
// caller. The list allocates when busses are added, so it is never touched from process().
class BusList {
public:
    explicit BusList(vst3::BusDirection direction) : direction_(direction) {}

    // Appends a bus; the name is truncated to 127 units. Active from the start when flags carry
    // BusInfo::kDefaultActive. False (and nothing added) when memory runs out.
    bool add(const vst3::char16* name, vst3::SpeakerArrangement arrangement, vst3::BusType busType,
             vst3::uint32 flags);
    void removeAll() { busses_.clear(); }

    vst3::int32 count() const { return static_cast<vst3::int32>(busses_.size()); }
    bool contains(vst3::int32 index) const { return index >= 0 && index < count(); }

    // Each answers false for an index outside the list and then leaves its output alone.
    bool getInfo(vst3::int32 index, vst3::BusInfo& info) const;
    bool getArrangement(vst3::int32 index, vst3::SpeakerArrangement& arrangement) const;
    bool setArrangement(vst3::int32 index, vst3::SpeakerArrangement arrangement);
    bool setActive(vst3::int32 index, bool active);
    bool isActive(vst3::int32 index) const { return contains(index) && at(index).active; }

private:
    struct Bus {
        vst3::String128 name;
        vst3::SpeakerArrangement arrangement;
        vst3::BusType busType;
        vst3::uint32 flags;
        bool active;
    };

    const Bus& at(vst3::int32 index) const { return busses_[static_cast<std::size_t>(index)]; }
    Bus& at(vst3::int32 index) { return busses_[static_cast<std::size_t>(index)]; }

    vst3::BusDirection direction_;
    std::vector<Bus> busses_;
};
