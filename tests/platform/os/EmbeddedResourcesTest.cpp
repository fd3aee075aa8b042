/*
 * Checks the lookup of resources built into the program and the contents of the defaults resource.
 * Entries are found by name and type or by number and type, or walked by index, and come back as
 * pointers, null when there is no match. The defaults are compared byte for byte with a file in
 * the resource folder, then parsed and matched to a table of expected preferences in the same
 * order. Tests stop at a null entry before reading its fields.
 */
#include "platform/os/EmbeddedResources.h"

#include <gtest/gtest.h>

#include <cjson/cJSON.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using os::EmbeddedResource;

// The value is an index into the labels, so it must stay below their count: "Slider Labels" with
// value 1 starts as "Hover".
struct Preference {
    const char* name;
    int page;
    int value;
    std::vector<const char*> labels;
};

// The 32 user preferences in window order: page, default and option labels.
const Preference kPreferences[] = {
    {"MouseWheel Sensitivity", 0, 0, {"Broad", "Med", "Fine"}},
    {"Meter Type", 0, 0, {"Digital", "PPM", "VU", "BBC"}},
    {"Meter Scale", 0, 0, {"FS", "K-12", "K-14", "K-20"}},
    {"Meter Peak/Hold", 0, 0, {"5Sec", "Clicked", "Off"}},
    {"Clip threshold", 0, 0, {"0dB", "-0.1dB"}},
    {"Hide Mouse", 0, 0, {"Off", "On"}},
    {"Inverted Q", 0, 0, {"Off", "On"}},
    {"Slider Labels", 0, 1, {"Off", "Hover", "On"}},
    {"Graph Handles", 1, 0, {"Show", "Hide"}},
    {"Graph Filled Bands", 1, 0, {"Filled", "Outline"}},
    {"Graph Display", 1, 0, {"All", "Total", "Bands", "Off"}},
    {"Graph Readout", 1, 0, {"Off", "Analyser", "Graph", "Both"}},
    {"Graph Background", 1, 2, {"Off", "Dim", "Med", "Bright"}},
    {"Graph Scrollbar", 1, 1, {"Off", "On"}},
    {"FFT IR Len", 1, 1, {"2k", "8k", "32k", "128k"}},
    {"Analyser Hides EQ", 1, 0, {"No", "Yes"}},
    {"Analyser Signal", 2, 2, {"Pre", "Post", "Follow VU"}},
    {"Analyser Decay", 2, 2, {"Instant", "Fast", "Med", "Slow"}},
    {"Analyser Opacity", 2, 1, {"100%", "50%", "25%", "15%"}},
    {"Analyser Depth", 2, 0, {"96dB", "80dB", "64dB", "48dB"}},
    {"Analyser Tilt", 2, 0, {"0dB", "3dB", "4.5dB", "6dB"}},
    {"Analyser Smoothing", 2, 0, {"None", "Mild", "Med", "Heavy"}},
    {"Analyser Colour", 2, 0, {"White/Blue", "White/Red"}},
    {"Analyser Display", 2, 0, {"Filled", "Outlined", "Both"}},
    {"Number format", 3, 0, {"Precise", "Simple"}},
    {"FFT Update throttle", 3, 1, {"Mild", "Med", "Intensive"}},
    {"Frequency Labels", 3, 0, {"2,4,6,8", "1,2,5"}},
    {"AutoListen Gain", 3, 0, {"Correct", "+12dB", "0dB"}},
    {"AutoListen Q", 3, 0, {"Actual Q", "12"}},
    {"AutoListen Ignores Q", 3, 0, {"No", "Yes"}},
    {"Solo Mode", 3, 0, {"Select", "Mute"}},
    {"Show True Q", 3, 0, {"No", "Yes"}},
};
constexpr int kPreferenceCount = 32;
// Adding or dropping a row without changing the count stops the build.
static_assert(sizeof kPreferences / sizeof kPreferences[0] == kPreferenceCount);

// Frees the whole parsed tree, also when a fatal assertion leaves the test early. A failed parse
// gives null, for which unique_ptr does not call the deleter.
struct JsonDeleter {
    void operator()(cJSON* json) const { cJSON_Delete(json); }
};
using Json = std::unique_ptr<cJSON, JsonDeleter>;

const EmbeddedResource* defaultsResource() {
    return os::findResource("defaults", "json");
}

TEST(EmbeddedResources, DefaultsAreEmbeddedAsNulTerminatedText) {
    const EmbeddedResource* defaults = defaultsResource();
    ASSERT_NE(defaults, nullptr);
    EXPECT_STREQ(defaults->name, "defaults");
    EXPECT_STREQ(defaults->type, "json");
    EXPECT_EQ(defaults->number, -1);
    ASSERT_GT(defaults->size, 0u);
    // The NUL sits just after the counted bytes, so size does not include it.
    EXPECT_EQ(defaults->data[defaults->size], 0) << "text resources are C strings";
    // Equal lengths also rule out a NUL inside the text, which would cut it short for a parser
    // reading it as a C string.
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(defaults->data)), defaults->size);
}

TEST(EmbeddedResources, EmbeddedBytesEqualTheResourceFile) {
    const EmbeddedResource* defaults = defaultsResource();
    ASSERT_NE(defaults, nullptr);
    // Binary mode keeps line ends as stored; a text-mode read could change them on Windows and
    // make equal contents differ.
    std::ifstream in(std::string(SOLVANTA_RESOURCE_DIR) + "/defaults.json", std::ios::binary);
    ASSERT_TRUE(in) << "resource folder not found";
    std::ostringstream file;
    file << in.rdbuf();
    // The size is passed so that the comparison covers the whole resource instead of ending at the
    // first NUL.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(defaults->data), defaults->size),
              file.str());
}

