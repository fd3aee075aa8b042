// The kit's file selector: how a VST 2.4 file-select request becomes a dialog request, and what
// comes back into the request's own buffer.
#include "platform/kit/CFileSelector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using os::FileDialogMode;
using os::FileDialogOutcome;

// Construction installs this object as the process-wide dialog service and destruction sets it
// back to none, so a test needs one alive before it runs a selector. Two at once would not nest:
// the first to go leaves null, not the other one.
class FakeDialog : public os::FileDialogService {
public:
    FakeDialog() { os::setFileDialogService(this); }
    ~FakeDialog() override { os::setFileDialogService(nullptr); }
    // A copy would not install itself, yet its destructor would still uninstall the original, so
    // copying is ruled out.
    FakeDialog(const FakeDialog&) = delete;
    FakeDialog& operator=(const FakeDialog&) = delete;

    FileDialogOutcome show(const os::FileDialogRequest& request, char* path,
                           std::size_t size) noexcept override {
        ++calls;
        mode = request.mode;
        // Building a std::string from a null pointer is undefined, and the marker also lets a test
        // tell a missing field from an empty one.
        title = request.title ? request.title : "(null)";
        initialPath = request.initialPath ? request.initialPath : "(null)";
        extension = request.extension ? request.extension : "(null)";
        owner = request.ownerWindow;
        bufferSize = size;
        // The answer is written whatever the outcome, so a test with a cancelled dialog finds an
        // empty path only if the selector clears it afterwards.
        std::snprintf(path, size, "%s", answer.c_str());
        return outcome;
    }

    FileDialogOutcome outcome = FileDialogOutcome::chosen;
    std::string answer = "/banks/a.slb";
    int calls = 0;
    FileDialogMode mode = FileDialogMode::load;
    std::string title;
    std::string initialPath;
    std::string extension;
    void* owner = nullptr;
    std::size_t bufferSize = 0;
};

// A complete one-type save request whose pointers lead into the object's own members. A copy would
// still point at the original's type and buffers, so each test builds its own and changes fields
// in place.
struct Request {
    Request() {
        std::strcpy(type.unixType, "slb");
        // Differs from the unix type so that a test can see which of the two became the extension.
        std::strcpy(type.dosType, "dos");
        select.command = kVstFileSave;
        select.nbFileTypes = 1;
        select.fileTypes = &type;
        std::strcpy(select.title, "Title");
        select.initialPath = start;
        select.returnPath = path;
        select.sizeReturnPath = sizeof path;
    }
    VstFileType type{};
    VstFileSelect select{};
    char start[32] = "~/Desktop";
    // Not empty at the start, so an empty path after a run shows that the selector cleared it.
    char path[64] = "stale";
};

} // namespace

TEST(FileSelector, ASaveRequestReachesTheDialogAndTheChosenPathItsBuffer) {
    FakeDialog dialog;
    Request r;
    int owner = 0;
    CFileSelector selector(&owner);
    EXPECT_EQ(selector.run(&r.select), 1);
    EXPECT_EQ(selector.getOutcome(), FileDialogOutcome::chosen);
    EXPECT_EQ(dialog.mode, FileDialogMode::save);
    EXPECT_EQ(dialog.title, "Title");
    EXPECT_EQ(dialog.initialPath, "~/Desktop");
    EXPECT_EQ(dialog.extension, "slb");
    EXPECT_EQ(dialog.owner, &owner);
    // The dialog is given the full buffer size, with nothing held back for the terminator.
    EXPECT_EQ(dialog.bufferSize, sizeof r.path);
    EXPECT_STREQ(r.path, "/banks/a.slb");
    EXPECT_EQ(r.select.nbReturnPath, 1);
}

