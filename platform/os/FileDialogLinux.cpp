#include "platform/os/FileDialog.h"

#include "platform/os/UserPaths.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace os {
namespace {

enum class Program { zenity, kdialog };

// An executable regular file of that name in an absolute folder of PATH. Empty and relative
// entries (the current folder) are skipped: a dialog program must not come from wherever the
// host happens to run.
bool findOnPath(const char* name, std::string& found) {
    const char* path = std::getenv("PATH");
    std::string list = path && path[0] ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        const std::string folder = list.substr(start, end - start);
        start = end + 1;
        if (folder.empty() || folder[0] != '/') continue;
        std::string candidate = folder + "/" + name;
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0) {
            found = std::move(candidate);
            return true;
        }
    }
    return false;
}

// The owner is the X window the editor lives in: the dialog stays above the host and modal to it.
std::string attachArgument(const FileDialogRequest& request) {
    char text[40];
    std::snprintf(
        text, sizeof text, "--attach=0x%lx",
        static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(request.ownerWindow)));
    return text;
}

std::vector<std::string> zenityArguments(const FileDialogRequest& request, const char* start) {
    std::vector<std::string> args = {"zenity", "--file-selection"};
    if (request.ownerWindow) {
        args.push_back(attachArgument(request));
        args.emplace_back("--modal");
    }
    if (request.mode == FileDialogMode::save) {
        args.emplace_back("--save");
        args.emplace_back("--confirm-overwrite");
    }
    if (request.title && request.title[0]) args.push_back(std::string("--title=") + request.title);
    if (start[0]) {
        // A folder to start in is named with its separator, or zenity offers it as a file name.
        std::string name = start;
        struct stat info {};
        if (request.mode == FileDialogMode::load && name.back() != '/' &&
            ::stat(start, &info) == 0 && S_ISDIR(info.st_mode))
            name += '/';
        args.push_back("--filename=" + name);
    }
    if (request.extension && request.extension[0])
        args.push_back(std::string("--file-filter=*.") + request.extension);
    return args;
}

std::vector<std::string> kdialogArguments(const FileDialogRequest& request, const char* start) {
    std::vector<std::string> args = {"kdialog"};
    if (request.ownerWindow) args.push_back(attachArgument(request));
    if (request.title && request.title[0]) args.push_back(std::string("--title=") + request.title);
    args.emplace_back(request.mode == FileDialogMode::save ? "--getsavefilename"
                                                           : "--getopenfilename");
    args.emplace_back(start[0] ? start : ".");
    if (request.extension && request.extension[0])
        args.push_back(std::string("*.") + request.extension);
    return args;
}

// Reads the first line of fd into path (size bytes, NUL-terminated), then drains the rest so
// that the child never blocks on a full pipe. False when the line did not fit.
bool readFirstLine(int fd, char* path, std::size_t size) {
    std::size_t used = 0;
    bool lineDone = false;
    bool fits = true;
    char chunk[512];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        for (ssize_t i = 0; i < got && !lineDone; ++i) {
            if (chunk[i] == '\n') {
                lineDone = true;
            } else if (used + 1 < size) {
                path[used++] = chunk[i];
            } else {
                fits = false;
            }
        }
    }
    path[used] = '\0';
    return fits;
}

// Runs the program with args; its standard input and error are /dev/null. The exit status is
// -1 when it could not be started or did not end normally.
int runDialog(const std::string& program, const std::vector<std::string>& args, char* path,
              std::size_t size, bool& fits) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // The host's own files (sockets, devices, its other pipes) stay with the host.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    // The dialog starts with no signal blocked or ignored, whatever the host's thread has.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return -1;
    }
    fits = readFirstLine(pipeFds[0], path, size);
    ::close(pipeFds[0]);
    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // A host that ignores SIGCHLD has its children reaped for it: the answer alone counts.
    if (waited < 0) return errno == ECHILD && path[0] ? 0 : -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class LinuxFileDialog final : public FileDialogService {
public:
    FileDialogOutcome show(const FileDialogRequest& request, char* path,
                           std::size_t size) noexcept override {
        if (!path || size == 0) return FileDialogOutcome::failed;
        path[0] = '\0';
        try {
            std::string program;
            Program kind = Program::zenity;
            if (!findOnPath("zenity", program)) {
                if (!findOnPath("kdialog", program)) return FileDialogOutcome::noProgram;
                kind = Program::kdialog;
            }
            char start[kMaxPathBytes];
            if (!expandHomePath(request.initialPath ? request.initialPath : "", start,
                                sizeof start))
                start[0] = '\0';
            const std::vector<std::string> args = kind == Program::zenity
                                                      ? zenityArguments(request, start)
                                                      : kdialogArguments(request, start);
            bool fits = true;
            const int status = runDialog(program, args, path, size, fits);
            if (status == 0 && fits && path[0]) return FileDialogOutcome::chosen;
            if (status == 1 && fits) {
                path[0] = '\0';
                return FileDialogOutcome::cancelled;
            }
            if (fits) path[0] = '\0';
            return FileDialogOutcome::failed;
        } catch (...) {
            path[0] = '\0';
            return FileDialogOutcome::failed;
        }
    }
};

} // namespace

FileDialogService& systemFileDialog() {
    static LinuxFileDialog dialog;
    return dialog;
}

} // namespace os
