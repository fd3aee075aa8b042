#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// The X servers of the X11 tests: private Xvfb servers (1280 x 1024, 24 bits, no TCP, no reset
// when the last client goes) on free display numbers, each started at its first call, ready when
// the call returns, and killed when the test program ends (or dies: a server gets SIGTERM when its
// parent goes). A developer's DISPLAY is never used; SOLVANTA_X11_TEST_DISPLAY names a server to
// use instead of the main one, on purpose.
//
// Threads: the test's main thread.
class XvfbServer {
public:
    // The display name of the main server (":42"), or empty when none could be had (error()).
    static const std::string& display();
    // A second server without the MIT-SHM extension, as a display where shared memory cannot be
    // had; empty when it could not be started.
    static const std::string& displayWithoutShm();
    static const std::string& error();
    // Stops the private servers.
    static void stop();

    struct Server {
        std::string name;
        pid_t pid = 0;
        bool tried = false;
    };

private:
    static bool start(Server& server, const std::vector<std::string>& extraArguments);
    static bool startOn(Server& server, int number, const std::vector<std::string>& extraArguments);
    static bool accepts(const std::string& name);
    static void stop(Server& server);
};
