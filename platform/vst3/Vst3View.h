#pragma once

#include "platform/vst3/Vst3Base.h"

#include <cstddef>

// The plug view interfaces, the host's frame and the Linux run loop through which a view gets
// timers and file-descriptor callbacks on the host's UI thread.

namespace vst3 {

// Window system types a view can be attached to.
constexpr FIDString kPlatformTypeHWND = "HWND";
constexpr FIDString kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

struct ViewRect {
    int32 left;
    int32 top;
    int32 right;
    int32 bottom;

    int32 getWidth() const { return right - left; }
    int32 getHeight() const { return bottom - top; }
};
static_assert(sizeof(ViewRect) == 16, "ViewRect layout");
static_assert(offsetof(ViewRect, top) == 4, "ViewRect layout");
static_assert(offsetof(ViewRect, right) == 8, "ViewRect layout");
static_assert(offsetof(ViewRect, bottom) == 12, "ViewRect layout");

class IPlugFrame;

// The editor's window as the host sees it. Every call comes on the host's UI thread.
class IPlugView : public FUnknown {
public:
    static constexpr TUID iid = SOLVANTA_VST3_UID(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);

    virtual tresult PLUGIN_API isPlatformTypeSupported(FIDString type) = 0;
    virtual tresult PLUGIN_API attached(void* parent, FIDString type) = 0;
    virtual tresult PLUGIN_API removed() = 0;
    virtual tresult PLUGIN_API onWheel(float distance) = 0;
    virtual tresult PLUGIN_API onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult PLUGIN_API onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult PLUGIN_API getSize(ViewRect* size) = 0;
    virtual tresult PLUGIN_API onSize(ViewRect* newSize) = 0;
    virtual tresult PLUGIN_API onFocus(TBool state) = 0;
    virtual tresult PLUGIN_API setFrame(IPlugFrame* frame) = 0;
    virtual tresult PLUGIN_API canResize() = 0;
    virtual tresult PLUGIN_API checkSizeConstraint(ViewRect* rect) = 0;

protected:
    ~IPlugView() = default;
};

// The host's window around a view. Implemented by the host; on Linux it also answers for
// Linux::IRunLoop.
class IPlugFrame : public FUnknown {
public:
    static constexpr TUID iid = SOLVANTA_VST3_UID(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);

    virtual tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) = 0;

protected:
    ~IPlugFrame() = default;
};

// Lets the host find the parameter under the mouse in the editor. Implemented by the view.
class IParameterFinder : public FUnknown {
public:
    static constexpr TUID iid = SOLVANTA_VST3_UID(0x0F618302, 0x215D4587, 0xA512073C, 0x77B9D383);

    virtual tresult PLUGIN_API findParameter(int32 xPos, int32 yPos, ParamID& resultTag) = 0;

protected:
    ~IParameterFinder() = default;
};

namespace Linux {

using FileDescriptor = int;
using TimerInterval = uint64; // milliseconds

// Called by the host's run loop when a registered descriptor is readable. Implemented by us.
class IEventHandler : public FUnknown {
public:
    static constexpr TUID iid = SOLVANTA_VST3_UID(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);

    virtual void PLUGIN_API onFDIsSet(FileDescriptor fd) = 0;

protected:
    ~IEventHandler() = default;
};

// Called by the host's run loop when a registered timer expires. Implemented by us.
class ITimerHandler : public FUnknown {
public:
    static constexpr TUID iid = SOLVANTA_VST3_UID(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);

    virtual void PLUGIN_API onTimer() = 0;

protected:
    ~ITimerHandler() = default;
};

// The host's UI-thread run loop, reached by querying the IPlugFrame. Hosts keep the handler
// pointers raw until they are unregistered, so a handler must be unregistered before it dies.
class IRunLoop : public FUnknown {
public:
    static constexpr TUID iid = SOLVANTA_VST3_UID(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);

    virtual tresult PLUGIN_API registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
    virtual tresult PLUGIN_API unregisterEventHandler(IEventHandler* handler) = 0;
    virtual tresult PLUGIN_API registerTimer(ITimerHandler* handler, TimerInterval ms) = 0;
    virtual tresult PLUGIN_API unregisterTimer(ITimerHandler* handler) = 0;

protected:
    ~IRunLoop() = default;
};

} // namespace Linux
} // namespace vst3
