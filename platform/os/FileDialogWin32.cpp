// The Windows side of FileDialog.h: the common open and save dialogs (comdlg32).
#include "platform/os/FileDialog.h"

#include "platform/os/PathText.h"
#include "platform/os/UserPaths.h"

#include <windows.h>

#include <commdlg.h>

#include <cstdio>
#include <cstring>

namespace os {
namespace {

// "Files (*.ext)" NUL "*.ext" NUL NUL, or every file without an extension.
void buildFilter(const char* extension, char* filter, std::size_t size) {
    std::memset(filter, 0, size);
    if (!extension || !extension[0] || std::strlen(extension) > 16) {
        static constexpr char kAll[] = "All files\0*.*\0";
        std::memcpy(filter, kAll, sizeof kAll);
        return;
    }
    const int head = std::snprintf(filter, size, "Files (*.%s)", extension);
    if (head <= 0 || static_cast<std::size_t>(head) + 1 >= size) return;
    std::snprintf(filter + head + 1, size - static_cast<std::size_t>(head) - 1, "*.%s", extension);
}

// Splits the expanded start path into a folder to start in and a file name to offer.
void splitStart(FileDialogMode mode, const char* start, char* folder, std::size_t folderSize,
                char* path, std::size_t pathSize) {
    folder[0] = '\0';
    const DWORD attributes = GetFileAttributesA(start);
    const bool isFolder =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (mode == FileDialogMode::load || isFolder) {
        copyText(start, std::strlen(start), folder, folderSize);
        return;
    }
    const char* slash = std::strrchr(start, '\\');
    const char* forward = std::strrchr(start, '/');
    if (!slash || (forward && forward > slash)) slash = forward;
    if (!slash) {
        copyText(start, std::strlen(start), path, pathSize);
        return;
    }
    copyText(start, static_cast<std::size_t>(slash - start), folder, folderSize);
    copyText(slash + 1, std::strlen(slash + 1), path, pathSize);
}

class Win32FileDialog final : public FileDialogService {
public:
    FileDialogOutcome show(const FileDialogRequest& request, char* path,
                           std::size_t size) noexcept override {
        if (!path || size == 0) return FileDialogOutcome::failed;
        path[0] = '\0';
        // The dialog counts its buffer in a DWORD.
        const DWORD bufferSize = size > 0x7fffffff ? 0x7fffffff : static_cast<DWORD>(size);
        char start[kMaxPathBytes];
        if (!expandHomePath(request.initialPath ? request.initialPath : "", start, sizeof start))
            start[0] = '\0';
        char folder[kMaxPathBytes];
        splitStart(request.mode, start, folder, sizeof folder, path, size);
        char filter[64];
        buildFilter(request.extension, filter, sizeof filter);

        OPENFILENAMEA dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = static_cast<HWND>(request.ownerWindow);
        dialog.lpstrFilter = filter;
        dialog.nFilterIndex = 1;
        dialog.lpstrFile = path;
        dialog.nMaxFile = bufferSize;
        dialog.lpstrInitialDir = folder[0] ? folder : nullptr;
        dialog.lpstrTitle = request.title && request.title[0] ? request.title : nullptr;
        dialog.lpstrDefExt =
            request.extension && request.extension[0] ? request.extension : nullptr;
        dialog.Flags = OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
        const bool save = request.mode == FileDialogMode::save;
        dialog.Flags |= save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST;
        const BOOL chosen = save ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog);
        if (chosen && path[0]) return FileDialogOutcome::chosen;
        const DWORD error = CommDlgExtendedError();
        path[0] = '\0';
        return error == 0 ? FileDialogOutcome::cancelled : FileDialogOutcome::failed;
    }
};

} // namespace

FileDialogService& systemFileDialog() {
    static Win32FileDialog dialog;
    return dialog;
}

} // namespace os