TEST(FileSelector, RequestFieldsTable) {
    struct Case {
        const char* what;
        std::int32_t command;
        const char* unixType;
        const char* dosType;
        int typeCount;
        int calls;
        std::int32_t result;
        const char* extension;
        FileDialogMode mode;
    };
    // The unix type wins, the dos type is the fallback, and with neither usable the extension is
    // null. The eight-character row leaves its field without a terminator and has an empty dos
    // type, so it ends at null too. The last three commands are refused before a dialog is shown.
    const Case cases[] = {
        {"load", kVstFileLoad, "slb", "dos", 1, 1, 1, "slb", FileDialogMode::load},
        {"dos type when no unix type", kVstFileLoad, "", "dos", 1, 1, 1, "dos",
         FileDialogMode::load},
        {"no types", kVstFileSave, "slb", "dos", 0, 1, 1, "(null)", FileDialogMode::save},
        {"unix type filling its field", kVstFileSave, "12345678", "", 1, 1, 1, "(null)",
         FileDialogMode::save},
        {"several files", kVstMultipleFilesLoad, "slb", "", 1, 0, 0, "", FileDialogMode::load},
        {"folder", kVstDirectorySelect, "slb", "", 1, 0, 0, "", FileDialogMode::load},
        {"unknown command", 77, "slb", "", 1, 0, 0, "", FileDialogMode::load},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fake for each row starts the call count at zero.
        FakeDialog dialog;
        Request r;
        r.select.command = c.command;
        // Request has already put "slb" here. The field is zeroed and then filled by a bounded
        // memcpy, because strcpy would write the terminator of the eight-character type past its
        // end.
        std::memset(r.type.unixType, 0, sizeof r.type.unixType);
        std::memcpy(r.type.unixType, c.unixType,
                    std::min(std::strlen(c.unixType), sizeof r.type.unixType));
        std::strcpy(r.type.dosType, c.dosType);
        r.select.nbFileTypes = c.typeCount;
        CFileSelector selector(nullptr);
        EXPECT_EQ(selector.run(&r.select), c.result);
        EXPECT_EQ(dialog.calls, c.calls);
        // Without a call the fake holds only its defaults, so the row checks instead that the
        // refused request had its stale path emptied.
        if (c.calls) {
            EXPECT_EQ(dialog.extension, c.extension);
            EXPECT_EQ(dialog.mode, c.mode);
        } else {
            EXPECT_STREQ(r.path, "");
        }
    }
}

TEST(FileSelector, EveryOutcomeButChosenLeavesAnEmptyPathAndZero) {
    for (const FileDialogOutcome outcome :
         {FileDialogOutcome::cancelled, FileDialogOutcome::noProgram, FileDialogOutcome::failed}) {
        FakeDialog dialog;
        dialog.outcome = outcome;
        Request r;
        CFileSelector selector(nullptr);
        EXPECT_EQ(selector.run(&r.select), 0);
        // The return value is 0 for all three, so only getOutcome tells a cancel from a missing
        // program or a failure.
        EXPECT_EQ(selector.getOutcome(), outcome);
        EXPECT_STREQ(r.path, "");
        EXPECT_EQ(r.select.nbReturnPath, 0);
    }
}

TEST(FileSelector, AFullTitleFieldAndAMissingBufferAreSafe) {
    FakeDialog dialog;
    Request r;
    std::memset(r.select.title, 'T', sizeof r.select.title); // no NUL anywhere
    CFileSelector selector(nullptr);
    EXPECT_EQ(selector.run(&r.select), 1);
    // The title stops one character short of the field, which shows that the read is bounded by
    // the field size and not by a terminator.
    EXPECT_EQ(dialog.title, std::string(sizeof r.select.title - 1, 'T'));

    // No buffer, or none of any size: no dialog at all.
    r.select.returnPath = nullptr;
    EXPECT_EQ(selector.run(&r.select), 0);
    r.select.returnPath = r.path;
    r.select.sizeReturnPath = 0;
    EXPECT_EQ(selector.run(&r.select), 0);
    EXPECT_EQ(selector.run(nullptr), 0);
    // The one call is the first run's; the three refused requests after it added none.
    EXPECT_EQ(dialog.calls, 1);

    // A small buffer bounds the answer.
    r.select.sizeReturnPath = 5;
    // The guard bytes show where writing stops: with a size of 5, "/ban" and its terminator take
    // indexes 0 to 4, and index 5 must still hold G.
    std::memset(r.path, 'G', sizeof r.path);
    EXPECT_EQ(selector.run(&r.select), 1);
    EXPECT_EQ(dialog.bufferSize, 5u);
    EXPECT_STREQ(r.path, "/ban");
    EXPECT_EQ(r.path[5], 'G');
}
