#pragma once

#include "platform/kit/FrameWindow.h"

#include <windows.h>

#include <functional>

class CFrame;

// The window of a frame on Windows: a child HWND of the host's window (class with CS_DBLCLKS,
// registered with the module handle while any such window exists), which shows the frame's back
// buffer and feeds the frame its input. WM_PAINT copies the back buffer with SetDIBitsToDevice;
// a blit outside painting invalidates its rectangle, so the picture goes up at the next
// WM_PAINT. Mouse messages become the frame's dispatch calls (screen points of the wheel turned
// into the frame's), keys go to its focus view, capture follows the frame's press, and the kit
// timer is a SetTimer on the window.
//
// Each window-procedure call runs inside the installed guard, so the editor's owner can hold its
// lock there (the lock must let the same thread back in: a call the procedure makes, such as
// SetWindowPos or ReleaseCapture, may come back into it).
//
// The frame owns its window: the frame's destructor destroys it. A host that destroys its own
// window first destroys the child with it; the frame then keeps a window without a handle,
// which does nothing.
//
// Threads: the UI thread that created the window, only.
class Win32FrameWindow final : public FrameWindow {
public:
    // Runs `body(argument)` while holding the owner's lock.
    class Guard {
    public:
        virtual ~Guard() = default;
        virtual void run(void (*body)(void*), void* argument) = 0;
    };

    // The kit timer's period.
    static constexpr UINT kTimerPeriodMs = 10;

    // Makes the child window of `parent` at (0, 0) with the frame's size, shown; null when the
    // window cannot be made.
    static Win32FrameWindow* create(CFrame& frame, HWND parent);
    // The factory for CFrame::setWindowFactory: a window on the system window, an HWND.
    static FrameWindow* factory(CFrame& frame, void* systemWindow);
    // Installs `factory` for every frame made from now on.
    static void install();

    ~Win32FrameWindow() override;
    Win32FrameWindow(const Win32FrameWindow&) = delete;
    Win32FrameWindow& operator=(const Win32FrameWindow&) = delete;

    // The child window; null once it was destroyed.
    HWND handle() const { return window; }
    // Every later window-procedure call runs inside `guard` (not owned; null for none).
    void setGuard(Guard* newGuard) { guard = newGuard; }
    // Calls `tick` every `periodMs` from the window's WM_TIMER (inside the guard), until
    // stopTimer or the window's end; a second call replaces the first. False when Windows
    // refuses the timer or there is no window.
    bool startTimer(std::function<void()> tick, UINT periodMs = kTimerPeriodMs);
    void stopTimer();
    bool timerRunning() const { return timerOn; }

    void blit(const CRect& rect) override;
    void setSize(CCoord width, CCoord height) override;
    void setCapture(bool on) override;

private:
    Win32FrameWindow(CFrame& owner, HWND hwnd);
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static void runCall(void* call);
    bool onMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool handleMouse(UINT message, WPARAM wParam, LPARAM lParam);
    bool handleWheel(UINT message, WPARAM wParam, LPARAM lParam);
    bool handleKey(UINT message, WPARAM wParam, LPARAM lParam);
    void paint();
    void drawPixels(HDC dc, const CRect& rect) const;
    void trackLeave();
    void forgetWindow();

    CFrame& frame;
    HWND window;
    Guard* guard = nullptr;
    std::function<void()> timerTick;
    bool timerOn = false;
    bool trackingLeave = false;
    // Set while WM_PAINT draws: blits go straight into its device context.
    HDC paintDc = nullptr;
    RECT paintRect{};
    // A high surrogate of WM_CHAR waiting for its low half.
    wchar_t highSurrogate = 0;
    // Set for the window procedure calls running on this object, when it is destroyed.
    bool* destroyed = nullptr;
};
