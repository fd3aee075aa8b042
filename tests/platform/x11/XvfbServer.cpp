#include "tests/platform/x11/XvfbServer.h"

#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

std::string failure;

constexpr int kFirstNumber = 40;
constexpr int kNumbers = 400;
constexpr int kReadyTimeoutMs = 15000;

bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// Waits for the process to end; its wait status in `status`.
bool reap(pid_t pid, int waitMs, int& status) {
    for (int waited = 0; waited <= waitMs; waited += 10) {
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

XvfbServer::Server mainServer;
XvfbServer::Server serverWithoutShm;

} // namespace

const std::string& XvfbServer::display() {
    if (!mainServer.tried) {
        mainServer.tried = true;
        if (const char* chosen = std::getenv("SOLVANTA_X11_TEST_DISPLAY"); chosen && *chosen) {
            if (accepts(chosen))
                mainServer.name = chosen;
            else
                failure =
                    std::string("SOLVANTA_X11_TEST_DISPLAY=") + chosen + " accepts no connection";
        } else {
            start(mainServer, {});
        }
    }
    return mainServer.name;
}

const std::string& XvfbServer::displayWithoutShm() {
    if (!serverWithoutShm.tried) {
        serverWithoutShm.tried = true;
        start(serverWithoutShm, {"-extension", "MIT-SHM"});
    }
    return serverWithoutShm.name;
}

const std::string& XvfbServer::error() {
    return failure;
}

bool XvfbServer::accepts(const std::string& name) {
    Display* d = XOpenDisplay(name.c_str());
    if (!d) return false;
    XCloseDisplay(d);
    return true;
}

bool XvfbServer::start(Server& server, const std::vector<std::string>& extraArguments) {
    // Numbers spread by process, so test programs run side by side rarely meet; a number taken
    // meanwhile makes that server fail, and the next number is tried.
    const int offset = static_cast<int>(getpid() % kNumbers);
    for (int i = 0; i < kNumbers; ++i) {
        const int number = kFirstNumber + (offset + i) % kNumbers;
        if (exists("/tmp/.X" + std::to_string(number) + "-lock") ||
            exists("/tmp/.X11-unix/X" + std::to_string(number)))
            continue;
        if (startOn(server, number, extraArguments)) {
            static const bool stopAtExit = std::atexit(&XvfbServer::stop) == 0;
            (void)stopAtExit;
            return true;
        }
        if (!failure.empty() && failure.rfind("no Xvfb", 0) == 0) return false;
    }
    if (failure.empty()) failure = "no free display number for Xvfb";
    return false;
}

bool XvfbServer::startOn(Server& server, int number,
                         const std::vector<std::string>& extraArguments) {
    int ready[2];
    if (pipe(ready) != 0) {
        failure = "pipe failed";
        return false;
    }
    const std::string name = ":" + std::to_string(number);
    const std::string readyFd = std::to_string(ready[1]);
    const std::string log = SOLVANTA_X11_OUT_DIR "/xvfb-" + std::to_string(number) + ".log";
    // Without -noreset the server starts over whenever its last client goes, and refuses the
    // connections that come in meanwhile (between two tests, after the readiness check). The
    // arguments are made before the fork: the child only calls what is safe after it.
    std::vector<std::string> arguments{"Xvfb",      name,  "-screen",  "0",          "1280x1024x24",
                                       "-nolisten", "tcp", "-noreset", "-displayfd", readyFd};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // The server goes with the test program, also when that one is killed.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Nothing of the test program's stays open in the server: a connection to another
        // server held here would outlive the test's XCloseDisplay.
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != ready[1]) close(fd);
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    close(ready[1]);
    if (pid < 0) {
        close(ready[0]);
        failure = "fork failed";
        return false;
    }
    // The server writes its number to the pipe once it accepts connections; a server that
    // cannot start closes the pipe without a word.
    pollfd wait{ready[0], POLLIN, 0};
    char buffer[16] = {};
    const bool announced =
        poll(&wait, 1, kReadyTimeoutMs) == 1 && read(ready[0], buffer, sizeof buffer - 1) > 0;
    close(ready[0]);
    if (!announced || !accepts(name)) {
        int status = 0;
        kill(pid, SIGTERM);
        if (!reap(pid, 2000, status)) {
            kill(pid, SIGKILL);
            reap(pid, 2000, status);
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
            failure = "no Xvfb program (install xvfb, tools/deps.sh)";
        return false;
    }
    server.pid = pid;
    server.name = name;
    return true;
}

void XvfbServer::stop() {
    stop(mainServer);
    stop(serverWithoutShm);
}

void XvfbServer::stop(Server& server) {
    if (server.pid <= 0) return;
    int status = 0;
    kill(server.pid, SIGTERM);
    if (!reap(server.pid, 3000, status)) {
        kill(server.pid, SIGKILL);
        reap(server.pid, 3000, status);
    }
    server.pid = 0;
    server.name.clear();
}
