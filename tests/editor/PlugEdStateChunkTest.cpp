// The editor's "settings" object in the state chunk: what each form writes, in order, and how a
// chunk's members (valid, out of range or of another type) reach the editor and the plug-in.
#include "plugin/ChunkJson.h"
#include "plugin/ParamIds.h"
#include "tests/editor/PlugEdStateSupport.h"

#include <gtest/gtest.h>

#include <cjson/cJSON.h>

#include <string>
#include <vector>

using namespace plugedtest;

namespace {

// The member names of the chunk's "settings", in order, and the text of each value.
std::vector<std::string> settingsOf(const std::string& chunk) {
    std::vector<std::string> members;
    // The chunk may carry its closing zero byte inside the string. Parsing from c_str() stops at
    // that byte, so both forms read the same.
    const JsonPtr root(cJSON_Parse(chunk.c_str()));
    const cJSON* settings = ChunkJson::objectMember(root.get(), "settings");
    for (const cJSON* m = settings ? settings->child : nullptr; m; m = m->next) {
        // Values are compared as their JSON text, so the number 3 gives "currentAB=3" while a
        // string would keep its quotes. The printed buffer belongs to the caller, hence the
        // cJSON_free once it is copied.
        char* value = cJSON_PrintUnformatted(m);
        members.push_back(std::string(m->string) + "=" + value);
        cJSON_free(value);
    }
    return members;
}

int editorHeight(PlugEd& editor) {
    // Stays null if the editor gives no rectangle; the result is then -1, which no expected size
    // matches.
    ERect* r = nullptr;
    editor.getRect(&r);
    return r ? r->bottom - r->top : -1;
}

int editorWidth(PlugEd& editor) {
    ERect* r = nullptr;
    editor.getRect(&r);
    return r ? r->right - r->left : -1;
}

// The menu was set at least once, and only to value.
bool showsOnly(const std::vector<float>& values, float value) {
    // A menu that was never sent a value counts as a failure, since the loop below would pass on
    // an empty list.
    if (values.empty()) return false;
    for (const float v : values)
        if (v != value) return false;
    return true;
}

// A bank of the fresh instance with its "settings" replaced by the given members.
std::string bankWithSettings(Plug& plug, const std::string& members) {
    const std::string chunk = chunkOf(plug);
    JsonPtr root(cJSON_Parse(chunk.c_str()));
    // Adding a member does not replace one of the same name, and the loader takes the first match,
    // so the old "settings" has to go first.
    cJSON_DeleteItemFromObjectCaseSensitive(root.get(), "settings");
    // The members must be valid JSON without the outer braces; an empty string gives an empty
    // object.
    cJSON* settings = cJSON_Parse(("{" + members + "}").c_str());
    // The root owns the new object from here on and frees it, so it gets no JsonPtr of its own.
    cJSON_AddItemToObject(root.get(), "settings", settings);
    char* text = cJSON_Print(root.get());
    std::string result = text;
    cJSON_free(text);
    return result;
}

} // namespace

