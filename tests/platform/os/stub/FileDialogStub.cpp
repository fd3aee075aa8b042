// A stand-in for a dialog program (zenity, kdialog) in the file-dialog tests, put on PATH under
// their names. It appends its arguments to $SOLVANTA_STUB_LOG (each one followed by a zero byte,
// one line per run), prints $SOLVANTA_STUB_ANSWER (or $SOLVANTA_STUB_ANSWER_BYTES times "a")
// and a line break, and exits with $SOLVANTA_STUB_EXIT (0 without it). With $SOLVANTA_STUB_FDS it
// first writes there the numbers of its open file descriptors above 2, one a line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (const char* fds = std::getenv("SOLVANTA_STUB_FDS")) {
        std::vector<std::string> open;
        if (DIR* dir = opendir("/proc/self/fd")) {
            const int own = dirfd(dir);
            while (const dirent* entry = readdir(dir)) {
                const int fd = std::atoi(entry->d_name);
                if (entry->d_name[0] != '.' && fd > 2 && fd != own) open.push_back(entry->d_name);
            }
            closedir(dir);
        }
        if (std::FILE* file = std::fopen(fds, "wb")) {
            for (const std::string& fd : open) std::fprintf(file, "%s\n", fd.c_str());
            std::fclose(file);
        }
    }
    if (const char* log = std::getenv("SOLVANTA_STUB_LOG")) {
        if (std::FILE* file = std::fopen(log, "ab")) {
            for (int i = 0; i < argc; ++i) std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, file);
            std::fputc('\n', file);
            std::fclose(file);
        }
    }
    if (const char* bytes = std::getenv("SOLVANTA_STUB_ANSWER_BYTES")) {
        const long count = std::strtol(bytes, nullptr, 10);
        for (long i = 0; i < count; ++i) std::fputc('a', stdout);
        std::fputc('\n', stdout);
    } else if (const char* answer = std::getenv("SOLVANTA_STUB_ANSWER")) {
        std::printf("%s\n", answer);
    }
    const char* code = std::getenv("SOLVANTA_STUB_EXIT");
    return code ? std::atoi(code) : 0;
}
