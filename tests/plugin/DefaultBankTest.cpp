/*
 * Tests which bank file a new plug loads when it is constructed, and which path it reports for
 * saving the default bank. The fixture makes two valid banks that differ in the name of their
 * first program, so that name tells which file was read. Files and the "Path" value must be in
 * place before a ProbePlug is constructed, because the tests look at the result right after
 * construction. The last test passes bytes to loadBank directly instead.
 */
#include "platform/os/RegistryKey.h"
#include "platform/os/UserPaths.h"
#include "tests/plugin/PlugTestSupport.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class DefaultBank : public PlugEnvironment {
protected:
    DefaultBank() {
        os::createDirectories(bankFolder().c_str(), 0755);
        defaultBank = bankText("From Default");
        factoryBank = bankText("From Factory");
    }

    // The bank-form chunk of an instance whose first program carries name.
    static std::string bankText(const char* name) {
        // The chunk is copied while source is still alive, so the returned string does not depend
        // on the plug's memory. The explicit size keeps the closing zero byte, which loadBank
        // requires.
        ProbePlug source;
        source.setProgramName(name);
        void* data = nullptr;
        const std::int32_t size = source.getChunk(&data, false);
        return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
    }
    std::string defaultPath() const { return bankFolder() + "/Default Bank.slb"; }
    std::string factoryPath() const { return bankFolder() + "/Factory Bank.slb"; }
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    void setPathValue(const std::string& folder) {
        os::RegistryKey key;
        ASSERT_EQ(key.create(GlobalPrefs::kKeyPath), os::Status::ok);
        ASSERT_EQ(key.setValue("Path", folder.c_str()), os::Status::ok);
    }
    static std::string firstProgramName(Plug& plug) {
        char name[ProgramEntry::kNameSize] = {};
        plug.getProgramNameIndexed(0, 0, name);
        return name;
    }

    std::string defaultBank;
    std::string factoryBank;
};

} // namespace

TEST_F(DefaultBank, DefaultBankWinsOverTheFactoryBank) {
    writeFile(defaultPath(), defaultBank);
    writeFile(factoryPath(), factoryBank);
    ProbePlug plug;
    EXPECT_EQ(firstProgramName(plug), "From Default");
    EXPECT_EQ(std::string(plug.getDefaultBankPath()), defaultPath());
}

// Each way the default bank can be unusable falls back to the factory bank, and the path to
// save the default bank still names the default bank.
TEST_F(DefaultBank, UnusableDefaultBankFallsBackToTheFactoryBank) {
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    // Opening a pipe that has no writer blocks a plain read, so that case would hang rather than
    // fail if the loader opened it that way.
    const Case cases[] = {
        {"missing", [] {}},
        {"a folder of that name", [this] { ASSERT_EQ(::mkdir(defaultPath().c_str(), 0755), 0); }},
        {"a pipe in its place", [this] { ASSERT_EQ(::mkfifo(defaultPath().c_str(), 0644), 0); }},
        {"empty", [this] { writeFile(defaultPath(), ""); }},
        {"cut short, without its zero byte",
         [this] { writeFile(defaultPath(), defaultBank.substr(0, defaultBank.size() / 2)); }},
        {"not a bank", [this] { writeFile(defaultPath(), std::string("\x89PNG\r\n\x1a\n", 8)); }},
        {"a JSON text that is no object", [this] { writeFile(defaultPath(), "[1, 2, 3]"); }},
        {"unreadable",
         [this] {
             // Written first, since mode 0 would stop an unprivileged process from writing it.
             writeFile(defaultPath(), defaultBank);
             ASSERT_EQ(::chmod(defaultPath().c_str(), 0), 0);
         }},
    };
    // The cases share one folder, so the previous leftover goes first: rmdir removes a folder,
    // unlink a file or pipe, and each merely fails on the other kind.
    for (const Case& c : cases) {
        ::rmdir(defaultPath().c_str());
        ::unlink(defaultPath().c_str());
        writeFile(factoryPath(), factoryBank);
        c.make();
        if (std::string(c.what) == "unreadable" && ::access(defaultPath().c_str(), R_OK) == 0)
            continue; // run as root: permissions do not keep the file from being read
        ProbePlug plug;
        EXPECT_EQ(firstProgramName(plug), "From Factory") << c.what;
        EXPECT_EQ(std::string(plug.getDefaultBankPath()), defaultPath()) << c.what;
    }
}

