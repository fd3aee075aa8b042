// The factory of the product's layout elements (names in any letter case, the attributes each
// reads) and the two menu functions, on an editor of the real Plug.
#include "editor/CBandButton.h"
#include "editor/CEQHSlider.h"
#include "editor/CEQKnob.h"
#include "editor/CEQText.h"
#include "editor/CEQVSlider.h"
#include "editor/CPresetMenu.h"
#include "editor/CopyToMenu.h"
#include "editor/EQGraph.h"
#include "editor/SetupWindow.h"
#include "gui/BitmapCache.h"
#include "gui/CDIB.h"
#include "gui/CMovieButton3.h"
#include "gui/SOptionMenu.h"
#include "gui/nCGViewContainer.h"
#include "gui/nDraggablePage.h"
#include "gui/nFader.h"
#include "gui/nHFader.h"
#include "gui/nHeader.h"
#include "gui/nHighlightSheet.h"
#include "gui/nLED.h"
#include "gui/nPage.h"
#include "gui/nPageSelect.h"
#include "gui/nPlinth.h"
#include "gui/nSphere.h"
#include "gui/nVU.h"
#include "platform/kit/COptionMenu.h"
#include "platform/kit/CTextLabel.h"
#include "platform/kit/KitStyles.h"
#include "plugin/ParamIds.h"
#include "tests/editor/PlugEdOpenSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

using namespace plugedtest;

namespace {

// An attribute list as the parser hands it over: name, value, ..., then a null name.
class Attributes {
public:
    // The strings are copied first and pointed at afterwards, in two passes. Growing the vector
    // can move its strings, and a pointer taken in the first loop could then lead to freed memory.
    Attributes(std::initializer_list<std::pair<const char*, const char*>> pairs) {
        for (const auto& [name, value] : pairs) {
            texts.emplace_back(name);
            texts.emplace_back(value);
        }
        for (std::string& text : texts) pointers.push_back(text.data());
        // Even an empty list ends in a null, so a view made without attributes is handed a valid
        // list of no pairs.
        pointers.push_back(nullptr);
    }
    // The pointers lead into this object's strings, so the list is good for as long as the object
    // that built it lives.
    char** list() { return pointers.data(); }

private:
    std::vector<std::string> texts;
    std::vector<char*> pointers;
};

// The editor open on page 0, and the factory called as the builder calls it.
class FactoryTest : public ::testing::Test {
protected:
    // The page has to be open before the first make, which passes the editor's frame on to the
    // factory.
    FactoryTest() { e.openPage(0); }
    // The made views are not added to the frame here, so the test gives up its reference to them
    // itself. This body runs before the members are destroyed, so the editor the views were given
    // as listener still exists.
    ~FactoryTest() override {
        for (CView* view : made) view->forget();
    }

    // The two points differ on purpose: (3, 4) is the offset and (5, 6) the handle offset, so a
    // view that mixed them up would fail its test. The defaults let a test name just the values it
    // checks.
    CView* make(const char* name, Attributes attributes = {}, std::int32_t tag = 7,
                const CRect& rect = CRect(10, 20, 50, 60), const CPoint& offset = CPoint(3, 4),
                const CPoint& handleOffset = CPoint(5, 6)) {
        PeekPlugEd& editor = *e.editor();
        // The editor acts both as the factory and as the listener the new view reports to.
        CView* view = editor.createCustomControl(name, rect, &editor, tag, e.frame(), offset,
                                                 handleOffset, attributes.list());
        // A null result is not kept, which lets the destructor call forget without a check.
        if (view) made.push_back(view);
        return view;
    }

    EditorPlug e;
    // Plain pointers whose references are given up in the destructor, in the order the views were
    // made.
    std::vector<CView*> made;
};

// The bitmap cache's bitmap of a number, as the views keep it.
CBitmap* cached(int number) {
    // The tests compare the returned pointer itself, so a view passes by holding the very bitmap
    // the cache holds for that number, not an equal copy.
    return BitmapCache::get(number);
}

// Gives null both for a view of another class and for no view at all, so one ASSERT_NE after it
// covers both failures.
template <class View> View* as(CView* view) {
    return dynamic_cast<View*>(view);
}

} // namespace

