// The editor's construction, opening and closing, the three page layouts as built, and the
// binding of the special controls after a build, on the real Plug.
#include "editor/EQGraph.h"
#include "gui/CHighlightControl.h"
#include "gui/nDraggablePage.h"
#include "gui/nHighlightSheet.h"
#include "gui/nPageSelect.h"
#include "gui/nVU.h"
#include "platform/kit/CMovieBitmap.h"
#include "platform/kit/COptionMenu.h"
#include "platform/kit/CTextEdit.h"
#include "platform/kit/KitStyles.h"
#include "platform/os/EmbeddedResources.h"
#include "plugin/ParamIds.h"
#include "tests/editor/PlugEdOpenSupport.h"
#include "tests/support/TestResources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

using namespace plugedtest;

namespace {

// One row holds what a layout must look like once built, shared by the tests that loop over
// kPages. Some tests further down write the heights out as plain numbers, so a changed layout
// height has to be edited there too.
struct PageCase {
    int page;
    const char* resource;
    int height;
    int selectValues[2]; // the two page-select zones, top first
    // Compared with the y offset of the indicator's bitmap. The frames are 25 high, so the offsets
    // are 0, 25 and 50, and they don't follow the page numbers: page 1 shows the frame at 50 and
    // page 2 the one at 25.
    int indicatorYoff;   // the page indicator's frame
    // Serves as a count and as a flag: the tests expect this many controls of each of the three
    // tags, and a non-null graph, meter and readout pointer exactly when it is 1.
    int graphs;          // kGUIEQGraph, kGUIVU, kGUIMeterReadout each
};

const PageCase kPages[] = {
    {0, "ui", 630, {2, 1}, 0, 1},
    {1, "uigraph", 472, {2, 0}, 50, 1},
    {2, "uiknobs", 329, {0, 1}, 25, 0},
};

// Gives -1 when getRect leaves the pointer null, so a missing rectangle shows up as a wrong size
// instead of a crash. The rectangle is only read here, not freed.
int editorWidth(PlugEd& editor) {
    ERect* r = nullptr;
    editor.getRect(&r);
    return r ? r->right - r->left : -1;
}

int editorHeight(PlugEd& editor) {
    ERect* r = nullptr;
    editor.getRect(&r);
    return r ? r->bottom - r->top : -1;
}

// A left click on the top bar's page-select zone that leads to `page` (the zone's own value).
void clickPageSelect(CFrame& frame, int page) {
    // The two zones lie one above the other, and 6 and 18 hit one each. The value each zone holds
    // differs from page to page, so it is compared before clicking; that way the helper works on
    // whichever page is built.
    for (int y : {6, 18}) {
        auto* zone = dynamic_cast<nPageSelect*>(frame.getViewAt(CPoint(734, y), true));
        if (!zone || zone->getSelectValue() != page) continue;
        // Press and release go to the same point, which makes a complete click.
        frame.dispatchMouseDown(CPoint(734, y), kLButton);
        frame.dispatchMouseUp(CPoint(734, y), kLButton);
        return;
    }
    // ADD_FAILURE records the failure but does not stop the test, so the caller carries on with
    // the old page and its next expectations fail as well.
    ADD_FAILURE() << "no page-select zone leads to page " << page;
}

} // namespace

