#pragma once

#include <cstddef>

// The system's file dialog for opening or saving one file, as a replaceable service so that
// tests can script the answers.
//
// Linux: a dialog program found on PATH, "zenity", else "kdialog", started with posix_spawn
// and an argument array (never a shell), so no title or path can change what runs; its answer
// is one line on its standard output, read into the caller's buffer and never past it. An
// answer that does not fit is refused (the buffer keeps what fitted, cut and NUL-terminated):
// a cut path would name another file. Windows: GetOpenFileNameA / GetSaveFileNameA owned by the
// request's window.
//
// Threads: the UI thread only (the dialog is modal; the call returns when it closes). The
// installed service is a plain pointer, set by tests before any dialog runs.
namespace os {

enum class FileDialogMode { load, save };

struct FileDialogRequest {
    FileDialogMode mode = FileDialogMode::load;
    const char* title = nullptr; // null or "": the dialog's own title
    // The folder to start in (load) or the file name to offer (save); "~" at its start is the
    // home folder, and "~/Desktop" the home folder itself when it has no Desktop folder.
    const char* initialPath = nullptr;
    const char* extension = nullptr; // "slb": only such files are offered; null for any file
    // The window that owns the dialog: Windows its HWND, Linux the X window id (the dialog is
    // attached to it); null for none.
    void* ownerWindow = nullptr;
};

enum class FileDialogOutcome {
    chosen,    // the path is in the caller's buffer
    cancelled, // the user closed the dialog without choosing
    noProgram, // no dialog program is installed (Linux)
    failed,    // the dialog could not run, or its answer was empty or too long
};

class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    // Shows the dialog and waits for it to close. path (size bytes) receives the chosen path
    // with its NUL on chosen, and is a NUL-terminated text (possibly "") otherwise.
    virtual FileDialogOutcome show(const FileDialogRequest& request, char* path,
                                   std::size_t size) noexcept = 0;
};

// The service in use (never null): the one installed, else the system's dialog.
FileDialogService& fileDialogService();
// Installs a service (not owned); null puts the system's dialog back.
void setFileDialogService(FileDialogService* service);
// The system's dialog, whatever is installed.
FileDialogService& systemFileDialog();

// path with a leading "~" replaced by the home folder ($HOME on Linux, %USERPROFILE% on
// Windows) and a following "Desktop" part dropped when the home folder has none, into out
// (size bytes); other paths are copied unchanged. False (out "" when it has room) when the
// home folder is unknown or the result does not fit.
bool expandHomePath(const char* path, char* out, std::size_t size) noexcept;

} // namespace os