TEST_F(FactoryTest, ElementNamesMatchInAnyLetterCaseAndMakeTheirClass) {
    struct Case {
        const char* name;
        // A type_info can't be copied, so the table refers to it. The object typeid yields lasts
        // as long as the program.
        const std::type_info& type;
    };
    // An element's name need not be its class's name: "Knob" makes an nSphere, "vfader" an nFader,
    // and "CEQTEXT" and "textdisplay" both make a CEQText. Some elements appear twice in different
    // letter case.
    const Case cases[] = {
        {"nCGViewContainer", typeid(nCGViewContainer)},
        {"NCGVIEWCONTAINER", typeid(nCGViewContainer)},
        {"plinth", typeid(nPlinth)},
        {"Knob", typeid(nSphere)},
        {"KNOB", typeid(nSphere)},
        {"EQGraph", typeid(EQGraph)},
        {"eqgraph", typeid(EQGraph)},
        {"EqGrApH", typeid(EQGraph)},
        {"textlabel", typeid(CTextLabel)},
        {"nled", typeid(nLED)},
        {"Header", typeid(nHeader)},
        {"soptionmenu", typeid(SOptionMenu)},
        {"CopyToMenu", typeid(CopyToMenu)},
        {"vfader", typeid(nFader)},
        {"HFader", typeid(nHFader)},
        {"NVU", typeid(nVU)},
        {"nPage", typeid(nPage)},
        {"nDraggablePage", typeid(nDraggablePage)},
        {"npageselect", typeid(nPageSelect)},
        {"nHighlightSheet", typeid(nHighlightSheet)},
        {"ceqvslider", typeid(CEQVSlider)},
        {"CEQHSLIDER", typeid(CEQHSlider)},
        {"cpresetmenu", typeid(CPresetMenu)},
        {"bandbutton", typeid(CBandButton)},
        {"SetupWindow", typeid(SetupWindow)},
        {"cmoviebutton3", typeid(CMovieButton3)},
        {"CEQKnob", typeid(CEQKnob)},
        {"ceqknob", typeid(CEQKnob)},
        {"CEQTEXT", typeid(CEQText)},
        {"textdisplay", typeid(CEQText)},
    };
    for (const Case& c : cases) {
        CView* view = make(c.name);
        ASSERT_NE(view, nullptr) << c.name;
        // typeid of the dereferenced view gives its exact class, so a class derived from the
        // expected one would fail here, where the cast in as would let it through.
        EXPECT_EQ(typeid(*view), c.type) << c.name;
    }
}

TEST_F(FactoryTest, AnyOtherNameMakesNothing) {
    // Near misses of real names: one character more, one fewer, a missing first letter, a space
    // inside or at the end. They show that the whole name has to match, not just its beginning.
    for (const char* name : {"", "NoSuchElement", "EQGraph2", "EQGrap", "CGViewContainer",
                             "CEQSliderV", "Band Button", "nPage "})
        EXPECT_EQ(make(name), nullptr) << "'" << name << "'";
    // A null name is legal input and makes nothing, just like an unknown one.
    EXPECT_EQ(make(nullptr), nullptr);
}