// The factory is static and is cleared again before getEditor() is called, so a non-null editor
// proves that the Plug constructor made it. Clearing it also keeps Plugs constructed later in the
// same process from getting an editor through it.
TEST(PlugEd, TheFactoryMakesTheEditorOfThePlugWithItsFieldsAtTheirDefaults) {
    TempHome home;
    globalPrefs().load();
    Plug::setEditorFactory(&PlugEd::create);
    Plug plug(nullptr);
    Plug::setEditorFactory(nullptr);
    auto* editor = dynamic_cast<PlugEd*>(plug.getEditor());
    ASSERT_NE(editor, nullptr);
    // The cast matters: converting to a base class can shift the address, so the hooks pointer has
    // to be compared as the base type.
    EXPECT_EQ(plug.getEditorHooks(), static_cast<PlugEditorHooks*>(editor));
    EXPECT_EQ(editor->getPlug(), &plug);
    // The size of page 0 is already reported here although no frame exists until the editor is
    // opened.
    EXPECT_EQ(editorWidth(*editor), 760);
    EXPECT_EQ(editorHeight(*editor), 630);
    EXPECT_EQ(editor->getFrame(), nullptr);
    EXPECT_EQ(editor->getBuiltPage(), 0);
    EXPECT_EQ(editor->getRequestedPage(), 0);
    EXPECT_FALSE(editor->isSetupShown());
    EXPECT_FALSE(editor->isMeterPre());
    EXPECT_TRUE(editor->getLinkListA().empty());
    EXPECT_TRUE(editor->getLinkListB().empty());
    EXPECT_EQ(editor->getGraph(), nullptr);
    EXPECT_EQ(editor->getMeter(), nullptr);
    EXPECT_EQ(editor->getPresetMenu(), nullptr);
    EXPECT_EQ(editor->getStereoMenu(), nullptr);
    EXPECT_EQ(editor->getMeterReadout(), nullptr);
}

TEST(PlugEd, ConstructionKeepsACopyOfEachLayoutWithItsLengthAndAZeroByte) {
    EditorPlug e;
    PeekPlugEd& editor = *e.editor();
    // A fresh editor counts its graph as dirty before any page has been built.
    EXPECT_TRUE(editor.isGraphDirty());
    for (const PageCase& c : kPages) {
        const os::EmbeddedResource* resource = os::findResource(c.resource, "xml");
        ASSERT_NE(resource, nullptr) << c.resource;
        // Starts at a value no text can have, so the size check below also proves that getPageXML
        // writes the length.
        int length = -1;
        const char* text = editor.getPageXML(c.page, length);
        ASSERT_NE(text, nullptr) << c.resource;
        // Equal bytes at a different address show that the editor holds its own copy and doesn't
        // point into the resource.
        EXPECT_NE(static_cast<const void*>(text), static_cast<const void*>(resource->data));
        ASSERT_EQ(static_cast<std::size_t>(length), resource->size) << c.resource;
        EXPECT_EQ(std::memcmp(text, resource->data, resource->size), 0) << c.resource;
        // The zero byte lies just past the reported length, so the copy takes length + 1 bytes and
        // length never counts the terminator.
        EXPECT_EQ(text[length], '\0') << c.resource;
    }
    // Covers one below the first page, one past the last and a far value. The 77 has to be
    // overwritten with 0, so a caller who looks only at the length sees an empty text.
    for (int page : {-1, 3, 1000}) {
        int length = 77;
        EXPECT_EQ(editor.getPageXML(page, length), nullptr) << page;
        EXPECT_EQ(length, 0) << page;
    }
}

// One editor shows the three pages in turn and is closed once at the end, so each later page also
// has to replace the size left by the one before.
TEST(PlugEd, EachPageBuildsWithNothingOnStandardErrorAtItsSize) {
    EditorPlug e;
    PeekPlugEd& editor = *e.editor();
    for (const PageCase& c : kPages) {
        ::testing::internal::CaptureStderr();
        // An expectation rather than an assertion, because leaving the test here would keep the
        // capture of standard error running into the next test.
        EXPECT_TRUE(e.openPage(c.page));
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(errors, "") << c.resource;
        EXPECT_EQ(editor.getBuiltPage(), c.page);
        EXPECT_EQ(editorWidth(editor), 760) << c.resource;
        EXPECT_EQ(editorHeight(editor), c.height) << c.resource;
        ASSERT_NE(e.frame(), nullptr);
        // The frame's own size is checked apart from the rectangle given to the host, since the
        // two could disagree after a page change.
        EXPECT_EQ(e.frame()->getViewSize(), CRect(0, 0, 760, c.height)) << c.resource;
        // The first registered control is the page itself.
        ASSERT_GT(editor.getControlCount(), 0);
        EXPECT_EQ(editor.getControl(0)->getViewSize(), CRect(0, 0, 760, c.height));
    }
    editor.close();
}

