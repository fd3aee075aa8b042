/*
 * Sets up real windows for the tests and reads the result back from the screen. SetUp() shows a
 * parent popup and puts a frame with two touching views in it; showFrame() draws what is dirty and
 * pumps until the child is painted; screenShowsBackBuffer() then compares a capture with the
 * frame's buffer. The waiting is done in pumpUntil(), which runs the messages of the test's own
 * thread, so nothing is painted or delivered by the queue unless a test pumps. TearDown() takes
 * things apart in the reverse order.
 */
#include "tests/platform/win32/window/Win32WindowTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

constexpr wchar_t kParentClass[] = L"SolvantaTestParent";

LRESULT CALLBACK parentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND makeParent(int x, int y, int width, int height) {
    // A static local is initialised once, so the class is registered by the first test and reused
    // by later ones. Registering the same name twice would fail.
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = parentProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        windowClass.lpszClassName = kParentClass;
        return RegisterClassExW(&windowClass) != 0;
    }();
    if (!registered) return nullptr;
    // A popup: its client area starts at (x, y) on the screen, with no frame of a window manager.
    const HWND window =
        CreateWindowExW(0, kParentClass, L"parent", WS_POPUP | WS_VISIBLE, x, y, width, height,
                        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // Sends WM_PAINT at once, so the white background is there before a child covers part of it.
    if (window) UpdateWindow(window);
    return window;
}

} // namespace

void Win32WindowTest::SetUp() {
    // Must come before the frame is made, as the frame gets its window while it is being
    // constructed.
    Win32FrameWindow::install();
    parent = makeParent(kParentX, kParentY, 200, 150);
    ASSERT_NE(parent, nullptr);
    frame = std::make_unique<CFrame>(CRect(0, 0, kWidth, kHeight), parent, nullptr);
    ASSERT_NE(window(), nullptr);
    // Set after the window exists, so the messages of its creation are not counted.
    window()->setGuard(&guard);
    // guard.depth is handed over by reference: the view reads the depth at the time of an event,
    // not the one at set-up.
    a = new ProbeView(CRect(0, 0, 32, kHeight), log, "a", guard.depth);
    a->fill = MakeCColor(200, 30, 60, 255);
    frame->addView(a);
    b = new ProbeView(CRect(32, 0, kWidth, kHeight), log, "b", guard.depth);
    b->fill = MakeCColor(20, 180, 240, 255);
    frame->addView(b);
    pump(std::chrono::milliseconds(20));
}

void Win32WindowTest::TearDown() {
    // The frame goes before its parent, because destroying the parent first would take the child
    // window away from under it.
    frame.reset();
    // Null when a test has destroyed the parent itself.
    if (parent) DestroyWindow(parent);
    CFrame::setWindowFactory(nullptr);
    pump(std::chrono::milliseconds(10));
}

void Win32WindowTest::pump(std::chrono::milliseconds duration) {
    // The condition does not come true, so the timeout becomes the duration.
    pumpUntil([] { return false; }, duration);
}

bool Win32WindowTest::pumpUntil(const std::function<bool()>& done,
                                std::chrono::milliseconds timeout) {
    // Real time, not the tests' fake clock, which moves just when a test advances it.
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        MSG message;
        // Empties the queue before the condition is asked, so the condition sees the effect of
        // what was waiting. The null window takes in messages for all windows of the thread.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // Asked before the time is checked, so a condition met in the last round still counts.
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        // Sleeps until a message arrives, but 5 ms at most, so a condition that changes without a
        // message is noticed too.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

bool Win32WindowTest::showFrame() {
    frame->idle();
    const HWND window = child();
    if (!window) return false;
    // Painted when nothing of the child waits for WM_PAINT any more.
    const bool painted = pumpUntil([window] { return !GetUpdateRect(window, nullptr, FALSE); });
    UpdateWindow(parent);
    // Pushes this thread's batched drawing out, and the short pump after it gives the screen time
    // to catch up before a capture.
    GdiFlush();
    pump(std::chrono::milliseconds(20));
    return painted;
}

// Copies the window's client pixels from the screen into memory. The result is empty when a step
// fails, which the caller takes as "no capture".
std::vector<std::uint8_t> Win32WindowTest::capture(HWND window, int width, int height) {
    std::vector<std::uint8_t> pixels;
    const HDC windowDc = GetDC(window);
    if (!windowDc) return pixels;
    const HDC memoryDc = CreateCompatibleDC(windowDc);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so row 0 is the top row as in the back buffer.
    // At 32 bits a row needs no padding.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP dib = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (memoryDc && dib && bits) {
        const HGDIOBJ old = SelectObject(memoryDc, dib);
        if (BitBlt(memoryDc, 0, 0, width, height, windowDc, 0, 0, SRCCOPY)) {
            // The copy may still be batched, and the bitmap's memory must not be read before it is
            // done.
            GdiFlush();
            const auto* bytes = static_cast<const std::uint8_t*>(bits);
            // Widened before multiplying, so the product is not formed in int. A 64 by 40 window
            // gives 10240 bytes.
            pixels.assign(bytes, bytes + static_cast<std::size_t>(width) * height * 4);
        }
        // A bitmap cannot be deleted while it is selected into a device context, so the old one
        // goes back in first.
        SelectObject(memoryDc, old);
    }
    if (dib) DeleteObject(dib);
    if (memoryDc) DeleteDC(memoryDc);
    ReleaseDC(window, windowDc);
    return pixels;
}

::testing::AssertionResult Win32WindowTest::screenShowsBackBuffer() {
    const CCoord width = frame->getViewSize().width();
    const CCoord height = frame->getViewSize().height();
    const std::vector<std::uint8_t> shown = capture(child(), width, height);
    if (shown.empty()) return ::testing::AssertionFailure() << "no capture of the window";
    const std::uint8_t* expected = frame->getBackBuffer();
    int wrong = 0;
    std::ostringstream first;
    for (CCoord y = 0; y < height; ++y)
        for (CCoord x = 0; x < width; ++x) {
            // Both pictures are read as rows of width * 4 bytes: with width 64, pixel (3, 2)
            // starts at (2 * 64 + 3) * 4 = 524.
            const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
            if (shown[i] == expected[i] && shown[i + 1] == expected[i + 1] &&
                shown[i + 2] == expected[i + 2])
                continue;
            // Counts each differing pixel but describes just the first four, to keep the message
            // short.
            if (wrong++ < 4)
                first << " (" << x << "," << y << ") screen " << int(shown[i + 2]) << ","
                      << int(shown[i + 1]) << "," << int(shown[i]) << " buffer "
                      << int(expected[i + 2]) << "," << int(expected[i + 1]) << ","
                      << int(expected[i]) << ";";
        }
    if (wrong) return ::testing::AssertionFailure() << wrong << " pixels differ:" << first.str();
    return ::testing::AssertionSuccess();
}

// The parent's client area starts at (40, 40) on the screen, so with the frame at its corner the
// point (10, 12) becomes (50, 52).
POINT Win32WindowTest::screenPoint(int x, int y) const {
    POINT point{x, y};
    ClientToScreen(child(), &point);
    return point;
}

void Win32WindowTest::parkPointer(int x, int y) {
    const POINT point = screenPoint(x, y);
    SetCursorPos(point.x, point.y);
    // The move arrives as a message, so it has to be handled before take() can drop the events it
    // caused.
    pump(std::chrono::milliseconds(60));
    take();
}