TEST_F(FactoryTest, ContainersAndPagesTakeTheirAttributes) {
    // A container is visible unless the attribute hides it, so both cases are made.
    auto* hidden = as<nCGViewContainer>(make("nCGViewContainer", {{"hide", "1"}}));
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(hidden->isHidden());
    auto* shown = as<nCGViewContainer>(make("nCGViewContainer"));
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->isHidden());

    // The tag comes from the call and the page number from the attributes. The values 506, 3 and
    // 210 all differ, so one can't pass for another.
    auto* page = as<nPage>(make("nPage", {{"pagenumber", "3"}, {"background", "210"}}, 506));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getPageNumber(), 3);
    EXPECT_EQ(page->getTag(), 506);
    EXPECT_EQ(page->getBackground(), cached(210));
    EXPECT_EQ(page->getViewSize(), CRect(10, 20, 50, 60));

    auto* draggable = as<nDraggablePage>(make("nDraggablePage", {{"pagenumber", "1"}}));
    ASSERT_NE(draggable, nullptr);
    EXPECT_EQ(draggable->getPageNumber(), 1);
    EXPECT_FALSE(draggable->isDragging());
    // No background attribute was given, so the page must hold no bitmap rather than some default
    // one.
    EXPECT_EQ(draggable->getBackground(), nullptr);

    auto* sheet = as<nHighlightSheet>(
        make("nHighlightSheet", {{"num", "4"}, {"band", "3"}, {"highlight", "300"}}, 508));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->getColumnNumber(), 4);
    EXPECT_EQ(sheet->getBand(), 3);
    EXPECT_EQ(static_cast<CBitmap*>(sheet->getHighlight()), cached(300));
    EXPECT_EQ(sheet->getTag(), 508);

    auto* header = as<nHeader>(make("Header", {{"pagenumber", "2"}}, 9));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->getPageNumber(), 2);
    EXPECT_EQ(header->getTag(), 9);
    auto* plinth = as<nPlinth>(make("Plinth", {{"pagenumber", "5"}, {"invert", "1"}}));
    ASSERT_NE(plinth, nullptr);
    EXPECT_EQ(plinth->getPageNumber(), 5);
}

TEST_F(FactoryTest, ControlsTakeTagListenerOffsetsAndAttributes) {
    PeekPlugEd& editor = *e.editor();
    auto* knob = as<nSphere>(make("Knob", {{"row", "2"}, {"band", "4"}}, 16));
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->getTag(), 16);
    EXPECT_EQ(knob->getListener(), &editor);
    // The offset, not the handle offset of (5, 6), which make passes as well.
    EXPECT_EQ(knob->getOffset(), CPoint(3, 4));

    auto* fader = as<nFader>(make("VFader", {}, 1));
    ASSERT_NE(fader, nullptr);
    EXPECT_EQ(fader->getOffset(), CPoint(3, 4));
    auto* hfader = as<nHFader>(make("HFader", {}, 1));
    ASSERT_NE(hfader, nullptr);
    EXPECT_EQ(hfader->getOffset(), CPoint(3, 4));

    auto* select = as<nPageSelect>(make("nPageSelect", {{"val", "2"}}, kGUIPageChange));
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->getSelectValue(), 2);
    EXPECT_EQ(select->getBackground(), nullptr);

    auto* button = as<CMovieButton3>(make("CMovieButton3", {{"background", "500"}}, 518));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getBackground(), cached(500));
    EXPECT_EQ(button->getTag(), 518);

    auto* graph = as<EQGraph>(make("EQGraph", {{"font", "101"}}, kGUIEQGraph));
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->getTag(), kGUIEQGraph);
    EXPECT_NE(graph->getTextFont(), nullptr);
    // The same element without a font attribute is still made, but has no font: code that uses the
    // graph's font must expect null.
    auto* fontless = as<EQGraph>(make("EQGraph", {}, kGUIEQGraph));
    ASSERT_NE(fontless, nullptr);
    EXPECT_EQ(fontless->getTextFont(), nullptr);

    auto* vu = as<nVU>(make("nVU", {{"font", "101"}}, kGUIVU));
    ASSERT_NE(vu, nullptr);
    EXPECT_EQ(vu->getTag(), kGUIVU);
}

TEST_F(FactoryTest, LedsTakeTheColourOfTheirBandAndRow) {
    struct Case {
        const char* band;
        const char* row;
        // Row 1 gives saturation 0.75, so blue is 0.25 * 255 = 63.75, expected as 63 (0x3F). Row 2
        // gives 127.5, expected as 127 (0x7F). The fraction is cut off, so a version that rounds
        // would fail.
        unsigned colour; // hsv(band * 30 degrees, 1 - row / 4, 1) by hand, red in the low byte
    };
    const Case cases[] = {
        {"0", "0", 0x0000FF}, // red
        {"2", "1", 0x3FFFFF}, // 60 degrees at 0.75: (255, 255, 63)
        {"4", "0", 0x00FF00}, // green
        {"8", "2", 0xFF7F7F}, // 240 degrees at 0.5: (127, 127, 255)
        {"6", "4", 0xFFFFFF}, // saturation 0: white
    };
    for (const Case& c : cases) {
        auto* led = as<nLED>(make("nLED", {{"band", c.band}, {"row", c.row}, {"inv", "1"}}, 15));
        ASSERT_NE(led, nullptr);
        EXPECT_EQ(led->getColour(), c.colour) << c.band << " " << c.row;
    }
}

