// The editor's preferences: the display word, analyser decay, meter word, wheel steps, pointer
// hiding and slider labels as applyPreferences hands them to the views of an open page.
#include "editor/CEQSlider.h"
#include "editor/EQGraph.h"
#include "gui/iControl.h"
#include "gui/iControlWrapper.h"
#include "gui/nControlMouse.h"
#include "gui/nVU.h"
#include "platform/kit/CSlider.h"
#include "tests/editor/PlugEdStateSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using namespace plugedtest;

namespace {

struct PrefsCase {
    const char* what;
    std::vector<std::pair<const char*, int>> set;
    bool noUserSet;
    std::int32_t displayFlags;
    double decay;
    std::int32_t meterFlags;
    const char* readout; // the meter's read-out of a full-scale hold
    float sliderWheel;
    float otherWheel;
    bool hideMouse;
    int labelMode;
    bool trueQ;
};

constexpr std::int32_t kDefaultsWord = 0x180080;

const PrefsCase kCases[] = {
    {"defaults", {}, false, kDefaultsWord, 0.99, 0, "0.0", 0.04f, 4.0f, false, 1, false},
    {"decay slow",
     {{"Analyser Decay", 3}},
     false,
     kDefaultsWord,
     0.999,
     0,
     "0.0",
     0.04f,
     4.0f,
     false,
     1,
     false},
    {"decay instant",
     {{"Analyser Decay", 0}},
     false,
     kDefaultsWord,
     0.0,
     0,
     "0.0",
     0.04f,
     4.0f,
     false,
     1,
     false},
    {"wheel med",
     {{"MouseWheel Sensitivity", 1}},
     false,
     kDefaultsWord,
     0.99,
     0,
     "0.0",
     0.01f,
     1.0f,
     false,
     1,
     false},
    {"wheel fine",
     {{"MouseWheel Sensitivity", 2}},
     false,
     kDefaultsWord,
     0.99,
     0,
     "0.0",
     0.001f,
     0.1f,
     false,
     1,
     false},
    {"K-14 clicked",
     {{"Meter Scale", 2}, {"Meter Peak/Hold", 1}},
     false,
     kDefaultsWord,
     0.99,
     6,
     "14.0",
     0.04f,
     4.0f,
     false,
     1,
     false},
    {"K-20 off",
     {{"Meter Scale", 3}, {"Meter Peak/Hold", 2}},
     false,
     kDefaultsWord,
     0.99,
     11,
     "20.0",
     0.04f,
     4.0f,
     false,
     1,
     false},
    {"hide mouse",
     {{"Hide Mouse", 1}},
     false,
     kDefaultsWord,
     0.99,
     0,
     "0.0",
     0.04f,
     4.0f,
     true,
     1,
     false},
    {"labels off",
     {{"Slider Labels", 0}},
     false,
     kDefaultsWord,
     0.99,
     0,
     "0.0",
     0.04f,
     4.0f,
     false,
     0,
     false},
    {"labels on",
     {{"Slider Labels", 2}},
     false,
     kDefaultsWord,
     0.99,
     0,
     "0.0",
     0.04f,
     4.0f,
     false,
     2,
     false},
    {"true q",
     {{"Show True Q", 1}},
     false,
     kDefaultsWord,
     0.99,
     0,
     "0.0",
     0.04f,
     4.0f,
     false,
     1,
     true},
    // Every field of the display word at its last option, each at its own place.
    {"display fields",
     {{"Analyser Hides EQ", 1},
      {"Graph Display", 3},
      {"Graph Filled Bands", 1},
      {"Graph Handles", 1},
      {"Graph Readout", 3},
      {"Analyser Opacity", 3},
      {"Analyser Depth", 3},
      {"Frequency Labels", 1},
      {"Inverted Q", 1},
      {"Analyser Tilt", 3},
      {"Analyser Smoothing", 3},
      {"Analyser Colour", 1},
      {"Graph Background", 3},
      {"Graph Scrollbar", 1},
      {"Analyser Display", 2}},
     false,
     0x5FFFFF,
     0.99,
     0,
     "0.0",
     0.04f,
     4.0f,
     false,
     1,
     false},
    {"one field",
     {{"Graph Readout", 2}, {"Graph Background", 0}},
     false,
     0x100080 | (2 << 5),
     0.99,
     0,
     "0.0",
     0.04f,
     4.0f,
     false,
     1,
     false},
    // A store without user values answers -1 everywhere: all ones, the last decay, the finest
    // wheel; the sliders keep the label mode -1 without showing it.
    {"no user set", {}, true, 0x7FFFFF, 0.999, 15, "20.0", 0.001f, 0.1f, true, -1, true},
};

nControlMouse* mouseMixin(CControl* control) {
    if (auto* mixin = dynamic_cast<nControlMouse*>(control)) return mixin;
    if (auto* wrapper = dynamic_cast<iControlWrapper*>(control))
        return dynamic_cast<nControlMouse*>(wrapper->getWrapped());
    return nullptr;
}

} // namespace

