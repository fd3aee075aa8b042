/*
 * Stores, reads and refuses string values through RegistryKey in the real registry of the current
 * user. Each test works below the path of its own TestKey, which only makes up the name: the key
 * exists once create() or writeRaw() has run. Values written by setValue, or raw by writeRaw, come
 * back through queryValue as a status, a terminated buffer and a byte count that includes the NUL.
 * TestKey is declared before any RegistryKey, so handles close before the key is deleted.
 */
#include "platform/os/RegistryKey.h"
#include "tests/platform/win32/Win32TestSupport.h"

#include <gtest/gtest.h>

#include <string>

using os::KeyAccess;
using os::RegistryKey;
using os::Status;

TEST(Win32RegistryKey, ValuesRoundTripThroughTheRegistryAsStringsWithTheirTerminator) {
    TestKey test;
    RegistryKey key;
    ASSERT_EQ(key.open(test.path(), KeyAccess::query), Status::notFound) << "not created yet";
    ASSERT_EQ(key.create(test.path()), Status::ok);
    ASSERT_EQ(key.setValue("globals", "{\"Meter Type\":2}"), Status::ok);
    ASSERT_EQ(key.setValue("empty", ""), Status::ok);
    // Closed so that the open below gets a handle with query access only, which the last check of
    // this test relies on.
    key.close();

    // Another program sees a REG_SZ of the text and its NUL.
    DWORD type = 0;
    DWORD size = 0;
    // A null data pointer asks for type and size alone. RRF_RT_ANY accepts every type, so the
    // check for REG_SZ below isn't already decided by the call.
    ASSERT_EQ(
        RegGetValueA(HKEY_CURRENT_USER, test.path(), "globals", RRF_RT_ANY, &type, nullptr, &size),
        ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // sizeof a literal counts its NUL: 16 characters make 17 bytes.
    EXPECT_EQ(size, sizeof "{\"Meter Type\":2}");

    ASSERT_EQ(key.open(test.path(), KeyAccess::query), Status::ok);
    char buffer[64];
    std::size_t bytesRead = 0;
    ASSERT_EQ(key.queryValue("globals", buffer, sizeof buffer, &bytesRead), Status::ok);
    EXPECT_STREQ(buffer, "{\"Meter Type\":2}");
    EXPECT_EQ(bytesRead, sizeof "{\"Meter Type\":2}");
    ASSERT_EQ(key.queryValue("empty", buffer, sizeof buffer, &bytesRead), Status::ok);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(bytesRead, 1u) << "an empty value reads as its terminator alone";
    EXPECT_EQ(key.queryValue("missing", buffer, sizeof buffer, &bytesRead), Status::notFound);
    // The count was 1 from the query before, so 0 shows that a failed query resets it.
    EXPECT_EQ(bytesRead, 0u);
    EXPECT_EQ(key.setValue("globals", "x"), Status::accessDenied) << "opened for query only";
}

// The length is checked against the caller's buffer: a text and its NUL that need one byte more
// than the buffer holds are refused whole, never cut short or left unterminated.
TEST(Win32RegistryKey, AValueLongerThanTheBufferIsRefusedWithNothingRead) {
    TestKey test;
    RegistryKey key;
    ASSERT_EQ(key.create(test.path()), Status::ok);
    const std::string fits(15, 'a'); // 15 characters and the NUL: exactly 16 bytes
    // 16 characters and the NUL need 17 bytes, one more than the buffer below.
    const std::string over(16, 'b');
    ASSERT_EQ(key.setValue("fits", fits.c_str()), Status::ok);
    ASSERT_EQ(key.setValue("over", over.c_str()), Status::ok);
    // Stored without a terminator by another program: 16 bytes that leave no room for one.
    ASSERT_TRUE(test.writeRaw("bare", REG_SZ, over.data(), 16));
    // Without a terminator but with room for one: read, and terminated here.
    ASSERT_TRUE(test.writeRaw("short", REG_SZ, "abc", 3));

    char buffer[16];
    // Starts at a value no query here returns, so the 16 below must have been written by the call.
    std::size_t bytesRead = 99;
    ASSERT_EQ(key.queryValue("fits", buffer, sizeof buffer, &bytesRead), Status::ok);
    EXPECT_EQ(std::string(buffer), fits);
    EXPECT_EQ(bytesRead, 16u);
    for (const char* name : {"over", "bare"}) {
        // Spoils the buffer before each query; otherwise the empty text left by "over" would make
        // the check for "bare" pass by itself.
        buffer[0] = 'x';
        EXPECT_EQ(key.queryValue(name, buffer, sizeof buffer, &bytesRead), Status::tooLarge)
            << name;
        EXPECT_STREQ(buffer, "") << name;
        EXPECT_EQ(bytesRead, 0u) << name;
    }
    ASSERT_EQ(key.queryValue("short", buffer, sizeof buffer, &bytesRead), Status::ok);
    EXPECT_STREQ(buffer, "abc");
    // Three stored bytes and the NUL added on reading.
    EXPECT_EQ(bytesRead, 4u);
}

TEST(Win32RegistryKey, AValueOfAnotherTypeIsNoText) {
    TestKey test;
    const DWORD number = 0x41414141; // would read as "AAAA" if taken for text
    // writeRaw creates the key too, so the open below succeeds without a create().
    ASSERT_TRUE(test.writeRaw("globals", REG_DWORD, &number, sizeof number));
    RegistryKey key;
    ASSERT_EQ(key.open(test.path(), KeyAccess::query), Status::ok);
    char buffer[32];
    std::size_t bytesRead = 0;
    EXPECT_EQ(key.queryValue("globals", buffer, sizeof buffer, &bytesRead), Status::wrongType);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(bytesRead, 0u);
}

TEST(Win32RegistryKey, UnsafeNamesAndBadArgumentsAreRefusedBeforeTheRegistryIsAsked) {
    TestKey test;
    RegistryKey key;
    EXPECT_EQ(key.create(""), Status::invalidName);
    EXPECT_EQ(key.create("\\SOFTWARE\\Quembrix"), Status::invalidName);
    // A refused path leaves no handle behind.
    EXPECT_FALSE(key.isOpen());
    ASSERT_EQ(key.create(test.path()), Status::ok);
    char buffer[8];
    // The key is open and valid by now, so each refusal comes from the name: empty, starting with
    // a dot, or holding a separator, a colon or a control character.
    for (const char* name : {"", "..", ".hidden", "a\\b", "a/b", "a:b", "a\tb"}) {
        EXPECT_EQ(key.setValue(name, "x"), Status::invalidName) << name;
        EXPECT_EQ(key.queryValue(name, buffer, sizeof buffer), Status::invalidName) << name;
    }
    EXPECT_EQ(key.setValue("globals", nullptr), Status::invalidArgument);
    EXPECT_EQ(key.queryValue("globals", nullptr, 8), Status::invalidArgument);
    // A size of 0 leaves no room even for the terminator.
    EXPECT_EQ(key.queryValue("globals", buffer, 0), Status::invalidArgument);
}

TEST(Win32RegistryKey, AMovedKeyKeepsItsHandleAndTheSourceIsClosed) {
    TestKey test;
    RegistryKey first;
    ASSERT_EQ(first.create(test.path()), Status::ok);
    // Exactly one object may own the handle after a move; with two owners, both would close it.
    RegistryKey second(std::move(first));
    EXPECT_FALSE(first.isOpen());
    ASSERT_TRUE(second.isOpen());
    EXPECT_EQ(second.setValue("Path", "D:\\Banks"), Status::ok);
    RegistryKey third;
    third = std::move(second);
    char buffer[32];
    // The handle has passed through two moves and still reads what was written through second, so
    // create() grants both query and set access.
    ASSERT_EQ(third.queryValue("Path", buffer, sizeof buffer), Status::ok);
    EXPECT_STREQ(buffer, "D:\\Banks");
}
