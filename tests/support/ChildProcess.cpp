/*
 * Starts a program, waits for it and turns the way it ended into one number. The first argument is
 * the program itself and is also passed on as its argument zero. Windows takes one command line,
 * so the arguments are widened, quoted and joined there; elsewhere they go over as an array.
 */
#include "tests/support/ChildProcess.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#endif

#if defined(_WIN32)

namespace {

std::wstring widen(const std::string& text) {
    // A length of -1 makes the count include the terminating null: "abc" gives 4, and the resize
    // below cuts it back to 3. A failed conversion gives 0 and ends as an empty string.
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 1), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), n);
    wide.resize(wide.size() - 1);
    return wide;
}

// One argument in double quotes, its quotes and the backslashes before them escaped.
std::wstring quoted(const std::wstring& argument) {
    std::wstring out = L"\"";
    std::size_t slashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        // Backslashes are held back until the next character shows what they mean: one before a
        // quote becomes three, two for itself and one for the quote, while before anything else
        // they stay as they are.
        out.append(c == L'"' ? 2 * slashes + 1 : slashes, L'\\');
        slashes = 0;
        out += c;
    }
    // Trailing backslashes stand before the closing quote, so they are doubled; a single one would
    // escape that quote and run into the next argument.
    out.append(2 * slashes, L'\\');
    return out + L"\"";
}

} // namespace

int runChildProcess(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return -1;
    std::wstring commandLine;
    for (const std::string& a : arguments) {
        if (!commandLine.empty()) commandLine += L' ';
        commandLine += quoted(widen(a));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    const bool known = GetExitCodeProcess(process.hProcess, &code) != 0;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return known ? static_cast<int>(code) : -1;
}

#else

extern char** environ;

int runChildProcess(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return -1;
    // argv needs writable strings, and the copies must stay alive until the spawn has returned.
    std::vector<std::string> copies(arguments);
    std::vector<char*> argv;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so the first argument must be a path to the program.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    // A signal handled by the parent can interrupt the wait, which is then simply repeated.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

#endif
