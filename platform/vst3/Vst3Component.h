#pragma once

#include "platform/vst3/Vst3Base.h"

#include <cstddef>

// The audio component interface, its bus records and the bus constants.

namespace vst3 {

// Media types, bus directions and bus types.
constexpr MediaType kAudio = 0;
constexpr MediaType kEvent = 1;
constexpr BusDirection kInput = 0;
constexpr BusDirection kOutput = 1;
constexpr BusType kMain = 0;
constexpr BusType kAux = 1;

// Speaker arrangements: one bit per speaker.
namespace SpeakerArr {
constexpr SpeakerArrangement kMono = 0x80000; // the centre speaker alone
constexpr SpeakerArrangement kStereo = 0x3;   // left and right
} // namespace SpeakerArr

// Number of speakers (channels) in an arrangement.
constexpr int32 getChannelCount(SpeakerArrangement arrangement) {
    int32 count = 0;
    for (; arrangement != 0; arrangement &= arrangement - 1) ++count;
    return count;
}

struct BusInfo {
    static constexpr uint32 kDefaultActive = 1; // flags: active until the host says otherwise

    MediaType mediaType;
    BusDirection direction;
    int32 channelCount;
    String128 name;
    BusType busType;
    uint32 flags;
};
static_assert(sizeof(BusInfo) == 276, "BusInfo layout");
static_assert(offsetof(BusInfo, direction) == 4, "BusInfo layout");
static_assert(offsetof(BusInfo, channelCount) == 8, "BusInfo layout");
static_assert(offsetof(BusInfo, name) == 12, "BusInfo layout");
static_assert(offsetof(BusInfo, busType) == 268, "BusInfo layout");
static_assert(offsetof(BusInfo, flags) == 272, "BusInfo layout");

struct RoutingInfo {
    MediaType mediaType;
    int32 busIndex;
    int32 channel;
};
static_assert(sizeof(RoutingInfo) == 12, "RoutingInfo layout");
static_assert(offsetof(RoutingInfo, busIndex) == 4, "RoutingInfo layout");
static_assert(offsetof(RoutingInfo, channel) == 8, "RoutingInfo layout");

// The component side of a plug-in: busses, activation and the processor's state.
class IComponent : public IPluginBase {
public:
    static constexpr TUID iid = SOLVANTA_VST3_UID(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);

    virtual tresult PLUGIN_API getControllerClassId(TUID classId) = 0;
    virtual tresult PLUGIN_API setIoMode(IoMode mode) = 0;
    virtual int32 PLUGIN_API getBusCount(MediaType type, BusDirection dir) = 0;
    virtual tresult PLUGIN_API getBusInfo(MediaType type, BusDirection dir, int32 index,
                                          BusInfo& bus) = 0;
    virtual tresult PLUGIN_API getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
    virtual tresult PLUGIN_API activateBus(MediaType type, BusDirection dir, int32 index,
                                           TBool state) = 0;
    virtual tresult PLUGIN_API setActive(TBool state) = 0;
    virtual tresult PLUGIN_API setState(IBStream* state) = 0;
    virtual tresult PLUGIN_API getState(IBStream* state) = 0;

protected:
    ~IComponent() = default;
};

} // namespace vst3
