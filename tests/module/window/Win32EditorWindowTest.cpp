// The loaded module's editor in a parent HWND of the test host (under Wine on an X server): a
// BitBlt capture of the plug-in's child window equals the same editor rendered headless in this
// program, on every page reached through its page-select zones, and the host's window follows
// each resizeView.
#include "tests/module/LoadedModule.h"
#include "tests/module/window/HeadlessEditor.h"
#include "tests/platform/win32/window/Win32WindowTestSupport.h"
#include "tests/support/EditorViewHost.h"
#include "tests/support/ImageCompare.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

using namespace vst3;

namespace {

constexpr wchar_t kParentClass[] = L"SolvantaModuleTestParent";
constexpr int kWidth = 760;
constexpr int kHeights[3] = {630, 472, 329};

LRESULT CALLBACK parentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

// A popup at (x, y) whose client area is the whole window (no frame of a window manager).
HWND makeParent(int x, int y, int width, int height) {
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
    const HWND window =
        CreateWindowExW(0, kParentClass, L"host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, x, y,
                        width, height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window) UpdateWindow(window);
    return window;
}

// The window backend tests' message pump and screen capture (static members of their fixture).
struct WindowTools : Win32WindowTest {
    using Win32WindowTest::capture;
    using Win32WindowTest::pumpUntil;
};

bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    return WindowTools::pumpUntil(done, std::chrono::milliseconds(timeoutMs));
}

// The window's client area as the screen holds it (BitBlt into a top-down DIB).
PngCodec::Image capture(HWND window) {
    PngCodec::Image image;
    RECT client{};
    if (!window || !GetClientRect(window, &client)) return image;
    image.width = client.right - client.left;
    image.height = client.bottom - client.top;
    image.pixels = WindowTools::capture(window, image.width, image.height);
    if (image.pixels.empty()) image = PngCodec::Image{};
    return image;
}

LPARAM pointParam(int x, int y) {
    return static_cast<LPARAM>((static_cast<unsigned>(y) << 16) |
                               (static_cast<unsigned>(x) & 0xFFFF));
}

std::string shots() {
    return SOLVANTA_WINDOW_OUT_DIR "/window-shots";
}

class Win32EditorWindowTest : public HostedPluginTest {
protected:
    void SetUp() override {
        HostedPluginTest::SetUp();
        parent = makeParent(20, 20, kWidth, kHeights[0]);
        ASSERT_NE(parent, nullptr);
        viewHost.frame.onResize = [this](int width, int height) {
            SetWindowPos(parent, nullptr, 0, 0, width, height,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        };
    }
    void TearDown() override {
        viewHost.close();
        if (parent) DestroyWindow(parent);
        pumpUntil([] { return false; }, 20);
    }

    HWND child() const { return GetWindow(parent, GW_CHILD); }
    // Pumps until the child shows `expected`; the last capture.
    PngCodec::Image captureWhenShowing(const PngCodec::Image& expected) {
        PngCodec::Image last;
        pumpUntil([&] {
            last = capture(child());
            return differingPixels(last, expected) == 0;
        });
        return last;
    }
    // A left click at (x, y) of the plug-in's window, as the window gets it from the system.
    void click(int x, int y) {
        PostMessageW(child(), WM_MOUSEMOVE, 0, pointParam(x, y));
        PostMessageW(child(), WM_LBUTTONDOWN, MK_LBUTTON, pointParam(x, y));
        PostMessageW(child(), WM_LBUTTONUP, 0, pointParam(x, y));
    }

    HWND parent = nullptr;
    testhost::EditorViewHost viewHost{plugin.controller};
};

struct PageStep {
    CPoint zone; // the page-select zone clicked on the page shown before
    int page;
    const char* shot;
};

const PageStep kRound[] = {
    {{734, 19}, 1, "win32-page-1-uigraph"},
    {{734, 6}, 2, "win32-page-2-uiknobs"},
    {{734, 6}, 0, "win32-page-0-ui-again"},
};

} // namespace

