/*
 * Sets up one plug-in instance and a host window on the private X server, then lets benchmarks
 * open its view, click through its pages and measure CPU use. The constructor also renders the
 * three pages headless, and a page counts as shown once the last row read back from the server
 * equals its render. The view moves on only while its run loop is driven, which the waiting and
 * idling methods do on the caller's thread. The page last seen outlives a closed view, so the next
 * opening knows what to wait for. Audio runs on a separate thread that must stop before the
 * instance goes.
 */
#include "bench/window/ModuleWindowHost.h"

#include "tests/platform/x11/XvfbServer.h"
#include "tests/support/Signals.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <unistd.h>
#include <vector>

using namespace vst3;

namespace {

constexpr int kWidth = 760;
// Indexed by page. The heights differ, so a window's height already rules out the other pages.
constexpr int kHeights[3] = {630, 472, 329};
constexpr int kBlock = 512;
constexpr double kSampleRate = 48000.0;
// The analyser button of the top bar (x 580..646, y 0..25 on every page).
constexpr CPoint kAnalyserButton{613, 12};
// The page-select zones (x 720..749; y 0..12 and 13..25).
constexpr CPoint kUpperZone{734, 6};
constexpr CPoint kLowerZone{734, 19};

// CPU time of the calling thread alone, so the audio thread's work stays out of the UI share.
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// User and system time of a process in seconds, from /proc (0 when it cannot be read).
double processCpuSeconds(int pid) {
    if (pid <= 0) return 0;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command stands in parentheses and may itself hold spaces or a ')', so the fields are
    // counted from the last one.
    const std::size_t end = text.rfind(')');
    if (end == std::string::npos) return 0;
    // Fields after the command: state (3), ..., utime (14), stime (15).
    std::vector<std::string> fields;
    // Skips the parenthesis and the space, which makes field 3 index 0, and so utime (14) index 11
    // and stime (15) index 12.
    std::size_t at = end + 2;
    while (at < text.size() && fields.size() < 13) {
        const std::size_t space = text.find(' ', at);
        fields.push_back(text.substr(at, space - at));
        if (space == std::string::npos) break;
        at = space + 1;
    }
    if (fields.size() < 13) return 0;
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    // Both are in clock ticks: at 100 a second, 250 and 50 give 3 seconds.
    return (std::atof(fields[11].c_str()) + std::atof(fields[12].c_str())) / ticks;
}

// The X server's process: the Xvfb whose first argument is the display (servers started with
// -displayfd keep no lock file).
int serverPid(const std::string& display) {
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return 0;
    int found = 0;
    while (dirent* entry = readdir(proc)) {
        const int pid = std::atoi(entry->d_name);
        // Entries that are not processes have names that atoi turns into 0.
        if (pid <= 0) continue;
        std::ifstream file("/proc/" + std::string(entry->d_name) + "/cmdline");
        std::string command, first;
        // Arguments in cmdline end in a zero byte, so two reads give the program and its first
        // argument. A process that has ended meanwhile yields empty strings and does not match.
        std::getline(file, command, '\0');
        std::getline(file, first, '\0');
        if (command.find("Xvfb") != std::string::npos && first == display) {
            found = pid;
            break;
        }
    }
    closedir(proc);
    return found;
}

} // namespace

// Built on first use and kept until the program exits, so the benchmarks share one loaded module
// and one page state.
ModuleWindowHost& ModuleWindowHost::instance() {
    static ModuleWindowHost host;
    return host;
}

// Stops at the first failure with error_ set and the later members still null, so callers check
// error() before they open a view.
ModuleWindowHost::ModuleWindowHost() {
    if (XvfbServer::display().empty()) {
        error_ = "no Xvfb: " + XvfbServer::error();
        return;
    }
    // Set before the module loads, so a connection to the default display made from here on
    // reaches the private server.
    setenv("DISPLAY", XvfbServer::display().c_str(), 1);
    serverPid_ = serverPid(XvfbServer::display());
    home_ = std::make_unique<TempHome>();
    module_ = std::make_unique<Vst3Module>();
    if (!module_->load(SOLVANTA_BUNDLE) || (factory_ = module_->getPluginFactory()) == nullptr) {
        error_ = "the module did not load: " + module_->error();
        return;
    }
    plugin_ = std::make_unique<testhost::HostedPlugin>(factory_);
    if (!plugin_->ok() || !plugin_->setUp(kSampleRate, kBlock)) {
        error_ = "the instance did not set up";
        return;
    }
    window_ = std::make_unique<X11TestHost>(kWidth, kHeights[0], 0, 0);
    if (!window_->ok()) {
        error_ = "no host window";
        return;
    }
    // Page 0 as rendered; the others after their zone was clicked (0 -> 1 -> 2).
    HeadlessEditor reference;
    if (!reference.open()) {
        error_ = "the editor does not open headless";
        return;
    }
    reference.leave();
    pages_[0] = reference.pixels();
    reference.click(kLowerZone);
    reference.leave();
    pages_[1] = reference.pixels();
    reference.click(kUpperZone);
    reference.leave();
    pages_[2] = reference.pixels();
    // Away from the windows, so no hover light differs from the renders.
    window_->moveTo(1200 - window_->originX, 1000 - window_->originY);
}

// Users go before what they use: the audio thread calls plugin_, the view holds its controller and
// sits in window_, and the factory's code lives in the module, so it is released before that is
// unloaded.
ModuleWindowHost::~ModuleWindowHost() {
    stopAudio();
    closeView();
    window_.reset();
    plugin_.reset();
    if (factory_ != nullptr) factory_->release();
    module_.reset();
    home_.reset();
}