TEST(PlugEdSettings, TheBankFormWritesFiveMembersInOrderAndTheyRoundTrip) {
    EditorPlug from(&StateEd::create);
    StateEd& source = editorOf(from);
    from.plug->setProgram(5);
    from.plug->recallCompareSlot(3);
    source.requestPage(2);
    source.setAnalyser(true);
    source.setMeterPre(true);
    const std::string bank = chunkOf(*from.plug);
    const std::vector<std::string> expected = {"currentAB=3", "currentPreset=5", "currentPage=2",
                                               "analyserState=true", "prePost=true"};
    EXPECT_EQ(settingsOf(bank), expected);

    EditorPlug to(&StateEd::create);
    StateEd& target = editorOf(to);
    // Drops what was sent while the editor was set up, so the counts below cover the load alone.
    target.sent.clear();
    // The bank string includes the zero byte, and loadChunk passes one more. For 100 characters of
    // JSON, bank.size() is 101, the size passed is 102 and the expected return is 100, the text
    // alone.
    EXPECT_EQ(loadChunk(*to.plug, bank, false), static_cast<std::int32_t>(bank.size() - 1));
    EXPECT_EQ(to.plug->getProgram(), 5);
    EXPECT_EQ(to.plug->getCompareSlot(), 3);
    EXPECT_EQ(target.getRequestedPage(), 2);
    // The height depends on the page: 630 for page 0, 472 for page 1 and 329 for page 2, so this
    // shows that the page change reached the editor's size.
    EXPECT_EQ(editorHeight(target), 329);
    EXPECT_TRUE(target.isAnalyserOn());
    EXPECT_TRUE(target.isMeterPre());
    EXPECT_TRUE(showsOnly(target.valuesSent(kGUIPresetMenu), 5));
    EXPECT_TRUE(showsOnly(target.valuesSent(kGUIABMenu), 3));
    EXPECT_EQ(target.sentCount(kGUIAnalyser), 1);
    EXPECT_EQ(target.sentCount(kGUIMeterPrePost), 1);
    // The same chunk comes back out.
    EXPECT_EQ(chunkOf(*to.plug), bank);
}

TEST(PlugEdSettings, ThePresetFormNeitherWritesNorReadsTheProgramAndSlot) {
    EditorPlug fixture(&StateEd::create);
    StateEd& ed = editorOf(fixture);
    fixture.plug->setProgram(4);
    ed.requestPage(1);
    const std::vector<std::string> expected = {"currentPage=1", "analyserState=false",
                                               "prePost=false"};
    EXPECT_EQ(settingsOf(chunkOf(*fixture.plug, true)), expected);

    ed.sent.clear();
    // All five members are present and in range, so the program and slot can only be ignored
    // because the load uses the preset form.
    loadChunk(*fixture.plug,
              R"({"parameters": {}, "settings": {"currentAB": 6, "currentPreset": 9,
                  "currentPage": 2, "analyserState": true, "prePost": true}, "has48": "yes"})",
              true);
    EXPECT_EQ(fixture.plug->getProgram(), 4);
    EXPECT_EQ(fixture.plug->getCompareSlot(), 0);
    // The program applied shows in its menu; the chunk's program and slot never do.
    EXPECT_TRUE(showsOnly(ed.valuesSent(kGUIPresetMenu), 4));
    EXPECT_EQ(ed.sentCount(kGUIABMenu), 0);
    EXPECT_EQ(ed.getRequestedPage(), 2);
    EXPECT_TRUE(ed.isAnalyserOn());
    EXPECT_TRUE(ed.isMeterPre());
}