TEST(EmbeddedResources, DefaultsHoldAllPreferencesWithTheirDefaultsPagesAndLabels) {
    const EmbeddedResource* defaults = defaultsResource();
    ASSERT_NE(defaults, nullptr);
    // The parser is given no length and relies on the terminator after the data.
    Json root(cJSON_Parse(reinterpret_cast<const char*>(defaults->data)));
    ASSERT_TRUE(root) << "does not parse as JSON near: " << cJSON_GetErrorPtr();
    ASSERT_TRUE(cJSON_IsObject(root.get()));
    ASSERT_EQ(cJSON_GetArraySize(root.get()), kPreferenceCount);
    // Following child and next visits the members in file order; a lookup by name would find them
    // wherever they stand and miss a swapped pair.
    const cJSON* entry = root->child;
    for (const Preference& expected : kPreferences) {
        ASSERT_NE(entry, nullptr);
        SCOPED_TRACE(expected.name);
        EXPECT_STREQ(entry->string, expected.name) << "resource order is the window's row order";
        ASSERT_TRUE(cJSON_IsObject(entry));
        const cJSON* value = cJSON_GetObjectItemCaseSensitive(entry, "value");
        const cJSON* page = cJSON_GetObjectItemCaseSensitive(entry, "page");
        const cJSON* labels = cJSON_GetObjectItemCaseSensitive(entry, "values");
        ASSERT_TRUE(cJSON_IsNumber(value));
        ASSERT_TRUE(cJSON_IsNumber(page));
        ASSERT_TRUE(cJSON_IsArray(labels));
        // valuedouble keeps fractions, so a stored 1.5 fails against 1, while valueint would be
        // cut to 1 and pass.
        EXPECT_EQ(value->valuedouble, expected.value) << "defaults are integers";
        EXPECT_EQ(page->valuedouble, expected.page);
        ASSERT_EQ(cJSON_GetArraySize(labels), static_cast<int>(expected.labels.size()));
        for (std::size_t j = 0; j < expected.labels.size(); ++j) {
            const cJSON* label = cJSON_GetArrayItem(labels, static_cast<int>(j));
            ASSERT_TRUE(cJSON_IsString(label));
            EXPECT_STREQ(label->valuestring, expected.labels[j]);
        }
        EXPECT_LT(value->valueint, cJSON_GetArraySize(labels)) << "default names a label";
        entry = entry->next;
    }
}

TEST(EmbeddedResources, NamesAndTypesCompareWithoutCase) {
    EXPECT_EQ(os::findResource("DEFAULTS", "JSON"), defaultsResource());
    EXPECT_EQ(os::findResource("Defaults", "Json"), defaultsResource());
}

TEST(EmbeddedResources, UnknownResourcesAreNull) {
    EXPECT_EQ(os::findResource("defaults", "xml"), nullptr);
    EXPECT_EQ(os::findResource("no such resource", "json"), nullptr);
    EXPECT_EQ(os::findResource("default", "json"), nullptr);
    EXPECT_EQ(os::findResource(99999, "PNG"), nullptr);
    // Named resources hold -1 as their number, so a plain search for -1 would hit them unless it
    // is ruled out.
    EXPECT_EQ(os::findResource(-1, "json"), nullptr) << "-1 marks named resources";
    EXPECT_EQ(os::findResource("#99999", "PNG"), nullptr);
    EXPECT_EQ(os::findResource("#", "PNG"), nullptr);
    // This number needs more than 32 bits; cut down to an int, it could turn into one that exists.
    EXPECT_EQ(os::findResource("#99999999999", "PNG"), nullptr);
    EXPECT_EQ(os::findResource(nullptr, "json"), nullptr);
    EXPECT_EQ(os::findResource("defaults", nullptr), nullptr);
    EXPECT_EQ(os::resourceAt(os::resourceCount()), nullptr);
}

// Whatever resources the folder holds: each is found again by its own name or number and type.
TEST(EmbeddedResources, EveryResourceIsFoundByItsNameOrNumber) {
    // With no resources the loop would run zero times and pass without checking anything.
    ASSERT_GE(os::resourceCount(), 1u);
    for (std::size_t i = 0; i < os::resourceCount(); ++i) {
        const EmbeddedResource* resource = os::resourceAt(i);
        ASSERT_NE(resource, nullptr);
        SCOPED_TRACE(resource->name);
        ASSERT_NE(resource->data, nullptr);
        // The trailing NUL is expected whatever the type, so PNG data has one too.
        EXPECT_EQ(resource->data[resource->size], 0);
        const std::string type = resource->type;
        EXPECT_TRUE(type == "json" || type == "xml" || type == "PNG") << type;
        if (resource->number >= 0) {
            // A resource numbered 7 would be found by 7 and by "#7", but not by the text in its
            // name field.
            EXPECT_EQ(os::findResource(resource->number, resource->type), resource);
            const std::string hashName = "#" + std::to_string(resource->number);
            EXPECT_EQ(os::findResource(hashName.c_str(), resource->type), resource);
            EXPECT_EQ(os::findResource(resource->name, resource->type), nullptr)
                << "a number is not a name";
        } else {
            EXPECT_EQ(os::findResource(resource->name, resource->type), resource);
        }
    }
}

} // namespace
