#include "platform/win32/Win32FrameWindow.h"

#include "platform/kit/CFrame.h"
#include "platform/kit/KitKeyCodes.h"
#include "platform/win32/ModuleHandle.h"
#include "platform/win32/Win32Input.h"

#include <cstdint>

namespace {

constexpr wchar_t kClassName[] = L"SolvantaFrameWindow";
constexpr UINT_PTR kTimerId = 1;
// lParam bit of a key message: an extended key (the keypad's Enter among them).
constexpr LPARAM kExtendedKey = LPARAM(1) << 24;

// The class lives while any window of it does: a module unloaded and loaded again at another
// address must not find its old window procedure still registered under the name.
HINSTANCE classInstance = nullptr;
int classUsers = 0;

bool acquireClass(WNDPROC procedure) {
    if (classUsers == 0) {
        const HINSTANCE instance = static_cast<HINSTANCE>(os::moduleHandle());
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = instance;
        windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.lpszClassName = kClassName;
        if (!RegisterClassExW(&windowClass)) return false;
        classInstance = instance;
    }
    ++classUsers;
    return true;
}

void releaseClass() {
    if (classUsers > 0 && --classUsers == 0) {
        UnregisterClassW(kClassName, classInstance);
        classInstance = nullptr;
    }
}

CPoint pointOf(LPARAM lParam) {
    // Signed: a captured pointer left or above the window has negative coordinates.
    return CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
}

bool altDown() {
    return GetKeyState(VK_MENU) < 0;
}

// One window-procedure call, as it runs inside the guard.
struct Call {
    Win32FrameWindow* window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;
    bool handled;
    bool destroyed;
};

} // namespace

Win32FrameWindow::Win32FrameWindow(CFrame& owner, HWND hwnd) : frame(owner), window(hwnd) {}

Win32FrameWindow* Win32FrameWindow::create(CFrame& frame, HWND parent) {
    if (!parent || !IsWindow(parent) || !acquireClass(&windowProc)) return nullptr;
    auto* self = new Win32FrameWindow(frame, nullptr);
    const CRect& size = frame.getViewSize();
    const HWND made =
        CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                        size.width(), size.height(), parent, nullptr, classInstance, self);
    if (!made) {
        delete self;
        return nullptr;
    }
    return self;
}

FrameWindow* Win32FrameWindow::factory(CFrame& frame, void* systemWindow) {
    return create(frame, static_cast<HWND>(systemWindow));
}

void Win32FrameWindow::install() {
    CFrame::setWindowFactory(&factory);
}

Win32FrameWindow::~Win32FrameWindow() {
    if (destroyed) *destroyed = true;
    if (HWND hwnd = window) {
        // Detached first: nothing the destruction sends reaches the frame any more.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        window = nullptr;
        if (timerOn) KillTimer(hwnd, kTimerId);
        if (GetCapture() == hwnd) ReleaseCapture();
        DestroyWindow(hwnd);
    }
    releaseClass();
}

void Win32FrameWindow::forgetWindow() {
    if (window) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    window = nullptr;
    timerOn = false;
    trackingLeave = false;
}

LRESULT CALLBACK Win32FrameWindow::windowProc(HWND hwnd, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Win32FrameWindow*>(
            reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        if (self) {
            self->window = hwnd;
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
    }
    auto* self = reinterpret_cast<Win32FrameWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    Call call{self, message, wParam, lParam, 0, false, false};
    bool* outer = self->destroyed;
    self->destroyed = &call.destroyed;
    if (self->guard)
        self->guard->run(&runCall, &call);
    else
        runCall(&call);
    if (call.destroyed) {
        // The frame (and with it this window) went away during the call: the calls below this
        // one learn of it too, and nothing touches the object again.
        if (outer) *outer = true;
        return call.result;
    }
    self->destroyed = outer;
    if (message == WM_NCDESTROY) self->forgetWindow();
    return call.handled ? call.result : DefWindowProcW(hwnd, message, wParam, lParam);
}

void Win32FrameWindow::runCall(void* argument) {
    auto* call = static_cast<Call*>(argument);
    call->handled =
        call->window->onMessage(call->message, call->wParam, call->lParam, call->result);
}

bool Win32FrameWindow::onMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    result = 0;
    switch (message) {
    case WM_PAINT:
        paint();
        return true;
    case WM_ERASEBKGND:
        // WM_PAINT covers every pixel: no flash of the class background first.
        result = 1;
        return true;
    case WM_TIMER:
        if (wParam != kTimerId || !timerOn || !timerTick) return false;
        {
            // A copy: the tick may stop or replace the timer, or close the frame.
            const std::function<void()> tick = timerTick;
            tick();
        }
        return true;
    case WM_GETDLGCODE:
        // Arrows, Tab and Return reach the window also inside a host's dialog.
        result = DLGC_WANTALLKEYS | DLGC_WANTCHARS;
        return true;
    case WM_MOUSELEAVE:
        trackingLeave = false;
        frame.dispatchMouseLeft();
        return true;
    case WM_CAPTURECHANGED:
        // Another window took the capture (a host's dialog, a task switch): the press ends.
        if (reinterpret_cast<HWND>(lParam) != window && frame.isMouseCaptured())
            frame.cancelMouseCapture();
        return true;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        return handleWheel(message, wParam, lParam);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
        return handleKey(message, wParam, lParam);
    default:
        return handleMouse(message, wParam, lParam);
    }
}

