#pragma once

#include "platform/os/FileDialog.h"

#include <cstdint>

// The VST 2.4 file-select request and file-type records, as the editor fills them.
struct VstFileType {
    char name[128];
    char macType[8];
    char dosType[8];
    char unixType[8];
    char mimeType1[128];
    char mimeType2[128];
};

enum VstFileSelectCommand : std::int32_t {
    kVstFileLoad = 0,
    kVstFileSave,
    kVstMultipleFilesLoad,
    kVstDirectorySelect,
};

enum VstFileSelectType : std::int32_t { kVstFileType = 0 };

struct VstFileSelect {
    std::int32_t command;     // VstFileSelectCommand
    std::int32_t type;        // VstFileSelectType
    std::int32_t macCreator;  // unused here
    std::int32_t nbFileTypes; // entries of fileTypes
    VstFileType* fileTypes;
    char title[1024];
    char* initialPath; // a folder (load) or a file name (save); may start with "~"
    char* returnPath;  // the caller's buffer of sizeReturnPath bytes for the chosen path
    std::int32_t sizeReturnPath;
    char** returnMultiplePaths; // unused: one file at a time
    std::int32_t nbReturnPath;  // 1 when a file was chosen
    std::intptr_t reserved;
    char future[116];
};

// The kit's file selector: shows the open or save dialog of a request through the file-dialog
// service (os::fileDialogService) and writes the chosen path into the request's own buffer,
// never past sizeReturnPath. Only single-file load and save are offered; the first file type's
// Unix type (else its DOS type) filters the files shown.
//
// Threads: the UI thread only; run returns when the dialog closes.
class CFileSelector {
public:
    // ownerWindow: the system window that owns the dialog (the frame's), or null.
    explicit CFileSelector(void* ownerWindow) : window(ownerWindow) {}

    // Non-zero when a file was chosen (its path in returnPath); 0 when the dialog was cancelled
    // or could not run, and for a request without a return buffer or of another command.
    std::int32_t run(VstFileSelect* request);
    // How the last run ended (cancelled before any run).
    os::FileDialogOutcome getOutcome() const { return outcome; }

private:
    void* window;
    os::FileDialogOutcome outcome = os::FileDialogOutcome::cancelled;
};
