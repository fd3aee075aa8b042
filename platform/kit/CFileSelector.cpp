/*
 * Runs one file dialog for a request: the command and return buffer are checked, the fields are
 * translated for the dialog service, and the result is reduced to 1 or 0, with an empty path in a
 * usable buffer unless a file was chosen.
 */
#include "platform/kit/CFileSelector.h"

#include <cstring>
#include <initializer_list>

namespace {

// The first type's extension, when it is a NUL-terminated text within its field.
const char* requestExtension(const VstFileSelect& request) {
    if (request.nbFileTypes < 1 || !request.fileTypes) return nullptr;
    const VstFileType& type = request.fileTypes[0];
    for (const char* field : {type.unixType, type.dosType}) {
        // A field that is empty or has no NUL in its eight bytes is passed over, so the DOS type
        // is the fallback. The result points into the request's own record.
        const std::size_t length = strnlen(field, sizeof type.unixType);
        if (length > 0 && length < sizeof type.unixType) return field;
    }
    return nullptr;
}

} // namespace

std::int32_t CFileSelector::run(VstFileSelect* request) {
    // Set first, so an early return does not leave the previous run's outcome.
    outcome = os::FileDialogOutcome::failed;
    if (!request || !request->returnPath || request->sizeReturnPath <= 0) return 0;
    request->nbReturnPath = 0;
    if (request->command != kVstFileLoad && request->command != kVstFileSave) {
        request->returnPath[0] = '\0';
        return 0;
    }
    // The title is a fixed field that a caller may have filled to the brim.
    char title[sizeof request->title];
    std::memcpy(title, request->title, sizeof title);
    title[sizeof title - 1] = '\0';

    os::FileDialogRequest dialog;
    dialog.mode =
        request->command == kVstFileSave ? os::FileDialogMode::save : os::FileDialogMode::load;
    dialog.title = title;
    dialog.initialPath = request->initialPath;
    dialog.extension = requestExtension(*request);
    dialog.ownerWindow = window;
    outcome = os::fileDialogService().show(dialog, request->returnPath,
                                           static_cast<std::size_t>(request->sizeReturnPath));
    if (outcome != os::FileDialogOutcome::chosen) {
        request->returnPath[0] = '\0';
        return 0;
    }
    request->nbReturnPath = 1;
    return 1;
}
