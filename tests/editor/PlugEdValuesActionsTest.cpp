/*
 * Reports control values to the editor and checks what the plug-in, the editor and the control
 * hold afterwards. Each row of kActions runs through GuiTagAction, which places a control, runs
 * the row's setup, reports the value with change() and calls the row's check. Each row of kLinks
 * runs through Linking, which fills the two link lists and the starting values before a single
 * change. Both tests call emptyPage() first, so a row has to place whatever further controls it
 * needs. Both also clear the recorded host calls just before the change, so the checks count only
 * what the change caused.
 */
#include "tests/editor/PlugEdValuesTestSupport.h"

#include "tests/editor/PlugEdStateSupport.h"

#include "editor/EQGraph.h"
#include "platform/kit/CKickButton.h"
#include "platform/kit/COptionMenu.h"
#include "platform/kit/CTextEdit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace edvalues;

namespace {

std::string programName(Plug& plug) {
    // Zero-filled, so the returned string ends properly even if nothing is written; the string
    // copies the text out of the local buffer.
    char name[64] = {};
    plug.getProgramName(name);
    return name;
}

// One GUI tag action: the control that reports it (a counting control unless `make` says
// otherwise), what stands before, the value it reports, and what must hold after.
struct ActionCase {
    // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores, and no name may occur twice in a table.
    const char* name;
    std::int32_t tag;
    float value;
    // Plain function pointers, so the lambdas in the table can't capture anything and reach all
    // state through the fixture.
    void (*setup)(ValuesFixture& f);
    void (*check)(ValuesFixture& f, CControl& control);
    CControl* (*make)(ValuesFixture& f, std::int32_t tag) = nullptr;
};

// The controls may share one rectangle because values are reported with change(), not by clicking
// at a position.
constexpr CRect kRect(0, 0, 20, 20);

template <class Case> std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// The setup action treats a kick button differently from other controls: the button's 0 is
// ignored, whereas a 0 from another control toggles.
CControl* makeKick(ValuesFixture& f, std::int32_t tag) {
    return new CKickButton(kRect, f.ed, tag, nullptr);
}

CControl* makeStereoMenu(ValuesFixture& f, std::int32_t tag) {
    auto* menu = new COptionMenu(kRect, f.ed, tag, nullptr, nullptr, 1025);
    // The index is the value reported: 0 to 4 are the modes, 5 is the separator and 6 is Solo.
    for (const char* entry : {"Stereo", "Mid", "Side", "Left", "Right", "-", "Solo"})
        menu->addEntry(entry);
    // No layout is built in these tests, so the pointer that binding would set is filled in by
    // hand; the ticks and the current entry are checked on this menu.
    f.ed->stereoMenu = menu;
    return menu;
}

CControl* makeNameField(ValuesFixture& f, std::int32_t tag) {
    // The text is what the renaming row expects as the program's name; the value reported with it
    // is 0 and plays no part.
    return new CTextEdit(kRect, f.ed, tag, "Vocal");
}

void placeGraph(ValuesFixture& f) {
    // The editor reaches the graph through this pointer, so placing the control alone would not be
    // enough.
    f.ed->graph =
        f.place(new EQGraph(CRect(100, 100, 625, 349), kGUIEQGraph, f.ed, f.plug.get(), nullptr));
}

// The test calls setup without checking for null, so rows with nothing to prepare need a function
// that does nothing.
void noSetup(ValuesFixture&) {}

// One edit of the output gain, closed, so the undo stack holds it.
void editGain(ValuesFixture& f) {
    f.plug->beginEdit(kGain);
    f.plug->setParameterAutomated(kGain, 0.8f);
    f.plug->endEdit(kGain);
}

// Shared by the dialog's answer and by the rows that read or write the file, so all of them mean
// the same path.
std::string bankPath(ValuesFixture& f) {
    return f.home.path("saved.slb");
}

// The float in a row is the raw value the control reports, often a menu index or a button's 0 or
// 1, and not always a parameter value.
const ActionCase kActions[] = {
    {"PresetMenuLoadsTheProgram", kGUIPresetMenu, 3.0f, noSetup,
     [](ValuesFixture& f, CControl& c) {
         EXPECT_EQ(f.plug->getProgram(), 3);
         EXPECT_EQ(c.getValue(), 3.0f); // the plug-in's showPreset
     }},
    {"ProcessModeIsTheEntryOverFive", kGUIProcessMode, 2.0f, noSetup,
     [](ValuesFixture& f, CControl& c) {
         EXPECT_EQ(f.plug->getPlainValue(kMode), 2.0f);
         // back() is undefined on an empty vector, so this guards the next line. A failed
         // assertion leaves only the lambda, not the test body.
         ASSERT_FALSE(f.automated(kMode).empty());
         // The host gets entry 2 as 2 / 5 = 0.4, while the control keeps showing the entry number
         // 2.
         EXPECT_FLOAT_EQ(f.automated(kMode).back(), 0.4f);
         EXPECT_EQ(c.getValue(), 2.0f);
     }},
    {"StereoModeIsTheEntryOverFive", kGUIStereoMode, 2.0f, noSetup,
     [](ValuesFixture& f, CControl& c) {
         EXPECT_EQ(f.plug->getPlainValue(kStereoMode), 2.0f);
         auto& menu = dynamic_cast<COptionMenu&>(c);
         EXPECT_EQ(menu.getCurrent(), 2);
         EXPECT_TRUE(menu.isCheckEntry(2));
         EXPECT_FALSE(menu.isCheckEntry(0));
         EXPECT_FALSE(menu.isCheckEntry(6));
     },
     makeStereoMenu},
    {"StereoSoloTogglesSoloAndTheMenuKeepsShowingTheMode", kGUIStereoMode, 6.0f,
     [](ValuesFixture& f) { f.plug->setParameter(kStereoMode, 0.2f); },
     [](ValuesFixture& f, CControl& c) {
         // Entry 6 is no mode. The mode starts at 0.2, which is entry 1, and must stay there: Solo
         // goes on, and the menu returns from the reported 6 to entry 1.
         EXPECT_EQ(f.plug->getParameter(kSolo), 1.0f);
         EXPECT_EQ(f.plug->getPlainValue(kStereoMode), 1.0f);
         auto& menu = dynamic_cast<COptionMenu&>(c);
         EXPECT_EQ(menu.getCurrent(), 1);
         EXPECT_TRUE(menu.isCheckEntry(1));
         EXPECT_TRUE(menu.isCheckEntry(6));
     },
     makeStereoMenu},
    {"StereoSoloTwiceEndsSolo", kGUIStereoMode, 6.0f,
     [](ValuesFixture& f) { f.plug->setParameter(kSolo, 1.0f); },
     [](ValuesFixture& f, CControl& c) {
         // The same entry ends Solo when it is already on, so the action is a toggle and doesn't
         // just set it.
         EXPECT_EQ(f.plug->getParameter(kSolo), 0.0f);
         EXPECT_FALSE(dynamic_cast<COptionMenu&>(c).isCheckEntry(6));
     },
     makeStereoMenu},
    {"StereoSeparatorReturnsTheMenuToTheMode", kGUIStereoMode, 5.0f,
     [](ValuesFixture& f) { f.plug->setParameter(kStereoMode, 0.6f); },
     [](ValuesFixture& f, CControl& c) {
         // The mode 0.6 is entry 3. Choosing the separator sends the host nothing and only puts
         // the menu back on 3.
         EXPECT_EQ(f.plug->getPlainValue(kStereoMode), 3.0f);
         EXPECT_TRUE(f.automated(kStereoMode).empty());
         EXPECT_TRUE(f.automated(kSolo).empty());
         EXPECT_EQ(dynamic_cast<COptionMenu&>(c).getCurrent(), 3);
     },
     makeStereoMenu},
    {"AnalyserFollowsTheButtonWithAGraph", kGUIAnalyser, 1.0f, placeGraph,
     [](ValuesFixture& f, CControl&) {
         // The editor keeps its own flag besides the graph's, so the state also holds on a page
         // without a graph, as the next row checks.
         EXPECT_TRUE(f.ed->isAnalyserOn());
         EXPECT_TRUE(f.ed->graph->isAnalyserOn());
     }},
    {"AnalyserFollowsTheButtonWithoutAGraph", kGUIAnalyser, 1.0f, noSetup,
     [](ValuesFixture& f, CControl&) { EXPECT_TRUE(f.ed->isAnalyserOn()); }},
    {"SetupKickButtonTogglesOnItsOne", kGUISetup, 1.0f, noSetup,
     [](ValuesFixture& f, CControl& c) {
         EXPECT_TRUE(f.ed->isSetupShown());
         EXPECT_EQ(c.getValue(), 1.0f);
     },
     makeKick},
    {"SetupKickButtonIgnoresItsZero", kGUISetup, 0.0f, noSetup,
     [](ValuesFixture& f, CControl&) { EXPECT_FALSE(f.ed->isSetupShown()); }, makeKick},
    {"SetupCloseBoxAlwaysToggles", kGUISetup, 0.0f,
     [](ValuesFixture& f) { f.ed->setupShown = true; },
     [](ValuesFixture& f, CControl& c) {
         // The control here is a counting control, not a kick button, so its 0 counts and turns
         // the shown page off.
         EXPECT_FALSE(f.ed->isSetupShown());
         EXPECT_EQ(c.getValue(), 0.0f);
     }},
    {"PageChangeRequestsThePageForIdle", kGUIPageChange, 2.0f, noSetup,
     [](ValuesFixture& f, CControl&) {
         // Only the request changes; the built page stays 0 because nothing here runs the rebuild.
         EXPECT_EQ(f.ed->getRequestedPage(), 2);
         EXPECT_EQ(f.ed->getBuiltPage(), 0);
     }},
    {"PageChangeToNoPageIsIgnored", kGUIPageChange, 3.0f, noSetup,
     [](ValuesFixture& f, CControl&) { EXPECT_EQ(f.ed->getRequestedPage(), 0); }},
    {"PageChangeBelowThePagesIsIgnored", kGUIPageChange, -1.0f, noSetup,
     [](ValuesFixture& f, CControl&) { EXPECT_EQ(f.ed->getRequestedPage(), 0); }},
    {"SelectedBandReachesTheGraphAndEverySheet", kGUISelectedBand, 3.0f,
     [](ValuesFixture& f) {
         placeGraph(f);
         // A second control with the same tag, to show that the selection also reaches the ones
         // that didn't report it.
         f.place(new CountingControl(kRect, f.ed, kGUISelectedBand));
     },
     [](ValuesFixture& f, CControl&) {
         EXPECT_EQ(f.ed->graph->getSelectedBand(), 3);
         EXPECT_EQ(f.automated(kGUISelectedBand), std::vector<float>{3.0f});
         // The search goes on after the index it is given, so -1 starts at the first control, and
         // a negative result ends the loop.
         for (int i = f.ed->findControlWithTag(kGUISelectedBand, -1); i >= 0;
              i = f.ed->findControlWithTag(kGUISelectedBand, i))
             EXPECT_EQ(f.ed->getControl(i)->getValue(), 3.0f);
     }},
    {"BankSaveWritesTheBankChunk", kGUISave, 1.0f, noSetup,
     [](ValuesFixture& f, CControl&) {
         const std::string bank = plugedtest::chunkOf(*f.plug);
         // A file that was not written reads as empty text, so an empty bank would let the
         // comparison below pass without any save.
         ASSERT_FALSE(bank.empty());
         EXPECT_EQ(plugedtest::fileText(bankPath(f)), bank);
     }},
    {"BankSaveActsOnlyOnOne", kGUISave, 0.0f, noSetup,
     [](ValuesFixture& f, CControl&) { EXPECT_TRUE(plugedtest::fileText(bankPath(f)).empty()); }},
    {"BankLoadAppliesTheFile", kGUILoad, 1.0f,
     [](ValuesFixture& f) {
         // The name goes into the file and is then changed, so only a load that really applies the
         // file can bring "Banked" back.
         f.plug->setProgramName("Banked");
         void* data = nullptr;
         const std::int32_t size = f.plug->getChunk(&data, false);
         // The stream is a temporary, destroyed at the end of this statement, so the file is
         // flushed and closed before the load opens it.
         std::ofstream(bankPath(f), std::ios::binary).write(static_cast<const char*>(data), size);
         f.plug->setProgramName("Other");
     },
     [](ValuesFixture& f, CControl&) { EXPECT_EQ(programName(*f.plug), "Banked"); }},
    {"UndoStepsBack", kGUIUndo, 1.0f, editGain,
     [](ValuesFixture& f, CControl&) {
         // The gain started at its default, so one step back from 0.8 has to give exactly that.
         EXPECT_EQ(f.plug->getParameter(kGain), f.plug->getParameterDefault(kGain));
     }},
    {"UndoIgnoresZero", kGUIUndo, 0.0f, editGain,
     [](ValuesFixture& f, CControl&) { EXPECT_EQ(f.plug->getParameter(kGain), 0.8f); }},
    {"RedoStepsForward", kGUIRedo, 1.0f,
     [](ValuesFixture& f) {
         editGain(f);
         // Undone during setup, because redo needs a step that was taken back.
         f.plug->undo();
     },
     [](ValuesFixture& f, CControl&) { EXPECT_EQ(f.plug->getParameter(kGain), 0.8f); }},
    {"PresetPreviousLoadsTheProgramBefore", kGUIPresetPrev, 1.0f,
     [](ValuesFixture& f) {
         f.plug->setProgram(5);
         // The control that reports is the arrow button, so the menu has to be placed separately
         // to show that it follows to program 4.
         f.place(new CountingControl(kRect, f.ed, kGUIPresetMenu));
     },
     [](ValuesFixture& f, CControl&) {
         EXPECT_EQ(f.plug->getProgram(), 4);
         EXPECT_EQ(f.ed->getControlValue(kGUIPresetMenu), 4.0f);
     }},
    {"PresetPreviousAtTheFirstDoesNothing", kGUIPresetPrev, 1.0f, noSetup,
     [](ValuesFixture& f, CControl&) { EXPECT_EQ(f.plug->getProgram(), 0); }},
    {"PresetNextLoadsTheProgramAfter", kGUIPresetNext, 1.0f,
     [](ValuesFixture& f) {
         f.plug->setProgram(5);
         f.place(new CountingControl(kRect, f.ed, kGUIPresetMenu));
     },
     [](ValuesFixture& f, CControl&) {
         EXPECT_EQ(f.plug->getProgram(), 6);
         EXPECT_EQ(f.ed->getControlValue(kGUIPresetMenu), 6.0f);
     }},
    {"PresetNextAtTheLastDoesNothing", kGUIPresetNext, 1.0f,
     [](ValuesFixture& f) { f.plug->setProgram(19); },
     [](ValuesFixture& f, CControl&) { EXPECT_EQ(f.plug->getProgram(), 19); }},
    {"PresetNameRenamesTheProgram", kGUIPresetName, 0.0f, noSetup,
     [](ValuesFixture& f, CControl&) { EXPECT_EQ(programName(*f.plug), "Vocal"); }, makeNameField},
    {"PresetNameFromAnotherControlRenamesNothing", kGUIPresetName, 0.0f, noSetup,
     [](ValuesFixture& f, CControl&) { EXPECT_NE(programName(*f.plug), "Vocal"); }},
    {"CompareMenuSwitchesTheSlot", kGUIABMenu, 3.0f, noSetup,
     [](ValuesFixture& f, CControl&) { EXPECT_EQ(f.plug->getCompareSlot(), 3); }},
    {"CompareMenuReachesTheLastSlot", kGUIABMenu, 7.0f, noSetup,
     [](ValuesFixture& f, CControl&) { EXPECT_EQ(f.plug->getCompareSlot(), 7); }},
    {"CopyToStoresTheSettingsInTheSlot", kGUICopyTo, 2.0f,
     [](ValuesFixture& f) { f.plug->setParameter(kGain, 0.8f); },
     [](ValuesFixture& f, CControl&) {
         // Moves the gain away from 0.8 first, so that the recall can only restore it from the
         // slot and not find it unchanged.
         f.plug->setParameter(kGain, 0.1f);
         f.plug->recallCompareSlot(2);
         EXPECT_EQ(f.plug->getParameter(kGain), 0.8f);
         EXPECT_EQ(f.plug->getCompareSlot(), 2);
     }},
    {"MeterPrePostSwitchesTheMeters", kGUIMeterPrePost, 1.0f, noSetup,
     [](ValuesFixture& f, CControl& c) {
         // Three places have to agree: the editor's flag, the plug-in's flag and the button.
         EXPECT_TRUE(f.ed->isMeterPre());
         EXPECT_TRUE(f.plug->metersPre);
         EXPECT_EQ(c.getValue(), 1.0f);
     }},
    {"FlatSetsTheChangedBandGainsToZeroDb", kGUIFlat, 1.0f,
     [](ValuesFixture& f) {
         f.plug->setParameter(kBand1Gain, 0.7f);
         f.plug->setParameter(kBand4Gain, 0.2f);
     },
     [](ValuesFixture& f, CControl&) {
         // 0.5 is the normalised value of 0 dB. Bands 1 and 4 were moved and get one edit each;
         // band 2 already stood at 0.5, so the host hears nothing about it.
         for (const int id : kBandGainParams) EXPECT_EQ(f.plug->getParameter(id), 0.5f) << id;
         EXPECT_EQ(f.calls(audioMasterBeginEdit, kBand1Gain), 1);
         EXPECT_EQ(f.calls(audioMasterBeginEdit, kBand4Gain), 1);
         EXPECT_EQ(f.calls(audioMasterBeginEdit, kBand2Gain), 0);
         EXPECT_TRUE(f.automated(kBand2Gain).empty());
         EXPECT_TRUE(f.bracketsBalanced());
     }},
    {"FlatIgnoresZero", kGUIFlat, 0.0f,
     [](ValuesFixture& f) { f.plug->setParameter(kBand1Gain, 0.7f); },
     [](ValuesFixture& f, CControl&) { EXPECT_EQ(f.plug->getParameter(kBand1Gain), 0.7f); }},
    {"PreferencesChangeReloadsThePreferences", kGUIPrefsChange, 1.0f,
     [](ValuesFixture& f) { f.plug->preferenceLoads = 0; },
     [](ValuesFixture& f, CControl&) { EXPECT_EQ(f.plug->preferenceLoads, 1); }},
    {"ClipClickClearsTheFlagAndTheLight", kGUIClip, 1.0f,
     [](ValuesFixture& f) { f.plug->setClipFlag(true); },
     [](ValuesFixture& f, CControl& c) {
         // The flag in the plug-in and the light are separate: the click reports 1, and the
         // control must then be set back to 0.
         EXPECT_FALSE(f.plug->getClipFlag());
         EXPECT_EQ(c.getValue(), 0.0f);
     }},
    {"ParameterGoesToTheHost", kGain, 0.7f, noSetup,
     [](ValuesFixture& f, CControl&) {
         EXPECT_EQ(f.plug->getParameter(kGain), 0.7f);
         // Comparing the whole vector also checks that the value was sent only once.
         EXPECT_EQ(f.automated(kGain), std::vector<float>{0.7f});
     }},
    {"ScaleWithoutAltIsSetPlainly", kScale, 0.75f,
     [](ValuesFixture& f) { f.plug->setParameter(kBand1Gain, 0.9f); },
     [](ValuesFixture& f, CControl&) {
         // A plain scale change must leave the band gains alone: band 1 stays at 0.9 while the
         // scale goes to 0.75.
         EXPECT_EQ(f.plug->getParameter(kScale), 0.75f);
         EXPECT_EQ(f.plug->getParameter(kBand1Gain), 0.9f);
     }},
    {"MeterTagGoesThroughTheEffect", kGUIVU, 0.3f, noSetup,
     [](ValuesFixture& f, CControl& c) {
         // This GUI tag still goes out as an automation call, with its value unchanged.
         EXPECT_EQ(f.automated(kGUIVU), std::vector<float>{0.3f});
         EXPECT_EQ(c.getValue(), 0.3f);
     }},
};

class GuiTagAction : public ValuesFixture, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(GuiTagAction, DoesWhatItsTagMeans) {
    // Everything below uses the editor pointer, so the test stops here if the fixture has none.
    ASSERT_NE(ed, nullptr);
    const ActionCase& c = GetParam();
    plugedtest::ScriptedFileDialog dialog;
    // The dialog is scripted for all rows, not just the bank ones, so an unexpected request is
    // counted instead of opening a real dialog.
    dialog.answer(os::FileDialogOutcome::chosen, bankPath(*this));
    emptyPage();
    CControl* control =
        place(c.make ? c.make(*this, c.tag) : new CountingControl(kRect, ed, c.tag));
    c.setup(*this);
    // Must come after setup: editGain, for one, makes host calls of its own, which would otherwise
    // be counted with those of the action.
    host.calls.clear();
    change(*control, c.value);
    c.check(*this, *control);
    // A file dialog may appear only for save and load with the value 1. Their 0 and all other tags
    // must ask for nothing.
    const bool bankAction = (c.tag == kGUISave || c.tag == kGUILoad) && c.value == 1.0f;
    EXPECT_EQ(dialog.asked.size(), bankAction ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Editor, GuiTagAction, ::testing::ValuesIn(kActions), caseName<ActionCase>);

// Linking: every id of list A moves by the change, every id of list B against it, each limited
// to 0 .. 1 on its own; the changed id gets exactly its value; no edit brackets.
struct LinkCase {
    const char* name;
    std::vector<int> listA;
    std::vector<int> listB;
    // The starting values matter because the amount the partners move is the difference between
    // the new value and the old one.
    std::vector<std::pair<int, float>> before;
    int moved;
    float value;
    std::vector<std::pair<int, float>> after;
};

const LinkCase kLinks[] = {
    {"PartnerMovesAgainst",
     {kBand1Gain},
     {kBand2Gain},
     {{kBand1Gain, 0.5f}, {kBand2Gain, 0.5f}},
     kBand1Gain,
     0.6f,
     {{kBand1Gain, 0.6f}, {kBand2Gain, 0.4f}}},
    {"LimitsAtZeroAndOne",
     {kBand1Gain, kBand3Gain},
     {kBand2Gain, kBand4Gain},
     {{kBand1Gain, 0.5f}, {kBand3Gain, 0.95f}, {kBand2Gain, 0.05f}, {kBand4Gain, 0.5f}},
     kBand1Gain,
     0.6f,
     {{kBand1Gain, 0.6f}, {kBand3Gain, 1.0f}, {kBand2Gain, 0.0f}, {kBand4Gain, 0.4f}}},
    {"ListBMemberMovesListAAgainst",
     {kBand1Gain},
     {kBand2Gain},
     {{kBand1Gain, 0.5f}, {kBand2Gain, 0.5f}},
     kBand2Gain,
     0.6f,
     {{kBand1Gain, 0.4f}, {kBand2Gain, 0.6f}}},
    {"UnlinkedIdMovesAlone",
     {kBand1Gain},
     {kBand2Gain},
     {{kBand1Gain, 0.5f}, {kBand2Gain, 0.5f}},
     kBand3Gain,
     0.6f,
     {{kBand1Gain, 0.5f}, {kBand2Gain, 0.5f}, {kBand3Gain, 0.6f}}},
    {"ChangedIdGetsExactlyItsValue",
     {kBand1Frequency, kBand2Frequency},
     {},
     {{kBand1Frequency, 0.3f}, {kBand2Frequency, 0.2f}},
     kBand1Frequency,
     0.7f,
     {{kBand1Frequency, 0.7f}, {kBand2Frequency, 0.6f}}},
};

class Linking : public ValuesFixture, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(Linking, MovesTheListsTogether) {
    ASSERT_NE(ed, nullptr);
    const LinkCase& c = GetParam();
    emptyPage();
    // The lists are assigned directly, so a row can combine ids freely, including an empty list.
    ed->linkListA = c.listA;
    ed->linkListB = c.listB;
    // Set before the host calls are cleared and before the change, since the step is measured from
    // these values.
    for (const auto& [id, v] : c.before) plug->setParameter(id, v);
    host.calls.clear();
    // Lives on the stack and is not handed to place(), so the test itself ends its life.
    CountingControl control(kRect, ed, c.moved);
    change(control, c.value);
    // The partners are reached by adding or subtracting a float step, so a small tolerance is
    // needed; the changed id is compared exactly on the next line.
    for (const auto& [id, v] : c.after) EXPECT_NEAR(plug->getParameter(id), v, 1e-6f) << id;
    EXPECT_EQ(plug->getParameter(c.moved), c.value);
    EXPECT_EQ(calls(audioMasterBeginEdit, c.moved), 0);
    EXPECT_EQ(calls(audioMasterEndEdit, c.moved), 0);
}

INSTANTIATE_TEST_SUITE_P(Editor, Linking, ::testing::ValuesIn(kLinks), caseName<LinkCase>);

} // namespace