TEST_F(FactoryTest, OptionMenusShowTheirBackgroundOpenAndClosedWithEntriesFromTheText) {
    // In the source "\\n" is two characters, a backslash and an n, not a line break. The menu
    // splits its text at that pair.
    auto* menu = as<SOptionMenu>(
        make("SOptionMenu", {{"background", "806"}, {"txt", "Stereo\\nMid\\nSide"}}, 503));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getStyle(), kCheckStyle);
    EXPECT_EQ(menu->getBackground(), cached(806));
    EXPECT_EQ(menu->getBgWhenClick(), cached(806));
    ASSERT_EQ(menu->getNbEntries(), 3);
    // Entries count from 0, so index 2 is the third and last one.
    EXPECT_STREQ(menu->getEntry(2), "Side");

    auto* copy = as<CopyToMenu>(make("CopyToMenu", {{"background", "803"}, {"txt", "A\\nB"}}));
    ASSERT_NE(copy, nullptr);
    // Unlike the SOptionMenu above, this menu has no check style, though both take their bitmap
    // and text from the same attributes.
    EXPECT_EQ(copy->getStyle(), 0);
    EXPECT_EQ(copy->getBgWhenClick(), cached(803));
    EXPECT_EQ(copy->getNbEntries(), 2);

    // Without a text the menu still gets its one (empty) entry.
    auto* bare = as<SOptionMenu>(make("SOptionMenu"));
    ASSERT_NE(bare, nullptr);
    ASSERT_EQ(bare->getNbEntries(), 1);
    EXPECT_STREQ(bare->getEntry(0), "");
}

TEST_F(FactoryTest, SlidersAlwaysCarryTheirOrientation) {
    struct Case {
        const char* name;
        const char* style;
        std::int32_t expected;
    };
    // The orientation is added to the style in the attribute: "0" still ends up as kVertical. The
    // last row expects 9 back unchanged, because a style that has the orientation already must not
    // be altered by adding it again.
    const Case cases[] = {{"CEQVSlider", "64", 64 | kVertical},
                          {"CEQVSlider", "0", kVertical},
                          {"CEQHSlider", "8", 8 | kHorizontal},
                          {"CEQHSlider", "9", 9}};
    for (const Case& c : cases) {
        // Both sliders are checked through their common base class, so one loop serves the two
        // orientations.
        auto* slider = as<CSlider>(
            make(c.name, {{"style", c.style}, {"rangehandle", "150"}, {"handle", "401"}}, 3));
        ASSERT_NE(slider, nullptr) << c.name;
        EXPECT_EQ(slider->getStyle(), c.expected) << c.name << " " << c.style;
        EXPECT_EQ(slider->getHandle(), cached(401));
        // Here the second point counts: the handle takes (5, 6) while the slider itself keeps (3,
        // 4).
        EXPECT_EQ(slider->getOffsetHandle(), CPoint(5, 6));
        EXPECT_EQ(slider->getOffset(), CPoint(3, 4));
    }
}

TEST_F(FactoryTest, BandButtonsTakeTheirAlternateTagByName) {
    struct Case {
        const char* alttag; // null: no attribute
        std::int32_t expected;
    };
    // The button keeps 0 for "none", which is what -1 becomes.
    const Case cases[] = {{nullptr, 0}, {"kBand3Type", kBand3Type}, {"kNoSuchId", 0}, {"", 0}};
    for (const Case& c : cases) {
        // make takes its list by value, and the copy's pointers still lead to the strings of this
        // local. It has to live until the call returns, which a variable of the loop body does.
        Attributes attributes =
            c.alttag ? Attributes{{"num", "4"}, {"alttag", c.alttag}} : Attributes{{"num", "4"}};
        auto* button = as<CBandButton>(make("BandButton", attributes, kBand3Bypass));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getAltTag(), c.expected) << (c.alttag ? c.alttag : "(absent)");
        // The alternate tag is held beside the button's own tag and must not replace it.
        EXPECT_EQ(button->getTag(), kBand3Bypass);
    }
}

