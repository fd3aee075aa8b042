#pragma once

#include <string>
#include <sys/types.h>

// The X server of the X11 tests: a private Xvfb (1280 x 1024, 24 bits, no TCP, no reset when the
// last client goes) on a free display number, started at the first call, ready when display()
// returns, and killed when the test program ends (or dies: the server gets SIGTERM when its
// parent goes). A developer's DISPLAY is
// never used; SOLVANTA_X11_TEST_DISPLAY names a server to use instead, on purpose.
//
// Threads: the test's main thread.
class XvfbServer {
public:
    // The display name (":42"), or empty when no server could be had (see error()).
    static const std::string& display();
    static const std::string& error();
    // Stops the private server, if one runs.
    static void stop();

private:
    static bool start();
    static bool startOn(int number);
    static bool accepts(const std::string& name);
};