bool ModuleWindowHost::openView() {
    view_ = std::make_unique<testhost::EditorViewHost>(plugin_->controller);
    // Set before open(), so a resize asked for while the view attaches already reaches the window.
    view_->frame.onResize = [this](int width, int height) { window_->resize(width, height); };
    return view_->open(window_->parentHandle()) == kResultOk;
}

std::string ModuleWindowHost::openShowing() {
    if (!error_.empty()) return error_;
    if (!openView()) return "the view did not attach";
    if (!waitUntilShowing(page_)) return "the editor's page never showed";
    return "";
}

void ModuleWindowHost::closeView() {
    if (!view_) return;
    view_->close();
    view_.reset();
    // Page 2 leaves the window 329 high; the next opening starts from the full size again. page_
    // stays as it is.
    window_->resize(kWidth, kHeights[0]);
}

// One poll, where false may just mean not yet: no child window so far, another page's height, or a
// row not yet drawn.
bool ModuleWindowHost::showing(int page) {
    Window rootReturn = 0, parentReturn = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(window_->display, window_->parent, &rootReturn, &parentReturn, &children,
                    &count))
        return false;
    const Window child = count == 1 ? children[0] : 0;
    if (children) XFree(children);
    int width = 0, height = 0;
    // The height is checked before the read, since XGetImage fails on a row outside the window.
    if (child == 0 || !window_->geometry(child, width, height) || height != kHeights[page])
        return false;
    const int row = height - 1;
    XImage* image = XGetImage(window_->display, child, 0, row, kWidth, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    const PngCodec::Image& expected = pages_[page];
    bool same = image->bits_per_pixel == 32;
    const auto* shown = reinterpret_cast<const std::uint8_t*>(image->data);
    // Start of the last row in the render: for page 1, 471 * 760 * 4 = 1431840 bytes in.
    const std::uint8_t* want = expected.pixels.data() + static_cast<std::size_t>(row) * kWidth * 4;
    for (int x = 0; same && x < kWidth; ++x)
        same = std::memcmp(shown + 4 * x, want + 4 * x, 3) == 0;
    XDestroyImage(image);
    return same;
}

bool ModuleWindowHost::waitUntilShowing(int page) {
    // Runs the loop between polls, since the view needs it to draw. page_ changes only on success.
    if (!view_ || !view_->frame.runLoop.runUntil([&] { return showing(page); }, 5000)) return false;
    page_ = page;
    return true;
}

CPoint ModuleWindowHost::nextZone(int page) {
    // Page 0's lower zone selects page 1; page 1's and page 2's upper zones select 2 and 0.
    return page == 0 ? kLowerZone : kUpperZone;
}

bool ModuleWindowHost::goToPage(int page) {
    // Two steps reach any page, as 1 -> 2 -> 0; a number outside 0 to 2 ends in false.
    for (int step = 0; step < 3 && page_ != page; ++step) {
        const int next = nextPage(page_);
        click(nextZone(page_));
        if (!waitUntilShowing(next)) return false;
    }
    return page_ == page;
}

void ModuleWindowHost::click(const CPoint& where) {
    window_->moveTo(static_cast<int>(where.x), static_cast<int>(where.y));
    window_->click(1);
    // Back to screen position (1200, 1000), outside the window, as a hover light could spoil the
    // comparison with the render.
    window_->moveTo(1200 - window_->originX, 1000 - window_->originY);
}

// Flips the state, so a second call is needed to restore it. The short idle lets the view handle
// the click.
void ModuleWindowHost::toggleAnalyser() {
    click(kAnalyserButton);
    idle(50);
}

void ModuleWindowHost::idle(int ms) {
    if (view_) view_->frame.runLoop.runFor(ms);
}

ModuleWindowHost::Usage ModuleWindowHost::measureIdle(int ms) {
    Usage usage;
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = threadCpuSeconds();
    const double serverStart = processCpuSeconds(serverPid_);
    idle(ms);
    usage.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    usage.uiThreadShare = (threadCpuSeconds() - cpuStart) / usage.wallSeconds;
    usage.serverShare = (processCpuSeconds(serverPid_) - serverStart) / usage.wallSeconds;
    return usage;
}

// Blocks of noise at the pace of the stream, so the meters and the analyser have signal.
void ModuleWindowHost::startAudio() {
    // A second start does nothing, so a running thread is never assigned over.
    if (audioRunning_.exchange(true)) return;
    audio_ = std::thread([this] {
        testhost::AudioBlock<float> block(2, kBlock);
        const std::vector<float> noise = testsignals::noise<float>(kBlock, 7);
        block.setInput(0, noise);
        block.setInput(1, noise);
        const auto period = std::chrono::duration<double>(kBlock / kSampleRate);
        auto next = std::chrono::steady_clock::now();
        while (audioRunning_.load()) {
            plugin_->process(block);
            // Deadlines advance by 512 / 48000 s, about 10.67 ms, from the first one and not from
            // each wake-up, so delays do not add up; after a late block the next follows at once.
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
            std::this_thread::sleep_until(next);
        }
    });
}

void ModuleWindowHost::stopAudio() {
    if (!audioRunning_.exchange(false)) return;
    // Waits for the block in hand and its sleep; afterwards audio can be started again.
    audio_.join();
}