TEST_F(FactoryTest, ThePreferencesWindowAlwaysCarriesThePreferencesTag) {
    // A braced list in a range-based for needs elements of one type, so the tags are cast to int
    // to match the two literals.
    for (std::int32_t tag :
         {-1, 0, static_cast<int>(kGUISetup), static_cast<int>(kGUIPrefsChange)}) {
        auto* window = as<SetupWindow>(make("SetupWindow", {}, tag));
        ASSERT_NE(window, nullptr);
        // The tag passed in is ignored: -1, 0 and kGUISetup must all end as kGUIPrefsChange, just
        // as the matching one does.
        EXPECT_EQ(window->getTag(), kGUIPrefsChange) << tag;
    }
}

TEST_F(FactoryTest, BandKnobsAndValueFieldsReportTheirBandAndValueDisplaysNothing) {
    PeekPlugEd& editor = *e.editor();
    auto* knob = as<CEQKnob>(make("CEQKnob", {{"band", "3"}}, kBand2Gain));
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->getTag(), kBand2Gain);
    EXPECT_EQ(knob->getBand(), 3);
    EXPECT_EQ(knob->getHoverTag(), kGUISelectedBand);
    // No attribute names this bitmap: the factory itself gives the knob bitmap 700 as its strip.
    EXPECT_EQ(static_cast<CBitmap*>(knob->getStrip()), cached(700));

    auto* field = as<CEQText>(make("CEQText", {{"band", "7"}}, kLPFFrequency));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getTag(), kLPFFrequency);
    EXPECT_EQ(field->getBand(), 7);
    EXPECT_EQ(field->getHoverTag(), kGUISelectedBand);
    EXPECT_EQ(field->getOwnerEditor(), &editor);
    EXPECT_EQ(field->getTextStyle(), CEQText::kStyleNumberUnit);
    EXPECT_NE(field->getTextFont(), nullptr);
    EXPECT_TRUE(field->getMouseEnabled());

    // The same class as the field above, but set up as a passive read-out: no owner editor, no
    // hover tag, plain text and no mouse.
    auto* display = as<CEQText>(make("TextDisplay", {{"band", "4"}}, kGUIMeterReadout));
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->getTag(), kGUIMeterReadout);
    EXPECT_EQ(display->getOwnerEditor(), nullptr);
    EXPECT_EQ(display->getHoverTag(), 0);
    // The band attribute of 4 is ignored for this element, so the band stays 0.
    EXPECT_EQ(display->getBand(), 0);
    EXPECT_EQ(display->getTextStyle(), CEQText::kStylePlain);
    EXPECT_NE(display->getTextFont(), nullptr);
    EXPECT_FALSE(display->getMouseEnabled());
}

TEST_F(FactoryTest, ThePresetMenuShowsThePrograms) {
    // The numbered entries are tested further down, with fillPresetMenu and on the built pages.
    // Here the menu is checked for its tag and bitmap.
    auto* menu = as<CPresetMenu>(
        make("CPresetMenu", {{"background", "506"}, {"font", "101"}}, kGUIPresetMenu));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getTag(), kGUIPresetMenu);
    EXPECT_EQ(menu->getBackground(), cached(506));
}

TEST_F(FactoryTest, TextLabelsAreWhiteSmallTextOnNothing) {
    auto* label = as<CTextLabel>(make("TextLabel", {{"txt", "Gain"}, {"style", "8"}}));
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getText(), "Gain");
    EXPECT_EQ(label->getFontColor(), MakeCColor(255, 255, 255, 255));
    EXPECT_EQ(label->getFont(), kNormalFontSmall);
    EXPECT_TRUE(label->getTransparency());
    // The style attribute of "8" given above must have no effect on a label.
    EXPECT_EQ(label->getStyle(), 0);
    EXPECT_EQ(label->getBackground(), nullptr);
    // A text of 300 characters keeps its first 255 and loses the other 45. The label is still
    // made.
    const std::string longText(300, 'x');
    auto* cut = as<CTextLabel>(make("TextLabel", {{"txt", longText.c_str()}}));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(std::string(cut->getText()), std::string(255, 'x'));
}