TEST(PlugEdPreferences, ApplyPreferencesTable) {
    for (const PrefsCase& c : kCases) {
        SCOPED_TRACE(c.what);
        EditorPlug fixture(&StateEd::create);
        StateEd* ed = dynamic_cast<StateEd*>(fixture.editor());
        ASSERT_NE(ed, nullptr);
        ASSERT_TRUE(fixture.openPage(0));
        for (const auto& [name, value] : c.set) globalPrefs().set(name, value);
        if (c.noUserSet) {
#if defined(_WIN32)
            continue; // the registry value cannot be taken away from under the store here
#else
            // The store's value file gone: a reload holds no user set.
            ASSERT_EQ(std::remove((fixture.home.keyFolder() + "/globals").c_str()), 0);
            globalPrefs().load();
            ASSERT_EQ(globalPrefs().get("Meter Scale"), -1);
#endif
        }
        ed->sent.clear();
        fixture.plug->loadPreferences();

        EXPECT_EQ(ed->getDisplayFlags(), c.displayFlags);
        EXPECT_DOUBLE_EQ(ed->getAnalyserDecay(), c.decay);
        EXPECT_EQ(ed->getMeterFlags(), c.meterFlags);
        EXPECT_EQ(ed->isShowTrueQ(), c.trueQ);
        EQGraph* graph = ed->getGraph();
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->getDisplayFlags(), c.displayFlags);
        EXPECT_DOUBLE_EQ(graph->getDecay(), c.decay);
        EXPECT_TRUE(graph->isGridDirty());
        nVU* meter = ed->getMeter();
        ASSERT_NE(meter, nullptr);
        EXPECT_EQ(meter->getHoldMode(), (c.meterFlags / 4) & 3);
        EXPECT_TRUE(meter->isScaleDirty());
        meter->setLevels(1.0f, 1.0f, 2);
        const std::string readout = meter->getReadoutText();
        EXPECT_EQ(readout.substr(0, readout.find(' ')), c.readout) << readout;

        int sliders = 0;
        int labelled = 0;
        int others = 0;
        int mice = 0;
        for (int i = 0; i < ed->getControlCount(); ++i) {
            CControl* control = ed->getControl(i);
            ASSERT_NE(control, nullptr);
            if (dynamic_cast<CSlider*>(control)) {
                ++sliders;
                EXPECT_FLOAT_EQ(control->getWheelInc(), c.sliderWheel) << i;
            } else {
                ++others;
                EXPECT_FLOAT_EQ(control->getWheelInc(), c.otherWheel) << i;
            }
            if (auto* slider = dynamic_cast<CEQSlider*>(control)) {
                ++labelled;
                EXPECT_EQ(slider->getLabelMode(), c.labelMode) << i;
            }
            if (nControlMouse* mixin = mouseMixin(control)) {
                ++mice;
                EXPECT_EQ(mixin->isHideMouse(), c.hideMouse) << i;
            }
        }
        EXPECT_GT(sliders, 0);
        EXPECT_GT(others, 0);
        EXPECT_GT(labelled, 0);
        EXPECT_GT(mice, 1); // the graph and the value fields
        // Every value text is formatted again under the new preferences.
        for (std::int32_t id = 8; id <= 50; ++id) EXPECT_GE(ed->sentCount(id), 1) << id;
    }
}

TEST(PlugEdPreferences, AChangeThroughThePreferencesTagReachesTheGraphOfEveryOpenInstance) {
    EditorPlug first(&StateEd::create);
    ASSERT_TRUE(first.openPage(0));
    Plug::setEditorFactory(&StateEd::create);
    Plug secondPlug(nullptr);
    Plug::setEditorFactory(nullptr);
    auto* second = dynamic_cast<StateEd*>(secondPlug.getEditor());
    ASSERT_NE(second, nullptr);
    second->requestPage(1);
    ASSERT_TRUE(second->open(nullptr));
    ASSERT_NE(first.editor()->getGraph(), nullptr);
    ASSERT_NE(second->getGraph(), nullptr);
    EXPECT_EQ(second->getGraph()->getDisplayFlags(), kDefaultsWord);

    // The first instance's preferences window changes "Graph Display" and sends tag 520.
    globalPrefs().set("Graph Display", 2);
    CControl prefsChange(CRect(0, 0, 1, 1), first.editor(), kGUIPrefsChange);
    prefsChange.setValue(1.0f);
    first.editor()->valueChanged(&prefsChange);
    EXPECT_EQ(first.editor()->getGraph()->getDisplayFlags(), kDefaultsWord | (2 << 1));
    // The second one's graph follows at its next preference load (its resume).
    EXPECT_EQ(second->getGraph()->getDisplayFlags(), kDefaultsWord);
    secondPlug.resume();
    EXPECT_EQ(second->getGraph()->getDisplayFlags(), kDefaultsWord | (2 << 1));
    second->close();
}

TEST(PlugEdPreferences, BandColoursFollowHueSaturationAndRow) {
    struct Case {
        int band;
        int row;
        unsigned colour;
    };
    // hue band * 30 degrees, saturation 1 - row / 4, value 1; RGB word red in the low byte.
    const Case cases[] = {
        {0, 0, 0x0000FFu}, // red
        {4, 0, 0x00FF00u}, // 120 degrees: green
        {8, 0, 0xFF0000u}, // 240 degrees: blue
        {2, 0, 0x00FFFFu}, // 60 degrees: yellow
        {0, 2, 0x7F7FFFu}, // half saturation: red 255, green and blue 127
        {0, 4, 0xFFFFFFu}, // no saturation: white
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlugEd::bandColour(c.band, c.row), c.colour) << c.band << " " << c.row;
}