bool Win32FrameWindow::handleMouse(UINT message, WPARAM wParam, LPARAM lParam) {
    const CPoint where = pointOf(lParam);
    if (message == WM_MOUSEMOVE) {
        trackLeave();
        frame.dispatchMouseMoved(where, Win32Input::buttonsOf(wParam, altDown()));
        return true;
    }
    const CButtonState button = Win32Input::buttonOfMessage(message);
    if (!button) return false;
    const CButtonState buttons = button | Win32Input::modifiersOf(wParam, altDown());
    if (Win32Input::isPress(message))
        frame.dispatchMouseDown(where, buttons);
    else
        frame.dispatchMouseUp(where, buttons);
    return true;
}

bool Win32FrameWindow::handleWheel(UINT message, WPARAM wParam, LPARAM lParam) {
    // The wheel's point is on the screen.
    POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (!ScreenToClient(window, &point)) return false;
    const CMouseWheelAxis axis = message == WM_MOUSEHWHEEL ? kMouseWheelAxisX : kMouseWheelAxisY;
    const float distance = Win32Input::wheelDistance(static_cast<short>(HIWORD(wParam)));
    const CButtonState buttons = Win32Input::buttonsOf(LOWORD(wParam), altDown());
    // A turn nobody takes goes on to the parent (DefWindowProc passes it up).
    return frame.dispatchWheel(CPoint(point.x, point.y), axis, distance, buttons);
}

bool Win32FrameWindow::handleKey(UINT message, WPARAM wParam, LPARAM lParam) {
    const unsigned char modifiers = Win32Input::keyModifiers(
        GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0);
    VstKeyCode key{};
    if (message == WM_CHAR || message == WM_SYSCHAR) {
        const auto unit = static_cast<wchar_t>(wParam);
        std::uint32_t codePoint = unit;
        if (unit >= 0xd800 && unit < 0xdc00) {
            highSurrogate = unit;
            return true;
        }
        if (unit >= 0xdc00 && unit < 0xe000) {
            if (!highSurrogate) return true;
            codePoint = 0x10000 + ((std::uint32_t(highSurrogate) - 0xd800) << 10) + (unit - 0xdc00);
        }
        highSurrogate = 0;
        if (!Win32Input::keyOfCharacter(codePoint, modifiers, key)) return false;
        return frame.dispatchKeyDown(key) != -1;
    }
    if (!Win32Input::keyOfVirtualKey(static_cast<unsigned>(wParam), modifiers, key)) return false;
    if (wParam == VK_RETURN && (lParam & kExtendedKey)) key.virt = VKEY_ENTER;
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    // A key nobody takes goes to DefWindowProc (the system keys of Alt among them).
    return (down ? frame.dispatchKeyDown(key) : frame.dispatchKeyUp(key)) != -1;
}

void Win32FrameWindow::trackLeave() {
    if (trackingLeave) return;
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = window;
    trackingLeave = TrackMouseEvent(&track) != FALSE;
}

void Win32FrameWindow::paint() {
    PAINTSTRUCT paintStruct;
    const HDC dc = BeginPaint(window, &paintStruct);
    if (!dc) return;
    bool* gone = destroyed;
    paintDc = dc;
    paintRect = paintStruct.rcPaint;
    const RECT& r = paintStruct.rcPaint;
    frame.dispatchExpose(CRect(r.left, r.top, r.right, r.bottom));
    if (gone && *gone) return;
    paintDc = nullptr;
    EndPaint(window, &paintStruct);
}

void Win32FrameWindow::drawPixels(HDC dc, const CRect& rect) const {
    const std::uint8_t* pixels = frame.getBackBuffer();
    const CCoord width = frame.getViewSize().width();
    if (!pixels || rect.isEmpty()) return;
    // The back buffer's rows of the rectangle as a top-down DIB of their own: 32-bit BI_RGB
    // has the bytes blue, green, red, unused, as the back buffer.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -rect.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const std::uint8_t* firstRow =
        pixels +
        static_cast<std::size_t>(rect.top) * static_cast<std::size_t>(frame.getBackBufferStride());
    SetDIBitsToDevice(dc, rect.left, rect.top, static_cast<DWORD>(rect.width()),
                      static_cast<DWORD>(rect.height()), rect.left, 0, 0,
                      static_cast<UINT>(rect.height()), firstRow, &info, DIB_RGB_COLORS);
}

void Win32FrameWindow::blit(const CRect& rect) {
    if (!window) return;
    CRect shown = rect;
    shown.bound(frame.getViewSize());
    if (shown.isEmpty()) return;
    const RECT area{shown.left, shown.top, shown.right, shown.bottom};
    if (paintDc) {
        drawPixels(paintDc, shown);
        // What lies outside the region being painted is clipped away: shown at the next paint.
        const bool inside = area.left >= paintRect.left && area.top >= paintRect.top &&
                            area.right <= paintRect.right && area.bottom <= paintRect.bottom;
        if (inside) return;
    }
    InvalidateRect(window, &area, FALSE);
}

void Win32FrameWindow::setSize(CCoord width, CCoord height) {
    if (!window) return;
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32FrameWindow::setCapture(bool on) {
    if (!window) return;
    if (on)
        SetCapture(window);
    else if (GetCapture() == window)
        ReleaseCapture();
}

bool Win32FrameWindow::startTimer(std::function<void()> tick, UINT periodMs) {
    if (!window) return false;
    timerTick = std::move(tick);
    timerOn = SetTimer(window, kTimerId, periodMs, nullptr) != 0;
    return timerOn;
}

void Win32FrameWindow::stopTimer() {
    if (window && timerOn) KillTimer(window, kTimerId);
    timerOn = false;
    timerTick = nullptr;
}