TEST(PlugEdMenus, EntriesFromTextAreSplitAtBackslashN) {
    struct Case {
        const char* text;
        std::vector<std::string> entries;
    };
    // The number of entries is the number of separators plus one, so a separator at the end or two
    // in a row yield empty entries. A lone backslash and a capital N do not split. In "A\\\\nB"
    // the text holds two backslashes: the first stays with the A, and the second forms the
    // separator with the n.
    const Case cases[] = {
        {"A\\nB", {"A", "B"}},
        {"A\\nB\\n", {"A", "B", ""}},
        {"", {""}},
        {"\\n", {"", ""}},
        {"\\n\\nC", {"", "", "C"}},
        {"one", {"one"}},
        {"A\\", {"A\\"}},
        {"A\\\\nB", {"A\\", "B"}},
        {"n\\N", {"n\\N"}},
        {"Stereo\\nMid\\nSide\\nLeft\\nRight\\n-\\nSolo",
         {"Stereo", "Mid", "Side", "Left", "Right", "-", "Solo"}},
    };
    for (const Case& c : cases) {
        COptionMenu menu(CRect(0, 0, 10, 10), nullptr, 1);
        PlugEd::addMenuEntries(&menu, c.text);
        std::vector<std::string> got;
        for (std::int32_t i = 0; i < menu.getNbEntries(); ++i) got.emplace_back(menu.getEntry(i));
        EXPECT_EQ(got, c.entries) << "'" << c.text << "'";
    }
    // A null menu is allowed and ignored. The test passes by returning from the call.
    PlugEd::addMenuEntries(nullptr, "A\\nB");
}

TEST(PlugEdMenus, AnEntryHoldsAtMost255Characters) {
    // Three lengths around the limit: 300 is cut to 255, exactly 255 stays whole, and "c" follows.
    // The 45 characters cut off are dropped rather than carried into an entry of their own, so the
    // count stays 3.
    const std::string text = std::string(300, 'a') + "\\n" + std::string(255, 'b') + "\\nc";
    COptionMenu menu(CRect(0, 0, 10, 10), nullptr, 1);
    PlugEd::addMenuEntries(&menu, text.c_str());
    ASSERT_EQ(menu.getNbEntries(), 3);
    EXPECT_EQ(std::string(menu.getEntry(0)), std::string(255, 'a'));
    EXPECT_EQ(std::string(menu.getEntry(1)), std::string(255, 'b'));
    EXPECT_STREQ(menu.getEntry(2), "c");
}

TEST(PlugEdMenus, ThePresetMenuNumbersEveryProgramWithItsName) {
    EditorPlug e;
    Plug& plug = *e.plug;
    // Programs count from 0 but are shown from 1: program 2 appears as "003" and program 19, the
    // last, as "020".
    plug.setProgram(2);
    plug.setProgramName("Bright Air");
    plug.setProgram(19);
    plug.setProgramName("Last");
    COptionMenu menu(CRect(0, 0, 10, 10), nullptr, 1);
    // Filling must replace what the menu holds. This entry has to vanish in the first pass, and
    // the second pass must give 20 entries again, not 40.
    menu.addEntry("stale");
    for (int pass = 0; pass < 2; ++pass) {
        PlugEd::fillPresetMenu(&plug, &menu);
        ASSERT_EQ(menu.getNbEntries(), 20);
        for (int i = 0; i < 20; ++i) {
            char name[32] = {};
            plug.getProgramNameIndexed(0, i, name);
            char expected[64];
            std::snprintf(expected, sizeof expected, "%03d - %s", i + 1, name);
            EXPECT_STREQ(menu.getEntry(i), expected) << i;
        }
    }
    // Written out by hand, since the loop above builds its expectation from the plug's own names
    // and would not notice a wrong name on both sides. A program that was never named reads
    // "None".
    EXPECT_STREQ(menu.getEntry(0), "001 - None");
    EXPECT_STREQ(menu.getEntry(2), "003 - Bright Air");
    EXPECT_STREQ(menu.getEntry(19), "020 - Last");
    PlugEd::fillPresetMenu(&plug, nullptr);
}