TEST_F(Win32EditorWindowTest, TheAttachedViewShowsWhatTheHeadlessEditorDraws) {
    ASSERT_EQ(viewHost.open(parent), kResultOk);
    EXPECT_EQ(viewHost.size().getWidth(), kWidth);
    EXPECT_EQ(viewHost.size().getHeight(), kHeights[0]);
    ASSERT_NE(child(), nullptr);
    HeadlessEditor reference;
    ASSERT_TRUE(reference.open());
    reference.leave();
    const PngCodec::Image shown = captureWhenShowing(reference.pixels());
    writeImage(shots(), "win32-page-0-ui", shown);
    EXPECT_TRUE(sameColours(shots(), "win32-page-0-ui", shown, reference.pixels()));
    EXPECT_TRUE(hasColours(shown, 16));
}

TEST_F(Win32EditorWindowTest, EveryPageShowsWhatTheHeadlessEditorDrawsAndTheHostWindowFollows) {
    ASSERT_EQ(viewHost.open(parent), kResultOk);
    HeadlessEditor reference;
    ASSERT_TRUE(reference.open());
    reference.leave();
    captureWhenShowing(reference.pixels());
    for (const PageStep& step : kRound) {
        SCOPED_TRACE(step.shot);
        viewHost.frame.clearResizes();
        click(static_cast<int>(step.zone.x), static_cast<int>(step.zone.y));
        PostMessageW(child(), WM_MOUSELEAVE, 0, 0);
        reference.click(step.zone);
        reference.leave();
        ASSERT_TRUE(pumpUntil([&] { return !viewHost.frame.resizes().empty(); }));
        EXPECT_EQ(viewHost.frame.resizes().front().rect.getHeight(), kHeights[step.page]);
        RECT host{};
        GetClientRect(parent, &host);
        EXPECT_EQ(host.bottom - host.top, kHeights[step.page]);
        const PngCodec::Image shown = captureWhenShowing(reference.pixels());
        writeImage(shots(), step.shot, shown);
        EXPECT_TRUE(sameColours(shots(), step.shot, shown, reference.pixels()));
    }
    viewHost.close();
    EXPECT_EQ(child(), nullptr) << "the plug-in's window outlived its view";
}

// Band 1's gain knob on page 0 (its sheet at x 177 of the band row at y 365, the knob at 15, 8,
// 30 x 30) dragged 40 pixels up through the window's own mouse messages.
TEST_F(Win32EditorWindowTest, AKnobDraggedInTheWindowIsOneGestureOnTheUIThread) {
    ASSERT_EQ(viewHost.open(parent), kResultOk);
    ASSERT_TRUE(pumpUntil([&] { return capture(child()).width == kWidth; }));
    const int x = 177 + 15 + 15, y = 365 + 8 + 15;
    const double before = value(kBand1Gain);
    plugin.handler.clear();
    PostMessageW(child(), WM_MOUSEMOVE, 0, pointParam(x, y));
    PostMessageW(child(), WM_LBUTTONDOWN, MK_LBUTTON, pointParam(x, y));
    for (int step = 1; step <= 8; ++step)
        PostMessageW(child(), WM_MOUSEMOVE, MK_LBUTTON, pointParam(x, y - 5 * step));
    PostMessageW(child(), WM_LBUTTONUP, 0, pointParam(x, y - 40));
    pumpUntil([] { return false; }, 200);
    EXPECT_GT(value(kBand1Gain), before + 0.05);
    std::string calls;
    for (const testhost::ComponentHandler::Call& c : plugin.handler.calls()) {
        EXPECT_EQ(c.thread, std::this_thread::get_id());
        if (c.id != static_cast<ParamID>(kBand1Gain)) continue;
        calls += c.kind == testhost::ComponentHandler::Call::kBegin     ? 'b'
                 : c.kind == testhost::ComponentHandler::Call::kPerform ? 'p'
                                                                        : 'e';
    }
    ASSERT_GE(calls.size(), 3u) << calls;
    EXPECT_EQ(calls.front(), 'b') << calls;
    EXPECT_EQ(calls.back(), 'e') << calls;
    EXPECT_EQ(calls.find_first_not_of('p', 1), calls.size() - 1) << calls;
}
