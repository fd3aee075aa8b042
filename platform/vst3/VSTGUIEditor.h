#pragma once

#include "platform/vst3/Vst3Controller.h"
#include "platform/vst3/Vst3View.h"

#include <atomic>

// Base of a plug-in's editor view, independent of the GUI kit and of the window system. It holds
// one reference on its controller, the view rectangle, the host's IPlugFrame, and a timer that
// notifies the view with the message "timer fired" while the view is attached. A derived view
// opens and closes its own frame (open/close) and reports that frame's size (getFrameSize).
//
// Platform types: "X11EmbedWindowID" on Linux, "HWND" on Windows builds. The timer is the host's
// Linux::IRunLoop, reached by querying the plug frame when the view is attached; a Windows build
// overrides startTimer/stopTimer with a thread timer of the UI thread.
//
// Life: created with one reference; deletes itself when release() reaches zero. A derived view
// that adds interfaces keeps this one count (forward its addRef/release here).
//
// Threads: addRef/release/queryInterface any thread; everything else, the timer notifications
// included, on the host's UI thread.
class VSTGUIEditor : public vst3::IPlugView {
public:
    static constexpr char kMsgTimerFired[] = "timer fired";
    // notify() answers.
    static constexpr vst3::int32 kMessageUnknown = 0;
    static constexpr vst3::int32 kMessageNotified = 1;
    static constexpr vst3::uint32 kDefaultTimerPeriodMs = 10; // the editor's idle period

    // size: the initial view rectangle, or null for an empty one.
    explicit VSTGUIEditor(vst3::IEditController* controller, const vst3::ViewRect* size = nullptr);
    virtual ~VSTGUIEditor();
    VSTGUIEditor(const VSTGUIEditor&) = delete;
    VSTGUIEditor& operator=(const VSTGUIEditor&) = delete;

    // FUnknown: FUnknown and IPlugView.
    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iidWanted, void** obj) override;
    vst3::uint32 PLUGIN_API addRef() override;
    vst3::uint32 PLUGIN_API release() override;

    // IPlugView.
    // attached: kInvalidArgument for a null parent; kResultFalse for an unsupported type, when
    // already attached, or when open() fails (the timer is then stopped again). Otherwise the
    // timer runs, the frame is open and, with a plug frame set, the host is asked to size the
    // view to the frame; kResultOk.
    // removed: stops the timer and closes the frame; kResultFalse when not attached.
    // Keyboard, wheel, onSize, focus and resizing answer kResultFalse (not handled).
    vst3::tresult PLUGIN_API isPlatformTypeSupported(vst3::FIDString type) override;
    vst3::tresult PLUGIN_API attached(void* parent, vst3::FIDString type) override;
    vst3::tresult PLUGIN_API removed() override;
    vst3::tresult PLUGIN_API onWheel(float distance) override;
    vst3::tresult PLUGIN_API onKeyDown(vst3::char16 key, vst3::int16 keyCode,
                                       vst3::int16 modifiers) override;
    vst3::tresult PLUGIN_API onKeyUp(vst3::char16 key, vst3::int16 keyCode,
                                     vst3::int16 modifiers) override;
    vst3::tresult PLUGIN_API getSize(vst3::ViewRect* size) override;
    vst3::tresult PLUGIN_API onSize(vst3::ViewRect* newSize) override;
    vst3::tresult PLUGIN_API onFocus(vst3::TBool state) override;
    vst3::tresult PLUGIN_API setFrame(vst3::IPlugFrame* frame) override; // one reference kept
    vst3::tresult PLUGIN_API canResize() override;
    vst3::tresult PLUGIN_API checkSizeConstraint(vst3::ViewRect* rect) override;

    // The derived view's frame, inside the host's window `parent`. UI thread.
    virtual bool open(void* parent) = 0;
    virtual void close() = 0;
    // The size of the open frame; false while none is open.
    virtual bool getFrameSize(vst3::ViewRect& size) const;
    // Timer ticks arrive here with kMsgTimerFired; answers kMessageUnknown or kMessageNotified.
    virtual vst3::int32 notify(void* sender, const char* message);

    // The rectangle becomes `size` and, with a plug frame set, the host is asked to resize its
    // window to it. kResultFalse without a plug frame, else the host's answer.
    vst3::tresult resizeHostView(const vst3::ViewRect& size);

    // Takes effect at once when the timer runs.
    void setTimerPeriod(vst3::uint32 periodMs);
    vst3::uint32 getTimerPeriod() const { return timerPeriodMs_; }
    bool isTimerRunning() const { return timerRunning_; }

    bool isAttached() const { return attached_; }
    vst3::IEditController* getController() const { return controller_; }
    vst3::IPlugFrame* getPlugFrame() const { return plugFrame_; }
    // The host's run loop while attached (null outside, or when the host offers none).
    vst3::Linux::IRunLoop* getRunLoop() const { return runLoop_; }
    const vst3::ViewRect& getRect() const { return rect_; }

protected:
    void setRect(const vst3::ViewRect& rect) { rect_ = rect; }
    // Start or stop the timer that calls notify(kMsgTimerFired); startTimer answers whether a
    // timer now runs.
    virtual bool startTimer();
    virtual void stopTimer();

private:
    // The run loop's handler object. It shares the view's reference count, so a host holding it
    // keeps the view alive.
    class TimerHandler : public vst3::Linux::ITimerHandler {
    public:
        explicit TimerHandler(VSTGUIEditor& owner) : owner_(owner) {}
        vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iidWanted, void** obj) override;
        vst3::uint32 PLUGIN_API addRef() override { return owner_.addRef(); }
        vst3::uint32 PLUGIN_API release() override { return owner_.release(); }
        void PLUGIN_API onTimer() override;

    private:
        VSTGUIEditor& owner_;
    };

    void acquireRunLoop();
    void releaseRunLoop();

    std::atomic<vst3::uint32> refCount_{1};
    vst3::IEditController* controller_;
    vst3::ViewRect rect_{0, 0, 0, 0};
    vst3::IPlugFrame* plugFrame_ = nullptr;
    vst3::Linux::IRunLoop* runLoop_ = nullptr;
    TimerHandler timer_{*this};
    vst3::uint32 timerPeriodMs_ = kDefaultTimerPeriodMs;
    bool timerRunning_ = false;
    bool attached_ = false;
};
