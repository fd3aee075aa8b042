#pragma once

#include "platform/vst3/VSTGUIEditor.h"
#include "platform/vst3/Vst3View.h"

class AEffEditor;
class CFrame;
class FrameWindow;
class VST3Wrap;

// The plug view a VST3 host gets from createView: a thin view around the Plug's editor object,
// which lives as long as the instance and is opened and closed by each view in turn. It forwards
// opening, closing, wheel turns and keys to the editor, ticks it every 10 ms (the editor's idle,
// then a host resize when the editor's frame changed size), and answers the host's parameter
// finder with the editor's tag under the point.
//
// The window: the editor's frame opens a child window of the host's (X11FrameWindow on Linux,
// Win32FrameWindow on Windows); a frame that got no window (no display, a bad parent) fails
// attached() cleanly, with the editor closed again. On Linux the window's connection is read
// through the host's run loop (its descriptor registered while open) and at the start of each
// tick; its handlers are unregistered before the editor closes the frame. On Windows the tick is
// a SetTimer on the frame's window, and every window-procedure call runs under the control lock.
//
// One view at a time shows the editor: a second view attached while another is open is refused
// and the first keeps working. A view released while still attached closes the editor (and
// unregisters its run-loop handlers) first. While attached with a running run-loop timer
// (Linux), its tick is also the instance's tick, so every host call the instance makes then
// comes on the host's UI thread.
//
// Life: one reference count for every interface (the base's); the view holds a reference on
// the adapter, given back when it is deleted.
//
// Threads: every call, run-loop callback and window procedure comes on the host's UI thread
// and holds the instance's control lock (VST3Wrap::ControlScope) throughout; addRef, release
// and queryInterface from any thread.
class VST3WrapEditorView : public VSTGUIEditor, public vst3::IParameterFinder {
public:
    VST3WrapEditorView(VST3Wrap& wrap, AEffEditor* editor);
    ~VST3WrapEditorView() override;

    // FUnknown: FUnknown, IPlugView, IParameterFinder.
    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iidWanted, void** obj) override;
    vst3::uint32 PLUGIN_API addRef() override;
    vst3::uint32 PLUGIN_API release() override;

    // IPlugView: the base's behaviour under the control lock.
    vst3::tresult PLUGIN_API isPlatformTypeSupported(vst3::FIDString type) override;
    vst3::tresult PLUGIN_API attached(void* parent, vst3::FIDString type) override;
    vst3::tresult PLUGIN_API removed() override;
    // kResultTrue when the editor used the turn, else kResultFalse.
    vst3::tresult PLUGIN_API onWheel(float distance) override;
    // Keys of hosts that keep the keyboard: kResultTrue only when the editor used the key.
    vst3::tresult PLUGIN_API onKeyDown(vst3::char16 key, vst3::int16 keyCode,
                                       vst3::int16 modifiers) override;
    vst3::tresult PLUGIN_API onKeyUp(vst3::char16 key, vst3::int16 keyCode,
                                     vst3::int16 modifiers) override;
    vst3::tresult PLUGIN_API getSize(vst3::ViewRect* size) override;
    vst3::tresult PLUGIN_API onSize(vst3::ViewRect* newSize) override;
    vst3::tresult PLUGIN_API onFocus(vst3::TBool state) override;
    vst3::tresult PLUGIN_API setFrame(vst3::IPlugFrame* frame) override;
    vst3::tresult PLUGIN_API canResize() override;
    vst3::tresult PLUGIN_API checkSizeConstraint(vst3::ViewRect* rect) override;

    // IParameterFinder: kResultOk with the tag for a control that shows one of the 53
    // parameters (a band's type button reports its band's bypass); kResultFalse, `resultTag`
    // untouched, for the editor's own tags, untagged controls and empty background.
    vst3::tresult PLUGIN_API findParameter(vst3::int32 xPos, vst3::int32 yPos,
                                           vst3::ParamID& resultTag) override;

    // VSTGUIEditor.
    bool open(void* parent) override;
    void close() override;
    bool getFrameSize(vst3::ViewRect& size) const override;
    // "timer fired": the window's waiting events, the instance's tick while the view ticks it,
    // the editor's idle, then a host resize when the frame's size differs from the view's.
    vst3::int32 notify(void* sender, const char* message) override;

    AEffEditor* getEditor() const { return editor; }
    // The editor's frame while open, else null.
    CFrame* getFrame() const { return frame_; }
    FrameWindow* getWindow() const { return window_; }

protected:
#if defined(_WIN32)
    // The kit timer as a SetTimer on the frame's window, started once the window exists.
    bool startTimer() override;
    void stopTimer() override;
#endif

private:
    // The run loop's descriptor handler; shares the view's reference count.
    class EventHandler : public vst3::Linux::IEventHandler {
    public:
        explicit EventHandler(VST3WrapEditorView& owner) : owner_(owner) {}
        vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iidWanted, void** obj) override;
        vst3::uint32 PLUGIN_API addRef() override { return owner_.addRef(); }
        vst3::uint32 PLUGIN_API release() override { return owner_.release(); }
        void PLUGIN_API onFDIsSet(vst3::Linux::FileDescriptor fd) override;

    private:
        VST3WrapEditorView& owner_;
    };
    class WindowGuard;

    // The platform's part (VST3WrapEditorViewLinux.cpp, VST3WrapEditorViewWin32.cpp), under the
    // control lock. connectWindow finds the open frame's window and hooks it to the host's
    // loop (false: the frame has none); disconnectWindow undoes that before the frame closes.
    static void installWindowSystem();
    bool connectWindow();
    void disconnectWindow();
    // Hands the window's waiting events to the frame (Linux); lets the window hold the
    // keyboard while the frame's focus view types (Windows; the X11 window does it itself).
    void pumpWindow();

    vst3::tresult forwardKey(bool down, vst3::char16 key, vst3::int16 keyCode,
                             vst3::int16 modifiers);
    void followTimer();
    vst3::int32 tick();

    VST3Wrap& wrap_;
    AEffEditor* editor; // the Plug's, not owned
    CFrame* frame_ = nullptr;
    FrameWindow* window_ = nullptr;
    EventHandler events_{*this};
    bool eventsRegistered_ = false;
#if defined(_WIN32)
    void giveBackFocus();
    WindowGuard* guard_ = nullptr;
    void* focusBefore_ = nullptr; // the HWND that had the keyboard before a text box opened
    bool typingFocus_ = false;
    bool timerWanted_ = false;
    bool pointerInstalled_ = false;
#endif
};