TEST(PlugEdMenus, AfterABuildThePresetMenuShowsTheCurrentProgram) {
    EditorPlug e;
    // Chosen before any page is built, so the current entry must be set by the build itself rather
    // than by a later change of program.
    e.plug->setProgram(6);
    for (int page = 0; page < PlugEd::kNumPages; ++page) {
        ASSERT_TRUE(e.openPage(page));
        // Fetched again after each openPage, so that the menu checked is that of the page just
        // built.
        COptionMenu* menu = e.editor()->getPresetMenu();
        ASSERT_NE(menu, nullptr) << page;
        EXPECT_EQ(menu->getNbEntries(), 20);
        EXPECT_TRUE(menu->getTransparency());
        EXPECT_EQ(menu->getCurrent(), 6);
        EXPECT_STREQ(menu->getEntry(6), "007 - None");
    }
}

TEST(PlugEdFactoryPixels, ATextLabelDrawsWhiteTextOverWhatLiesBeneath) {
    EditorPlug e;
    PeekPlugEd& editor = *e.editor();
    constexpr int kW = 60, kH = 20;
    const std::uint8_t beneath[3] = {90, 60, 30}; // blue, green, red
    // A small frame of the test's own, apart from the editor's, so that nothing but the background
    // and the label is painted into it. The editor is needed here just for its factory.
    CFrame frame(CRect(0, 0, kW, kH), nullptr, nullptr);
    // The bytes stand in the buffer's order, blue first, while MakeCColor takes red first, hence
    // the reversed indices.
    frame.setBackgroundColor(MakeCColor(beneath[2], beneath[1], beneath[0], 255));
    Attributes attributes{{"txt", "Gain"}};
    const CRect labelRect(5, 3, 55, 17);
    CView* label = editor.createCustomControl("TextLabel", labelRect, &editor, -1, &frame, CPoint(),
                                              CPoint(), attributes.list());
    ASSERT_NE(label, nullptr);
    // The frame takes the label over, so there is no forget here as there is in the fixture.
    frame.addView(label);
    // The whole frame is marked for redrawing first, and idle then paints it into the back buffer
    // that the loop reads.
    frame.invalid();
    frame.idle();
    int lit = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // Rows are a stride apart, which need not equal 4 * kW, and a pixel takes four bytes,
            // of which the first three are compared.
            const std::uint8_t* p = frame.getBackBuffer() + y * frame.getBackBufferStride() + 4 * x;
            // Outside its rectangle the label must leave the background exactly as it was, with no
            // tolerance.
            if (!labelRect.pointInside(CPoint(x, y))) {
                EXPECT_EQ(p[0], beneath[0]) << x << "," << y;
                EXPECT_EQ(p[1], beneath[1]) << x << "," << y;
                EXPECT_EQ(p[2], beneath[2]) << x << "," << y;
                continue;
            }
            // No fill: every pixel is the colour beneath blended towards white by one amount in
            // all three channels (1/64 allows the 8-bit rounding of each channel).
            double amount[3];
            // 0 is the colour beneath and 1 is white. Half a blend turns blue 90 into about 172,
            // and (172 - 90) / 165 is 0.497; red goes from 30 to about 142, and 112 / 225 is
            // 0.498. The subtraction is done in int, so a darker pixel gives a negative amount
            // instead of wrapping round.
            for (int c = 0; c < 3; ++c) amount[c] = (p[c] - beneath[c]) / (255.0 - beneath[c]);
            // A single step darker in blue would already give -1 / 165, about -0.006, and fail.
            EXPECT_GE(amount[0], -0.0001) << x << "," << y;
            EXPECT_NEAR(amount[0], amount[1], 1.0 / 64) << x << "," << y;
            EXPECT_NEAR(amount[0], amount[2], 1.0 / 64) << x << "," << y;
            lit += amount[0] > 0.75;
        }
    }
    // Without this a label that drew nothing would pass, as all its amounts would be 0. More than
    // ten pixels have to be nearly white.
    EXPECT_GT(lit, 10);
}