TEST(PlugEdSettings, OutOfRangeProgramSlotAndPageChangeNothing) {
    struct Case {
        const char* members;
    };
    // Covers values too high, negative values, and other JSON types. The strings hold numbers that
    // would be in range, so converting them would show up as a change.
    const Case cases[] = {
        {R"("currentPreset": 99, "currentAB": 99, "currentPage": 3)"},
        {R"("currentPreset": -1, "currentAB": -1, "currentPage": -1)"},
        {R"("currentPreset": "3", "currentAB": "2", "currentPage": "1")"},
        {R"("currentPreset": 20, "currentAB": 8, "currentPage": 1e9)"},
        {R"("currentPreset": null, "currentAB": true, "currentPage": [1])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        EditorPlug fixture(&StateEd::create);
        StateEd& ed = editorOf(fixture);
        // Program 2 and slot 1 are neither zero nor a value from the table's numbers, so both a
        // reset and a clamp to the nearest limit would be noticed.
        fixture.plug->setProgram(2);
        fixture.plug->recallCompareSlot(1);
        const std::string bank = bankWithSettings(*fixture.plug, c.members);
        ed.sent.clear();
        loadChunk(*fixture.plug, bank, false);
        EXPECT_EQ(fixture.plug->getProgram(), 2);
        EXPECT_EQ(fixture.plug->getCompareSlot(), 1);
        // The menus show the program and slot that stay current, never the chunk's values.
        for (const float v : ed.valuesSent(kGUIPresetMenu)) EXPECT_EQ(v, 2.0f);
        // Unlike showsOnly, these loops also accept a menu that was sent nothing.
        for (const float v : ed.valuesSent(kGUIABMenu)) EXPECT_EQ(v, 1.0f);
        EXPECT_EQ(ed.getRequestedPage(), 0);
        EXPECT_EQ(editorHeight(ed), 630);
    }
}

TEST(PlugEdSettings, OnlyFalseSwitchesTheAnalyserAndMeterSourceOff) {
    struct Case {
        const char* value;
        bool on;
    };
    // The test is for the JSON literal false, not for a falsy value: 0, null and the string
    // "false" all switch on.
    const Case cases[] = {{"false", false},    {"true", true}, {"0", true}, {"1", true},
                          {"\"false\"", true}, {"null", true}, {"{}", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EditorPlug fixture(&StateEd::create);
        StateEd& ed = editorOf(fixture);
        // Starts from the opposite of the expected state, so each load has to make a change. For
        // "0" both switches begin off and must end on.
        ed.setAnalyser(!c.on);
        ed.setMeterPre(!c.on);
        const std::string v = c.value;
        loadChunk(
            *fixture.plug,
            bankWithSettings(*fixture.plug, "\"analyserState\": " + v + ", \"prePost\": " + v),
            false);
        EXPECT_EQ(ed.isAnalyserOn(), c.on);
        EXPECT_EQ(ed.isMeterPre(), c.on);
    }
    // Missing members and a chunk without "settings" leave everything as it was.
    EditorPlug fixture(&StateEd::create);
    StateEd& ed = editorOf(fixture);
    ed.setAnalyser(true);
    ed.setMeterPre(true);
    ed.requestPage(1);
    // The three loads share one instance without a reset between them: an empty "settings", none
    // at all, and one that is a number. Page 1 and both switches differ from a fresh editor's
    // state, so a fall back to defaults in any load would show at the end.
    loadChunk(*fixture.plug, bankWithSettings(*fixture.plug, ""), false);
    loadChunk(*fixture.plug, R"({"presets": [], "has48": "yes"})", false);
    loadChunk(*fixture.plug, R"({"presets": [], "settings": 5})", false);
    EXPECT_TRUE(ed.isAnalyserOn());
    EXPECT_TRUE(ed.isMeterPre());
    EXPECT_EQ(ed.getRequestedPage(), 1);
}

TEST(PlugEdSettings, SettingsKeysMatchInAnyLetterCaseAndTheFirstCounts) {
    EditorPlug fixture(&StateEd::create);
    StateEd& ed = editorOf(fixture);
    // Taking the later match at either level would give page 2: "currentpage" inside the first
    // object, or the second "settings" object. Only the first match at both levels gives page 1.
    loadChunk(*fixture.plug,
              R"({"presets": [], "SETTINGS": {"CurrentPage": 1, "currentpage": 2,
                  "ANALYSERSTATE": true}, "settings": {"currentPage": 2}})",
              false);
    EXPECT_EQ(ed.getRequestedPage(), 1);
    EXPECT_TRUE(ed.isAnalyserOn());
}

TEST(PlugEdSettings, AHostStateWithPageOneBeforeTheViewOpensSizesTheEditor) {
    EditorPlug fixture(&StateEd::create);
    StateEd& ed = editorOf(fixture);
    loadChunk(*fixture.plug, bankWithSettings(*fixture.plug, R"("currentPage": 1)"), false);
    // The editor is not open yet, so the size must already follow the loaded page when a host asks
    // for it before creating its window.
    EXPECT_EQ(editorWidth(ed), 760);
    EXPECT_EQ(editorHeight(ed), 472);
    ASSERT_TRUE(ed.open(nullptr));
    // Opening must build the page that was loaded, with a frame as high as the rectangle reported
    // beforehand.
    EXPECT_EQ(ed.getBuiltPage(), 1);
    EXPECT_EQ(ed.getFrame()->getViewSize().getHeight(), 472);
    ed.close();
}