TEST(PlugEd, EveryPageHasItsTaggedControlsAndSpecialControls) {
    EditorPlug e;
    PeekPlugEd& editor = *e.editor();
    for (const PageCase& c : kPages) {
        ASSERT_TRUE(e.openPage(c.page));
        SCOPED_TRACE(c.resource);
        EXPECT_EQ(controlsWithTag(editor, kGUIStereoMode).size(), 1u);
        EXPECT_EQ(controlsWithTag(editor, kGUIPresetMenu).size(), 1u);
        EXPECT_NE(editor.getPresetMenu(), nullptr);
        EXPECT_EQ(controlsWithTag(editor, kGUIPageChange).size(), 2u);
        // Nine controls, as many as the highlight sheets listed at the end of this loop.
        EXPECT_EQ(controlsWithTag(editor, kGUISelectedBand).size(), 9u);
        EXPECT_EQ(controlsWithTag(editor, kGUIEQGraph).size(), static_cast<std::size_t>(c.graphs));
        EXPECT_EQ(controlsWithTag(editor, kGUIVU).size(), static_cast<std::size_t>(c.graphs));
        EXPECT_EQ(controlsWithTag(editor, kGUIMeterReadout).size(),
                  static_cast<std::size_t>(c.graphs));
        // Page 2 has no graph and is opened after page 1, which has one, so a pointer left over
        // from the earlier page would fail here.
        EXPECT_EQ(editor.getMeterReadout() != nullptr, c.graphs == 1);
        EXPECT_EQ(editor.getGraph() != nullptr, c.graphs == 1);
        EXPECT_EQ(editor.getMeter() != nullptr, c.graphs == 1);
        ASSERT_NE(editor.getStereoMenu(), nullptr);
        // Needed because the mode and Solo can be ticked at the same time; the seven entries run
        // from index 0 to 6, with Solo last.
        EXPECT_EQ(editor.getStereoMenu()->getStyle(), kMultipleCheckStyle);
        EXPECT_EQ(editor.getStereoMenu()->getNbEntries(), 7);
        // The page-select zones lead to the two other pages; the indicator shows this one.
        const std::vector<nPageSelect*> zones = controlsOfType<nPageSelect>(editor);
        std::vector<int> leads;
        for (nPageSelect* zone : zones)
            if (zone->getTag() == kGUIPageChange) leads.push_back(zone->getSelectValue());
        // The comparison depends on the order in which the controls are registered: page 1 has to
        // give {2, 0}, not {0, 2}.
        EXPECT_EQ(leads, (std::vector<int>{c.selectValues[0], c.selectValues[1]}));
        int indicators = 0;
        for (CMovieBitmap* movie : controlsOfType<CMovieBitmap>(editor)) {
            // The indicator is recognised by its rectangle alone. If it is moved in a layout, the
            // count below becomes 0 and fails even though the bitmap is still on the page.
            if (movie->getViewSize() != CRect(723, 0, 749, 25)) continue;
            ++indicators;
            EXPECT_EQ(movie->getOffset(), CPoint(0, c.indicatorYoff));
        }
        EXPECT_EQ(indicators, 1);
        // Sheets in the order second high-pass, high-pass, bands 1 to 6, low-pass.
        std::vector<int> bands;
        for (nHighlightSheet* sheet : controlsOfType<nHighlightSheet>(editor))
            bands.push_back(sheet->getBand());
        EXPECT_EQ(bands, (std::vector<int>{8, 0, 1, 2, 3, 4, 5, 6, 7}));
    }
}