TEST_F(DefaultBank, AHugeFileIsRefusedWithoutAllocatingItsSize) {
    // The shift is done in off_t because 1 << 32 does not fit a 32-bit int; it gives 4,294,967,296
    // bytes.
    const int fd = ::open(defaultPath().c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t{1} << 32), 0) << "a sparse 4 GiB file, no disk used";
    ::close(fd);
    writeFile(factoryPath(), factoryBank);
    // Opened after the setup, so that the plug's construction is measured and the file writing is
    // not. The limit, 64 << 20, is 67,108,864 bytes, a 64th of the file's size.
    AllocationScope scope;
    ProbePlug plug;
    EXPECT_EQ(firstProgramName(plug), "From Factory");
    // The engine's largest convolver tables are a few MB; a file read whole would be 4 GiB.
    EXPECT_LT(scope.largestBytes(), std::size_t{64} << 20);
}

TEST_F(DefaultBank, WithoutAnyBankTheProgramsKeepTheirInitialValues) {
    // Both candidates exist but neither is usable: one holds no bank, the other is a folder.
    writeFile(defaultPath(), "garbage");
    ::mkdir(factoryPath().c_str(), 0755);
    ProbePlug plug;
    EXPECT_EQ(firstProgramName(plug), "None");
    // Compared exactly, so a failed load that had changed even one parameter would show.
    for (int id = 0; id < kNumParams; ++id)
        EXPECT_EQ(plug.getParameter(id), ParamDescTable[id].normalized) << id;
}

TEST_F(DefaultBank, ThePathValueNamesTheBankFolder) {
    const std::string folder = home.path("Banks");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    setPathValue(folder + "\n"); // a hand-edited value ends its line
    writeFile(folder + "/Factory Bank.slb", factoryBank);
    writeFile(defaultPath(), defaultBank); // the usual folder is not looked at
    {
        // This plug is gone before the default bank appears in the folder; the one constructed
        // afterwards must find it.
        ProbePlug plug;
        EXPECT_EQ(firstProgramName(plug), "From Factory");
        EXPECT_EQ(std::string(plug.getDefaultBankPath()), folder + "/Default Bank.slb");
    }
    writeFile(folder + "/Default Bank.slb", defaultBank);
    ProbePlug plug;
    EXPECT_EQ(firstProgramName(plug), "From Default");
}

TEST_F(DefaultBank, APathValueTooLongToReadMeansTheUsualFolder) {
    // With the slash this is 101 characters more than the buffer's size.
    setPathValue("/" + std::string(GlobalPrefs::kPathBufferBytes + 100, 'x'));
    writeFile(defaultPath(), defaultBank);
    ProbePlug plug;
    EXPECT_EQ(firstProgramName(plug), "From Default");
}

// With a buffer of N bytes the folder has N - 7 characters, which fits with its terminator. The 17
// characters of the bank name and its slash make N + 10, which does not.
TEST_F(DefaultBank, AFolderWithNoRoomForTheBankNameLoadsNothingAndOverflowsNothing) {
    // Fits the value buffer, but not with "/Default Bank.slb" behind it.
    setPathValue("/" + std::string(GlobalPrefs::kPathBufferBytes - 8, 'y'));
    // A valid bank in the usual folder shows that, unlike an unreadable value, this one does not
    // fall back there.
    writeFile(defaultPath(), defaultBank);
    ProbePlug plug;
    EXPECT_EQ(firstProgramName(plug), "None");
    EXPECT_STREQ(plug.getDefaultBankPath(), "");
}

TEST_F(DefaultBank, LoadBankRejectsBytesWithoutTheirZeroByte) {
    ProbePlug plug;
    const std::string text = bankText("Unterminated");
    // The same bytes are refused one short and accepted whole, so the missing zero byte is the
    // only cause. The refused call leaves the program name as it was.
    EXPECT_FALSE(plug.loadBank(text.data(), text.size() - 1));
    EXPECT_EQ(firstProgramName(plug), "None");
    EXPECT_TRUE(plug.loadBank(text.data(), text.size()));
    EXPECT_EQ(firstProgramName(plug), "Unterminated");
}
