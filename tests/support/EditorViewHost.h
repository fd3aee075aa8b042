#pragma once

#include "tests/support/HostPlugFrame.h"

#include "platform/vst3/Vst3Controller.h"
#include "platform/vst3/Vst3View.h"

// Shows a plug-in's editor the way real hosts do (Ardour's order): createView("editor"),
// isPlatformTypeSupported with the platform's type ("X11EmbedWindowID" or "HWND"), setFrame with
// the host's frame, attached with the host's window, getSize; and on closing removed, setFrame
// (null), release.
//
// Threads: the test's thread (the host's UI thread).
namespace testhost {

class EditorViewHost {
public:
    explicit EditorViewHost(vst3::IEditController* controller) : controller_(controller) {}
    ~EditorViewHost() { close(); }
    EditorViewHost(const EditorViewHost&) = delete;
    EditorViewHost& operator=(const EditorViewHost&) = delete;

    static vst3::FIDString platformType();

    // Creates the view (kept even when a later step fails, so a test can look at it) and
    // attaches it to `parent`: attached's answer, or kResultFalse when no view was made or the
    // type is not supported.
    vst3::tresult open(void* parent);
    // removed (when attached), setFrame(null), the host's reference released.
    void close();

    // getSize's rectangle (all zero when it fails or there is no view).
    vst3::ViewRect size() const;
    // The view's parameter finder: its answer, or kNoInterface.
    vst3::tresult findParameter(int x, int y, vst3::ParamID& tag) const;

    vst3::IPlugView* view = nullptr;
    bool attached = false;
    HostPlugFrame frame;

private:
    vst3::IEditController* controller_;
};

} // namespace testhost