TEST(PlugEd, BindingSetsDefaultsValuesAndTheDerivedGuiValues) {
    EditorPlug e;
    Plug& plug = *e.plug;
    // The program is chosen first, so that the parameter values set after it are the ones the
    // controls have to show.
    plug.setProgram(4);
    // The parameter holds a normalised value while the GUI control shows the plain entry: mode 3
    // is stored as 3 / 5 = 0.6, and kGUIProcessMode must read 3.
    plug.setParameter(kMode, plug.plainToNormalized(kMode, 3.0f));
    plug.setParameter(kStereoMode, plug.plainToNormalized(kStereoMode, 2.0f));
    plug.setParameter(kBand2Gain, 0.8f);
    // Storing before recalling makes slot 3 the current one without losing the values set above,
    // because the recall brings the same settings back.
    plug.storeCompareSlot(3);
    plug.recallCompareSlot(3);
    PeekPlugEd& editor = *e.editor();
    ASSERT_TRUE(e.openPage(1));

    int parameterControls = 0;
    for (int i = 0; i < editor.getControlCount(); ++i) {
        const std::int32_t tag = editor.getControlTag(i);
        CControl* control = editor.getControl(i);
        // Tags outside 0 .. kNumParams - 1 name no parameter, so there is no default or value to
        // compare with.
        if (tag < 0 || tag >= kNumParams) continue;
        ++parameterControls;
        EXPECT_FLOAT_EQ(control->getDefaultValue(), plug.getParameterDefault(tag)) << tag;
        EXPECT_FLOAT_EQ(control->getValue(), plug.getParameter(tag)) << tag;
    }
    // Without this the loop would also pass on a page that has no parameter controls at all.
    EXPECT_GT(parameterControls, 0);
    EXPECT_FLOAT_EQ(editor.getControlValue(kGUIProcessMode), 3.0f);
    EXPECT_FLOAT_EQ(editor.getControlValue(kGUIStereoMode), 2.0f);
    EXPECT_FLOAT_EQ(editor.getControlValue(kGUIABMenu), 3.0f);
    EXPECT_FLOAT_EQ(editor.getControlValue(kGUIAnalyser), 0.0f);
    EXPECT_FLOAT_EQ(editor.getControlValue(kGUIMeterPrePost), 0.0f);
    // No band selected: every sheet unlit.
    for (nHighlightSheet* sheet : controlsOfType<nHighlightSheet>(editor)) {
        // A sheet's value is the selected band, and -1 stands for no selection. Zero would not do,
        // because band 0 is a real band.
        EXPECT_FLOAT_EQ(sheet->getValue(), -1.0f);
        EXPECT_FALSE(sheet->isLit());
    }
}

TEST(PlugEd, TheStereoMenuTicksTheModeAndSoloEachOnItsOwn) {
    EditorPlug e;
    Plug& plug = *e.plug;
    plug.setParameter(kStereoMode, plug.plainToNormalized(kStereoMode, 2.0f));
    plug.setParameter(kSolo, 1.0f);
    ASSERT_TRUE(e.openPage(0));
    COptionMenu* menu = e.editor()->getStereoMenu();
    ASSERT_NE(menu, nullptr);
    // Reads the ticks afresh at each call, so the same open menu can be checked after each
    // parameter change without a rebuild.
    auto ticks = [menu] {
        std::vector<int> ticked;
        for (int i = 0; i < menu->getNbEntries(); ++i)
            if (menu->showsTick(i)) ticked.push_back(i);
        return ticked;
    };
    // Index 2 is the mode and index 6 is Solo. Ending Solo must remove only the 6, and changing
    // the mode must move only the other tick.
    EXPECT_EQ(ticks(), (std::vector<int>{2, 6}));
    plug.setParameter(kSolo, 0.0f);
    EXPECT_EQ(ticks(), (std::vector<int>{2}));
    plug.setParameter(kStereoMode, plug.plainToNormalized(kStereoMode, 4.0f));
    plug.setParameter(kSolo, 1.0f);
    EXPECT_EQ(ticks(), (std::vector<int>{4, 6}));
    // The menu's value stays on the mode, 4, even while Solo is ticked; it never takes the index
    // of the Solo entry here.
    EXPECT_FLOAT_EQ(menu->getValue(), 4.0f);
}

