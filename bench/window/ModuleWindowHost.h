#pragma once

#include "tests/module/window/HeadlessEditor.h"
#include "tests/platform/x11/X11TestHost.h"
#include "tests/support/EditorViewHost.h"
#include "tests/support/TempHome.h"
#include "tests/support/Vst3Host.h"
#include "tests/support/Vst3Module.h"

#include "platform/kit/CPoint.h"
#include "platform/kit/PngCodec.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

// The benchmarks' host: the built module loaded once for the program (in a throw-away home),
// one set-up instance at 48 kHz, the host's window of 760 x 630 on a private Xvfb following the
// view's resizes, the view opened and closed on demand with the host's run loop driven here, an
// audio thread, and the pages rendered headless in this program as what the window must show.
//
// Threads: the benchmark's thread (the host's UI thread); the audio thread of its own.
class ModuleWindowHost {
public:
    struct Usage {
        double wallSeconds = 0;
        double uiThreadShare = 0; // CPU time of this thread over the wall time
        double serverShare = 0;   // the same for the X server's process
    };

    static ModuleWindowHost& instance();
    ~ModuleWindowHost();

    // Empty when everything stands, else what failed.
    const std::string& error() const { return error_; }

    bool openView();
    void closeView();
    // openView, then waitUntilShowing the page the editor shows (it opens on the page it was
    // left on): empty, or what failed.
    std::string openShowing();
    // The page last seen on the screen.
    int page() const { return page_; }
    // Runs the host's loop until the plug-in's window has the page's height and shows its last
    // row as rendered headless (then page() is that page); false after five seconds.
    bool waitUntilShowing(int page);
    // Clicks page-select zones round 0 -> 1 -> 2 -> 0 until the page shows.
    bool goToPage(int page);
    // The page-select zone that leads from `page` to the next of the round, and that page.
    static CPoint nextZone(int page);
    static int nextPage(int page) { return (page + 1) % 3; }
    // A click of the left button at (x, y) of the host's window.
    void click(const CPoint& where);
    // The analyser button of the top bar.
    void toggleAnalyser();
    // Runs the host's loop for the time.
    void idle(int ms);
    Usage measureIdle(int ms);

    void startAudio();
    void stopAudio();

private:
    ModuleWindowHost();
    bool showing(int page);

    std::string error_;
    std::unique_ptr<TempHome> home_;
    std::unique_ptr<Vst3Module> module_;
    vst3::IPluginFactory* factory_ = nullptr;
    std::unique_ptr<testhost::HostedPlugin> plugin_;
    std::unique_ptr<X11TestHost> window_;
    std::unique_ptr<testhost::EditorViewHost> view_;
    PngCodec::Image pages_[3];
    int serverPid_ = 0;
    int page_ = 0;
    std::thread audio_;
    std::atomic<bool> audioRunning_{false};
};
