// The editor view's window on Windows: the frame's child HWND, whose window procedure runs
// under the control lock, with the kit timer as a SetTimer on it and the pointer service of
// Windows while an editor is open.
#include "plugin/vst3/VST3WrapEditorView.h"

#include "platform/kit/CFrame.h"
#include "platform/kit/PointerService.h"
#include "platform/win32/Win32FrameWindow.h"
#include "platform/win32/Win32PointerService.h"
#include "plugin/vst3/VST3Wrap.h"

#include <memory>
#include <new>

using namespace vst3;

// Every window-procedure call of the frame's window holds the instance's control lock (which
// lets the same thread back in: SetWindowPos and the capture calls re-enter the procedure).
class VST3WrapEditorView::WindowGuard : public Win32FrameWindow::Guard {
public:
    explicit WindowGuard(VST3Wrap& wrap) : wrap_(wrap) {}
    void run(void (*body)(void*), void* argument) override {
        try {
            VST3Wrap::ControlScope scope(wrap_);
            body(argument);
        } catch (...) {
            // Nothing may leave a window procedure; the message is dropped.
        }
    }

private:
    VST3Wrap& wrap_;
};

namespace {

// One pointer service for every open editor of the process (they share the UI thread's
// display counter); the last one to close puts the kit's default back. UI thread only.
std::unique_ptr<Win32PointerService> sharedPointer;
int pointerUsers = 0;

bool acquirePointer() {
    if (pointerUsers == 0) {
        sharedPointer.reset(new (std::nothrow) Win32PointerService());
        if (!sharedPointer) return false;
        setPointerService(sharedPointer.get());
    }
    ++pointerUsers;
    return true;
}

void releasePointer() {
    if (pointerUsers == 0 || --pointerUsers > 0) return;
    setPointerService(nullptr);
    sharedPointer.reset(); // shows the pointer again if a control left it hidden
}

} // namespace

void VST3WrapEditorView::installWindowSystem() {
    Win32FrameWindow::install();
}

bool VST3WrapEditorView::connectWindow() {
    auto* window = dynamic_cast<Win32FrameWindow*>(frame_->getWindow());
    if (window == nullptr || window->handle() == nullptr) return false;
    guard_ = new (std::nothrow) WindowGuard(wrap_);
    if (guard_ == nullptr) return false;
    window_ = window;
    window->setGuard(guard_);
    pointerInstalled_ = acquirePointer();
    if (timerWanted_) startTimer();
    return true;
}

void VST3WrapEditorView::disconnectWindow() {
    if (typingFocus_) giveBackFocus();
    if (auto* window = static_cast<Win32FrameWindow*>(window_)) {
        window->stopTimer();
        window->setGuard(nullptr);
    }
    delete guard_;
    guard_ = nullptr;
    if (pointerInstalled_) releasePointer();
    pointerInstalled_ = false;
}

// Messages are dispatched by the host's own loop; what is left is the keyboard. The window takes
// no focus by itself, so the host's shortcuts keep working; while the frame's focus view types
// (an open text box or an option menu's list) it takes the keyboard, and gives it back to the
// window that had it when the view goes.
void VST3WrapEditorView::pumpWindow() {
    auto* window = static_cast<Win32FrameWindow*>(window_);
    if (window == nullptr || window->handle() == nullptr) return;
    const CView* focus = frame_->getFocusView();
    const bool typing =
        focus != nullptr && (focus->isTypeOf("CTextEdit") || focus->isTypeOf("COptionMenu"));
    if (typing == typingFocus_) return;
    typingFocus_ = typing;
    if (typing)
        focusBefore_ = SetFocus(window->handle());
    else
        giveBackFocus();
}

void VST3WrapEditorView::giveBackFocus() {
    auto* window = static_cast<Win32FrameWindow*>(window_);
    const HWND before = static_cast<HWND>(focusBefore_);
    focusBefore_ = nullptr;
    typingFocus_ = false;
    if (window == nullptr || window->handle() == nullptr || GetFocus() != window->handle()) return;
    SetFocus(before != nullptr && IsWindow(before) ? before : GetParent(window->handle()));
}

// Asked for by attached() before the editor opens its frame: the timer starts with the window.
bool VST3WrapEditorView::startTimer() {
    timerWanted_ = true;
    auto* window = static_cast<Win32FrameWindow*>(window_);
    if (window == nullptr) return false;
    return window->startTimer([this] { notify(this, kMsgTimerFired); });
}

void VST3WrapEditorView::stopTimer() {
    timerWanted_ = false;
    if (auto* window = static_cast<Win32FrameWindow*>(window_)) window->stopTimer();
}