TEST(PlugEd, TheMeterReadoutIgnoresTheMouse) {
    EditorPlug e;
    PeekPlugEd& editor = *e.editor();
    // Page 2 is left out because it has no meter readout.
    for (int page : {0, 1}) {
        ASSERT_TRUE(e.openPage(page));
        CTextEdit* readout = editor.getMeterReadout();
        ASSERT_NE(readout, nullptr) << page;
        EXPECT_EQ(readout->getViewSize(), CRect(644, 295, 739, 308));
        // Drops the calls made while opening, so that only the clicks below can add to the counts.
        e.host.calls.clear();
        const CPoint inside(690, 301);
        // Two clicks at one point, so a reaction to a repeated click would be noticed too.
        for (int click = 0; click < 2; ++click) {
            e.frame()->dispatchMouseDown(inside, kLButton);
            e.frame()->dispatchMouseUp(inside, kLButton);
        }
        // A text field being edited would hold the focus, so null shows that no editing began.
        EXPECT_EQ(e.frame()->getFocusView(), nullptr) << page;
        EXPECT_FALSE(e.frame()->isMouseCaptured());
        EXPECT_EQ(e.host.count(audioMasterAutomate), 0) << page;
        EXPECT_EQ(e.host.count(audioMasterBeginEdit), 0) << page;
    }
}

TEST(PlugEd, ANewPageStartsWithItsPreferencesPageClosed) {
    EditorPlug e;
    PeekPlugEd& editor = *e.editor();
    // Set before there is a page to show it on; opening has to drop the flag rather than apply it.
    editor.showSetup(true);
    ASSERT_TRUE(e.openPage(0));
    EXPECT_FALSE(editor.isSetupShown());
    const std::vector<nDraggablePage*> prefs = controlsOfType<nDraggablePage>(editor);
    ASSERT_EQ(prefs.size(), 1u);
    EXPECT_EQ(prefs[0]->getTag(), kGUISetup);
    EXPECT_FLOAT_EQ(prefs[0]->getValue(), 0.0f);
    EXPECT_TRUE(prefs[0]->isHidden());
}

TEST(PlugEd, OpenCloseAndOpenAgainShowTheSamePageAndLinkHighlights) {
    EditorPlug e;
    PeekPlugEd& editor = *e.editor();
    // The links are made while no control exists, so the highlights can only appear if opening the
    // page applies the lists.
    editor.linkA(kBand1Gain);
    editor.linkB(kBand2Gain);
    editor.linkA(kBand3Frequency);
    // Members of list A get colour index 2 and those of list B index 0.
    const std::map<std::int32_t, int> expected = {
        {kBand1Gain, 2}, {kBand2Gain, 0}, {kBand3Frequency, 2}};
    ASSERT_TRUE(e.openPage(1));
    EXPECT_EQ(editor.getHighlights(), expected);
    editor.close();
    EXPECT_EQ(editor.getFrame(), nullptr);
    EXPECT_EQ(editor.getControlCount(), 0);
    EXPECT_EQ(editor.getGraph(), nullptr);
    EXPECT_EQ(editor.getMeter(), nullptr);
    EXPECT_EQ(editor.getStereoMenu(), nullptr);
    editor.close(); // a second close is harmless
    // Closing forgets the controls but keeps the requested page and both link lists, which is what
    // the second opening depends on.
    EXPECT_EQ(editor.getRequestedPage(), 1);

    // Calls open() directly, without naming a page, so page 1 can only come from the remembered
    // request.
    ASSERT_TRUE(editor.open(nullptr));
    EXPECT_EQ(editor.getBuiltPage(), 1);
    EXPECT_EQ(editorHeight(editor), 472);
    EXPECT_EQ(editor.getHighlights(), expected);
    EXPECT_EQ(editor.getLinkListA(), (std::vector<int>{kBand1Gain, kBand3Frequency}));
    EXPECT_EQ(editor.getLinkListB(), (std::vector<int>{kBand2Gain}));
    // Every highlightable control of a linked id is lit in its list's colour.
    for (const auto& [id, colourIndex] : expected) {
        for (CControl* control : controlsWithTag(editor, id)) {
            // Several controls can share a parameter's tag, and those that are not highlight
            // controls are passed over.
            if (auto* lit = dynamic_cast<CHighlightControl*>(control)) {
                EXPECT_TRUE(lit->isHighlighted()) << id;
                EXPECT_EQ(lit->getHighlightColour(), VGEditor::highlightColour(colourIndex));
            }
        }
    }
}

