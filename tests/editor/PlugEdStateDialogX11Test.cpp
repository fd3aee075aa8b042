// The bank dialogs with the real dialog program under a private X server: zenity's save dialog
// driven by XTest (a path typed into its name field, then Return) saves the bank where the user
// typed; with no dialog program on PATH the editor says so in its frame.
#include "platform/kit/CTextLabel.h"
#include "tests/editor/PlugEdStateSupport.h"
#include "tests/platform/x11/XvfbServer.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>

using namespace plugedtest;

namespace {

constexpr auto kDialogTimeout = std::chrono::seconds(60);

bool hasProgram(const char* name) {
    const char* path = std::getenv("PATH");
    std::string list = path ? path : "";
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        const std::string candidate = list.substr(start, end - start) + "/" + name;
        if (!candidate.empty() && candidate[0] == '/' && ::access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// A top-level window (or one of its children) whose title is title.
Window findTitled(Display* display, Window window, const std::string& title, int depth = 0) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        const bool match = title == name;
        XFree(name);
        if (match) return window;
    }
    if (depth > 3) return 0;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i)
        found = findTitled(display, children[i], title, depth + 1);
    if (children) XFree(children);
    return found;
}

void key(Display* display, KeySym keysym, bool shift) {
    const KeyCode code = XKeysymToKeycode(display, keysym);
    const KeyCode shiftCode = XKeysymToKeycode(display, XK_Shift_L);
    if (shift) XTestFakeKeyEvent(display, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(display, shiftCode, False, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
}

void typeText(Display* display, const std::string& text) {
    for (const char c : text) {
        const auto keysym = static_cast<KeySym>(static_cast<unsigned char>(c));
        const KeyCode code = XKeysymToKeycode(display, keysym);
        // The character sits on its key's shifted level when the plain level is another one.
        const bool shift = code && XkbKeycodeToKeysym(display, code, 0, 0) != keysym;
        key(display, keysym, shift);
    }
}

// Ends the dialog programs this process started (its children named zenity), by process id.
void endDialogChildren() {
    DIR* proc = ::opendir("/proc");
    if (!proc) return;
    while (const dirent* entry = ::readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string line((std::istreambuf_iterator<char>(stat)), {});
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos || line.find("(zenity)") == std::string::npos) continue;
        int parent = 0;
        char state = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2 &&
            parent == ::getpid())
            ::kill(pid, SIGTERM);
    }
    ::closedir(proc);
}

// Waits for the dialog's window, then types the path into its name field and presses Return.
// Gives up (and ends the dialog) after kDialogTimeout.
void driveSaveDialog(const std::string& displayName, const std::string& path,
                     std::atomic<bool>& typed, std::atomic<bool>& done) {
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display) return;
    const auto deadline = std::chrono::steady_clock::now() + kDialogTimeout;
    Window dialog = 0;
    while (!done && !dialog && std::chrono::steady_clock::now() < deadline) {
        dialog = findTitled(display, DefaultRootWindow(display), "Choose destination filename");
        XWindowAttributes shown{};
        if (dialog &&
            (!XGetWindowAttributes(display, dialog, &shown) || shown.map_state != IsViewable))
            dialog = 0;
        if (!dialog) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (dialog) {
        // Without a window manager the focus follows the pointer: put it over the dialog.
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, dialog, &attributes);
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(display, dialog, DefaultRootWindow(display), attributes.width / 2,
                              attributes.height / 2, &x, &y, &child);
        XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
        XSetInputFocus(display, dialog, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
        // The name field has the focus with the offered name in it, once the dialog has drawn
        // itself: replace the name.
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_Control_L), True, CurrentTime);
        key(display, XK_a, false);
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_Control_L), False, CurrentTime);
        typeText(display, path);
        key(display, XK_Return, false);
        typed = true;
    }
    while (!done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!done) endDialogChildren();
    XCloseDisplay(display);
}

} // namespace

TEST(PlugEdBankDialogX11, ZenitysSaveDialogDrivenByXTestSavesTheBankWhereTheUserTyped) {
    if (!hasProgram("zenity")) GTEST_SKIP() << "zenity is not installed (tools/deps.sh)";
    const std::string displayName = XvfbServer::display();
    ASSERT_FALSE(displayName.empty()) << XvfbServer::error();
    ScopedEnvironment display("DISPLAY", displayName.c_str());
    ScopedEnvironment noBridge("NO_AT_BRIDGE", "1");
    ScopedEnvironment backend("GDK_BACKEND", "x11");
    ScopedEnvironment wayland("WAYLAND_DISPLAY", nullptr);

    EditorPlug fixture(&StateEd::create);
    ASSERT_TRUE(fixture.openPage(0));
    StateEd& ed = *dynamic_cast<StateEd*>(fixture.editor());
    ed.requestPage(2);
    ed.setAnalyser(true);
    const std::string target = fixture.home.path("typed bank.slb");

    std::atomic<bool> typed{false};
    std::atomic<bool> done{false};
    std::thread driver(driveSaveDialog, displayName, target, std::ref(typed), std::ref(done));
    ed.press(kGUISave);
    done = true;
    driver.join();
    ASSERT_TRUE(typed) << "the dialog's window never showed";

    void* data = nullptr;
    const std::int32_t size = fixture.plug->getChunk(&data, false);
    ASSERT_GT(size, 0);
    EXPECT_EQ(fileText(target),
              std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)));
}
