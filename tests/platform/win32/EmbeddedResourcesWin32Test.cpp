/*
 * Checks the resources embedded in this program, first through the Windows resource functions and
 * then through the os lookup and list, against the source file on disk. The data carries one NUL
 * that the reported size leaves out, which lets it be parsed as a C string. Lookups return
 * pointers to list entries, so equal answers are compared by address.
 */
#include "platform/os/EmbeddedResources.h"
#include "platform/win32/ModuleHandle.h"
#include "plugin/ChunkJson.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cjson/cJSON.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string sourceFile(const char* name) {
    // Binary mode keeps line ends as they are; translating them would make the text shorter than
    // the resource. A file that cannot be opened gives an empty string.
    std::ifstream in(std::string(SOLVANTA_RESOURCE_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// The build links the resource script into every program that uses the library: this test
// program holds "defaults" in its own resource section, where FindResourceA finds it.
TEST(Win32Resources, TheDefaultsAreAModuleResourceOfTypeJsonInThisProgram) {
    // A null name asks for the program that started the process, here the test itself.
    const HMODULE self = GetModuleHandleA(nullptr);
    const HRSRC found = FindResourceA(self, "defaults", "json");
    ASSERT_NE(found, nullptr);
    const std::string file = sourceFile("defaults.json");
    ASSERT_FALSE(file.empty());
    // The resource is the file's text and one NUL, as a C string in the module.
    ASSERT_EQ(SizeofResource(self, found), file.size() + 1);
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(self, found)));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(bytes, file.size()), file);
    EXPECT_EQ(bytes[file.size()], 0);
    EXPECT_EQ(os::moduleHandle(), self) << "nothing handed over: the image holding the code";
}

TEST(Win32Resources, FindResourceAnswersWithTheBytesAndSizeWithoutTheNul) {
    const os::EmbeddedResource* resource = os::findResource("defaults", "json");
    ASSERT_NE(resource, nullptr);
    const std::string file = sourceFile("defaults.json");
    // Has to hold before the memcmp, which would otherwise read past the shorter of the two.
    ASSERT_EQ(resource->size, file.size());
    EXPECT_EQ(std::memcmp(resource->data, file.data(), file.size()), 0);
    EXPECT_EQ(resource->data[resource->size], 0);
    // -1 marks an entry known by name; the list test below picks its lookup by that sign.
    EXPECT_EQ(resource->number, -1);
    EXPECT_STRCASEEQ(resource->name, "defaults");
    EXPECT_STRCASEEQ(resource->type, "json");
    // Windows compares names and types without regard to case, and the answer is one entry.
    EXPECT_EQ(os::findResource("DEFAULTS", "Json"), resource);
    EXPECT_EQ(os::findResource("defaults", "xml"), nullptr);
    EXPECT_EQ(os::findResource("nothing", "json"), nullptr);
    EXPECT_EQ(os::findResource(nullptr, "json"), nullptr);
    EXPECT_EQ(os::findResource("defaults", nullptr), nullptr);
    EXPECT_EQ(os::findResource(128, "PNG"), nullptr) << "no numbered resource is built yet";
    EXPECT_EQ(os::findResource(-1, "json"), nullptr);
    // 0x10000 is one past the largest 16-bit number, 65535; cut to 16 bits it would turn into 0.
    EXPECT_EQ(os::findResource(0x10000, "json"), nullptr) << "Windows numbers are 16-bit";

    const JsonPtr parsed(cJSON_Parse(reinterpret_cast<const char*>(resource->data)));
    ASSERT_TRUE(cJSON_IsObject(parsed.get()));
    EXPECT_EQ(cJSON_GetArraySize(parsed.get()), 32);
}

TEST(Win32Resources, TheListHoldsEveryResourceOfTheFolderOnce) {
    ASSERT_GE(os::resourceCount(), 1u);
    int defaults = 0;
    for (std::size_t i = 0; i < os::resourceCount(); ++i) {
        const os::EmbeddedResource* entry = os::resourceAt(i);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->data[entry->size], 0) << entry->name;
        if (entry->number < 0)
            EXPECT_EQ(os::findResource(entry->name, entry->type), entry) << entry->name;
        else
            EXPECT_EQ(os::findResource(entry->number, entry->type), entry) << entry->name;
        if (_stricmp(entry->name, "defaults") == 0) ++defaults;
    }
    EXPECT_EQ(defaults, 1);
    // Valid indexes end at the count minus one, so the count itself is the first to answer null.
    EXPECT_EQ(os::resourceAt(os::resourceCount()), nullptr);
}