TEST(PlugEd, APageRequestOutsideTheThreePagesOpensPageZero) {
    struct Case {
        int requested;
        int built;
        int height;
    };
    // A good page stands before the first bad one, so falling back to page 0 can be told from
    // staying on the old page. The last request is the smallest int, written as a subtraction
    // because 2147483648 doesn't fit an int.
    const Case cases[] = {{2, 2, 329}, {7, 0, 630},  {1, 1, 472},
                          {3, 0, 630}, {-1, 0, 630}, {-2147483647 - 1, 0, 630}};
    EditorPlug e;
    PeekPlugEd& editor = *e.editor();
    for (const Case& c : cases) {
        ASSERT_TRUE(e.openPage(c.requested));
        EXPECT_EQ(editor.getBuiltPage(), c.built) << c.requested;
        // The request itself is corrected, not just the page built from it: after asking for 7,
        // getRequestedPage() gives 0.
        EXPECT_EQ(editor.getRequestedPage(), c.built) << c.requested;
        EXPECT_EQ(editorHeight(editor), c.height) << c.requested;
        ASSERT_NE(e.frame(), nullptr);
        EXPECT_EQ(e.frame()->getViewSize().height(), c.height) << c.requested;
    }
}

TEST(PlugEd, AMissingLayoutBuildsAnEmptyPageOfThePagesSize) {
    // Only "ui" is in the module: the other two pages have no text.
    TestResources resources;
    const os::EmbeddedResource* ui = os::findResource("ui", "xml");
    ASSERT_NE(ui, nullptr);
    // The resource has to be in place before EditorPlug is made, because the editor copies its
    // layouts when it is constructed.
    resources.add("ui", "xml", std::vector<std::uint8_t>(ui->data, ui->data + ui->size));
    EditorPlug e;
    PeekPlugEd& editor = *e.editor();
    int length = -1;
    EXPECT_EQ(editor.getPageXML(1, length), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(editor.getPageXML(2, length), nullptr);
    ASSERT_NE(editor.getPageXML(0, length), nullptr);
    EXPECT_EQ(static_cast<std::size_t>(length), ui->size);

    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(e.openPage(2));
    // A missing layout is not reported as an error; the page is simply empty.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(editor.getBuiltPage(), 2);
    EXPECT_EQ(editor.getControlCount(), 0);
    EXPECT_EQ(editor.getStereoMenu(), nullptr);
    EXPECT_EQ(editor.getPresetMenu(), nullptr);
    ASSERT_NE(e.frame(), nullptr);
    // There is no layout to read a size from, so 329 must come from the size the editor itself
    // keeps for page 2.
    EXPECT_EQ(e.frame()->getViewSize(), CRect(0, 0, 760, 329));
    EXPECT_EQ(editorHeight(editor), 329);
    // A frame without controls must get through an idle pass as well.
    e.frame()->idle();

    // The page that is there still builds.
    ASSERT_TRUE(e.openPage(0));
    EXPECT_GT(editor.getControlCount(), 0);
    EXPECT_NE(editor.getStereoMenu(), nullptr);
    EXPECT_EQ(editorHeight(editor), 630);

    // Switching to a missing page in the idle rebuild gives an empty page of that page's size.
    clickPageSelect(*e.frame(), 2);
    // The click only leaves a request; the page is replaced during this call.
    editor.idle();
    EXPECT_EQ(editor.getBuiltPage(), 2);
    EXPECT_EQ(editor.getControlCount(), 0);
    EXPECT_EQ(editor.getStereoMenu(), nullptr);
    EXPECT_EQ(editor.getGraph(), nullptr);
    EXPECT_EQ(e.frame()->getViewSize(), CRect(0, 0, 760, 329));
    EXPECT_EQ(editorHeight(editor), 329);
}

TEST(PlugEd, TheIdleRebuildBindsTheNewPageLikeOpen) {
    EditorPlug e;
    PeekPlugEd& editor = *e.editor();
    editor.linkB(kBand4Gain);
    e.plug->setProgram(3);
    ASSERT_TRUE(e.openPage(0));
    // Opened on the old page so that the rebuild has something to close, as a plain open does.
    editor.showSetup(true);
    clickPageSelect(*e.frame(), 1);
    // After the click the request is 1, but page 0 and the clicked zone stay in place until idle()
    // runs.
    EXPECT_EQ(editor.getRequestedPage(), 1);
    EXPECT_EQ(editor.getBuiltPage(), 0);
    editor.idle();
    EXPECT_EQ(editor.getBuiltPage(), 1);
    EXPECT_EQ(e.frame()->getViewSize(), CRect(0, 0, 760, 472));
    EXPECT_EQ(editorHeight(editor), 472);
    EXPECT_FALSE(editor.isSetupShown());
    ASSERT_NE(editor.getStereoMenu(), nullptr);
    EXPECT_EQ(editor.getStereoMenu()->getStyle(), kMultipleCheckStyle);
    ASSERT_NE(editor.getPresetMenu(), nullptr);
    EXPECT_EQ(editor.getPresetMenu()->getNbEntries(), 20);
    // The menu on the new page has to be filled again with the 20 program names and set to program
    // 3, which was chosen before opening.
    EXPECT_EQ(editor.getPresetMenu()->getCurrent(), 3);
    EXPECT_NE(editor.getGraph(), nullptr);
    EXPECT_EQ(editor.getHighlights(), (std::map<std::int32_t, int>{{kBand4Gain, 0}}));
}

TEST(PlugEd, APageTooLargeOrEmptyForTheEditorRectangleKeepsThePagesOwnSize) {
    struct Case {
        const char* layout;
    };
    // The first two sizes exceed 32767, the limit of the rectangle's 16-bit fields; cut to 16
    // bits, a height of 70000 would pass as 4464. The last two rows have one side of zero, which
    // leaves an empty rectangle.
    const Case cases[] = {
        {"<ui><nPage x=0 y=0 width=40000 height=300 pagenumber=0 /></ui>"},
        {"<ui><nPage x=0 y=0 width=760 height=70000 pagenumber=0 /></ui>"},
        {"<ui><nPage x=0 y=0 width=0 height=300 pagenumber=0 /></ui>"},
        {"<ui><nPage x=0 y=0 width=500 height=0 pagenumber=0 /></ui>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        TestResources resources;
        const std::string text = c.layout;
        resources.add("ui", "xml", std::vector<std::uint8_t>(text.begin(), text.end()));
        EditorPlug e;
        ASSERT_TRUE(e.openPage(0));
        // The one control is the page itself, so the layout was read and only its size was
        // refused.
        ASSERT_EQ(e.editor()->getControlCount(), 1);
        // Both sides fall back together: the last row asks for a usable width of 500, yet the
        // editor is 760 wide because the height was 0.
        EXPECT_EQ(editorWidth(*e.editor()), 760);
        EXPECT_EQ(editorHeight(*e.editor()), 630);
        EXPECT_EQ(e.frame()->getViewSize(), CRect(0, 0, 760, 630));
    }
}

TEST(PlugEd, OpeningSendsTheHostNoEdit) {
    EditorPlug e;
    // Calls made while the plug was constructed don't count. Filling the controls with values
    // during opening must not reach the host as if the user had moved them.
    e.host.calls.clear();
    for (int page : {0, 1, 2}) ASSERT_TRUE(e.openPage(page));
    EXPECT_EQ(e.host.count(audioMasterAutomate), 0);
    EXPECT_EQ(e.host.count(audioMasterBeginEdit), 0);
    EXPECT_EQ(e.host.count(audioMasterEndEdit), 0);
}

TEST(PlugEd, APlugDestroyedWithItsEditorOpenTakesTheFrameWithIt) {
    // Held by pointer so that the test can destroy the plug at a chosen moment, without calling
    // close() first.
    auto e = std::make_unique<EditorPlug>();
    ASSERT_TRUE(e->openPage(0));
    ASSERT_NE(e->frame(), nullptr);
    // Taken while the editor is alive, so its destruction has to lower the count by exactly one.
    const int editorsBefore = VGEditor::getLiveEditorCount();
    e.reset();
    EXPECT_EQ(VGEditor::getLiveEditorCount(), editorsBefore - 1);
}
