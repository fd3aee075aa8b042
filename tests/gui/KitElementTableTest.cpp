/*
 * Builds small XML layouts with a TestEditor and checks the views that come out: class, position,
 * tag, listener and attribute values. The big test is driven by rows: each row's element text is
 * spliced into a one-element layout, built, inspected through the frame and closed, once as
 * written and once in lower case. The two smaller tests cover long text and nesting. Bitmaps are
 * compared by pointer through the shared BitmapCache, so a test that fills the cache also empties
 * it. In each build, the views are read between build() and close().
 */
#include "tests/gui/VGEditorTestSupport.h"

#include "gui/BitmapCache.h"
#include "gui/CDIB.h"
#include "gui/CGViewContainer.h"
#include "gui/KitElementTable.h"
#include "platform/kit/CAnimKnob.h"
#include "platform/kit/CAutoAnimation.h"
#include "platform/kit/CHorizontalSlider.h"
#include "platform/kit/CHorizontalSwitch.h"
#include "platform/kit/CKickButton.h"
#include "platform/kit/CKnob.h"
#include "platform/kit/CMovieBitmap.h"
#include "platform/kit/CMovieButton.h"
#include "platform/kit/COnOffButton.h"
#include "platform/kit/COptionMenu.h"
#include "platform/kit/CParamDisplay.h"
#include "platform/kit/CRockerSwitch.h"
#include "platform/kit/CSlider.h"
#include "platform/kit/CSplashScreen.h"
#include "platform/kit/CTextEdit.h"
#include "platform/kit/CTextLabel.h"
#include "platform/kit/CVerticalSlider.h"
#include "platform/kit/CVerticalSwitch.h"
#include "platform/kit/CVuMeter.h"
#include "tests/support/TestResources.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

using namespace vgtest;

namespace {

// Bitmaps 801 (2 x 8), 802 (2 x 4) and 803 (1 x 1) as PNG resources.
struct KitBitmaps {
    // The destructor body runs before this member is destroyed, so the cache is emptied while the
    // PNG resources behind it still exist.
    TestResources resources;
    KitBitmaps() {
        // Four bytes for each pixel, all 255: 2 * 8 * 4 = 64 bytes. The sizes matter to the rows
        // below, where frame count times frame height comes to the 8 rows of this bitmap.
        resources.addPng(801, std::vector<std::uint8_t>(2 * 8 * 4, 255), 2, 8);
        resources.addPng(802, std::vector<std::uint8_t>(2 * 4 * 4, 255), 2, 4);
        resources.addPng(803, std::vector<std::uint8_t>(4, 255), 1, 1);
    }
    ~KitBitmaps() { BitmapCache::freeAll(); }
};

// The checks compare the pointer returned here with the one a view holds, so they rely on the
// cache handing out the same object each time it is asked for an id.
CBitmap* bitmap(int id) {
    return BitmapCache::get(id);
}

// The cast goes through a pointer, so a view of an unrelated class yields null instead of
// throwing. Call it where the view is known to be a T or derived from T; the vertical and
// horizontal slider rows use it with the base class CSlider.
template <class T> const T& as(CView* view) {
    return *dynamic_cast<T*>(view);
}

// One element to build and what must come of it. The text up to the first space is the element
// name; the rest is appended behind the common attributes.
struct Row {
    const char* element; // the element's text; the builder reads x=1 y=2 width=30 height=40
    // A reference is enough, since the object typeid yields lives until the program ends.
    const std::type_info& type;
    // True where the control must carry the layout's tag and have the editor as its listener;
    // false where a control must have no listener at all.
    bool takesListener;
    // A std::function rather than a plain function pointer because some of the lambdas capture the
    // test's local offset by reference. They must therefore run while that test is still on the
    // stack.
    std::function<void(CView*)> check;
};

// The blanks at both ends keep these attributes apart from the name before and the row's own
// attributes after. The values reappear in the checks: xoff and yoff as CPoint(3, 4), and kMode as
// tag 2.
const std::string kCommon = " x=1 y=2 width=30 height=40 tag=kMode xoff=3 yoff=4 ";

} // namespace

// Each row runs twice, with a new effect and editor each time, so no view is carried from one
// build to the next. To add a name to the table, add a row here and raise the size checked at the
// end.
TEST(KitElementTable, EveryKitNameMakesItsClassWithItsAttributes) {
    KitBitmaps setup;
    const CPoint offset(3, 4);
    const Row rows[] = {
        {"CGViewContainer background=801 hide=true", typeid(CGViewContainer), false,
         [](CView* v) {
             // The word true hides the container; the next row shows that hide=0 leaves it
             // showing.
             EXPECT_TRUE(as<CGViewContainer>(v).isHidden());
             EXPECT_FALSE(v->isVisible());
             EXPECT_EQ(v->getBackground(), bitmap(801));
         }},
        {"CGViewContainer hide=0", typeid(CGViewContainer), false,
         [](CView* v) { EXPECT_FALSE(as<CGViewContainer>(v).isHidden()); }},
        {"COnOffButton background=801 style=3", typeid(COnOffButton), true,
         [](CView* v) {
             EXPECT_EQ(as<COnOffButton>(v).getStyle(), 3);
             EXPECT_EQ(v->getBackground(), bitmap(801));
         }},
        {"CParamDisplay background=802 style=5", typeid(CParamDisplay), false,
         [](CView* v) {
             EXPECT_EQ(as<CParamDisplay>(v).getStyle(), 5);
             EXPECT_EQ(v->getBackground(), bitmap(802));
         }},
        {"CTextLabel txt=\"hello there\" background=803 style=1", typeid(CTextLabel), false,
         [](CView* v) {
             // The quotes keep the blank inside the value. The CTextEdit row gives a single word
             // without quotes, so both spellings are covered.
             EXPECT_STREQ(as<CTextLabel>(v).getText(), "hello there");
             EXPECT_EQ(as<CTextLabel>(v).getStyle(), 1);
             EXPECT_EQ(v->getBackground(), bitmap(803));
         }},
        {"CTextEdit txt=abc background=803 style=2", typeid(CTextEdit), true,
         [](CView* v) {
             EXPECT_STREQ(as<CTextEdit>(v).getText(), "abc");
             EXPECT_EQ(as<CTextEdit>(v).getStyle(), 2);
         }},
        {"COptionMenu background=801 bgclicked=802 style=1024", typeid(COptionMenu), true,
         [](CView* v) {
             EXPECT_EQ(v->getBackground(), bitmap(801));
             // Two different ids, 801 and 802, so that swapping the normal and the clicked picture
             // would fail.
             EXPECT_EQ(as<COptionMenu>(v).getBgWhenClick(), bitmap(802));
             EXPECT_EQ(as<COptionMenu>(v).getStyle(), 1024);
         }},
        {"CKnob background=801 handle=803", typeid(CKnob), true,
         [&](CView* v) {
             EXPECT_EQ(as<CKnob>(v).getHandleBitmap(), bitmap(803));
             EXPECT_EQ(as<CKnob>(v).getOffset(), offset);
         }},
        {"CAnimKnob background=801", typeid(CAnimKnob), true,
         [&](CView* v) { EXPECT_EQ(as<CAnimKnob>(v).getOffset(), offset); }},
        {"CAnimKnob2 subpixmaps=4 heightofoneimage=2 background=801", typeid(CAnimKnob), true,
         [](CView* v) {
             // CAnimKnob2 makes the same class as CAnimKnob but takes its frame layout from the
             // attributes: 4 frames of 2 rows fill the 8 rows of bitmap 801.
             EXPECT_EQ(as<CAnimKnob>(v).getNumSubPixmaps(), 4);
             EXPECT_EQ(as<CAnimKnob>(v).getHeightOfOneImage(), 2);
         }},
        {"CVerticalSwitch background=801", typeid(CVerticalSwitch), true,
         [&](CView* v) { EXPECT_EQ(as<CVerticalSwitch>(v).getOffset(), offset); }},
        {"CVerticalSwitch2 subpixmaps=4 heightofoneimage=2 maxpositions=3 background=801",
         typeid(CVerticalSwitch), true,
         [](CView* v) {
             EXPECT_EQ(as<CVerticalSwitch>(v).getNumSubPixmaps(), 4);
             EXPECT_EQ(as<CVerticalSwitch>(v).getHeightOfOneImage(), 2);
             // 3 differs from the 4 frames above, so a builder that passed one number for the
             // other would be caught.
             EXPECT_EQ(as<CVerticalSwitch>(v).getMaxPositions(), 3);
         }},
        {"CHorizontalSwitch background=801", typeid(CHorizontalSwitch), true,
         [&](CView* v) { EXPECT_EQ(as<CHorizontalSwitch>(v).getOffset(), offset); }},
        {"CHorizontalSwitch2 subpixmaps=2 heightofoneimage=4 maxpositions=2 background=801",
         typeid(CHorizontalSwitch), true,
         [](CView* v) {
             // Frame count and height are the reverse of the vertical switch row, 2 frames of 4
             // rows, and again come to 8.
             EXPECT_EQ(as<CHorizontalSwitch>(v).getNumSubPixmaps(), 2);
             EXPECT_EQ(as<CHorizontalSwitch>(v).getHeightOfOneImage(), 4);
             EXPECT_EQ(as<CHorizontalSwitch>(v).getMaxPositions(), 2);
         }},
        {"CRockerSwitch background=801 style=2", typeid(CRockerSwitch), true,
         [&](CView* v) {
             EXPECT_EQ(as<CRockerSwitch>(v).getStyle(), 2);
             EXPECT_EQ(as<CRockerSwitch>(v).getOffset(), offset);
         }},
        {"CRockerSwitch2 heightofoneimage=2 background=801 style=1", typeid(CRockerSwitch), true,
         [](CView* v) {
             EXPECT_EQ(as<CRockerSwitch>(v).getHeightOfOneImage(), 2);
             EXPECT_EQ(as<CRockerSwitch>(v).getStyle(), 1);
         }},
        {"CMovieBitmap background=801", typeid(CMovieBitmap), true,
         [&](CView* v) { EXPECT_EQ(as<CMovieBitmap>(v).getOffset(), offset); }},
        {"CMovieBitmap2 subpixmaps=2 heightofoneimage=4 background=801", typeid(CMovieBitmap), true,
         [](CView* v) {
             EXPECT_EQ(as<CMovieBitmap>(v).getNumSubPixmaps(), 2);
             EXPECT_EQ(as<CMovieBitmap>(v).getHeightOfOneImage(), 4);
         }},
        {"CMovieButton background=801", typeid(CMovieButton), true,
         [&](CView* v) { EXPECT_EQ(as<CMovieButton>(v).getOffset(), offset); }},
        {"CMovieButton2 heightofoneimage=4 background=801", typeid(CMovieButton), true,
         [](CView* v) { EXPECT_EQ(as<CMovieButton>(v).getHeightOfOneImage(), 4); }},
        {"CAutoAnimation background=801", typeid(CAutoAnimation), true,
         [&](CView* v) { EXPECT_EQ(as<CAutoAnimation>(v).getOffset(), offset); }},
        {"CAutoAnimation2 subpixmaps=2 heightofoneimage=4 background=801", typeid(CAutoAnimation),
         true, [](CView* v) { EXPECT_EQ(as<CAutoAnimation>(v).getNumSubPixmaps(), 2); }},
        {"CSlider minpos=2 maxpos=20 handle=803 background=801 style=9", typeid(CSlider), true,
         [&](CView* v) {
             // The position comes back as written, without the view's own x=1 or y=2 added to it.
             EXPECT_EQ(as<CSlider>(v).getMinPos(), 2);
             EXPECT_EQ(as<CSlider>(v).getHandle(), bitmap(803));
             EXPECT_EQ(as<CSlider>(v).getStyle(), 9);
             EXPECT_EQ(as<CSlider>(v).getOffset(), offset);
         }},
        {"CSlider2 offsetx=5 offsety=6 rangehandle=7 handle=803 background=801 style=1",
         typeid(CSlider), true,
         [](CView* v) {
             EXPECT_EQ(as<CSlider>(v).getOffsetHandle(), CPoint(5, 6));
             // The groove of 7 less the handle's 1 pixel (bitmap 803).
             EXPECT_EQ(as<CSlider>(v).getRangeHandle(), 6);
         }},
        {"CVerticalSlider minpos=1 maxpos=30 handle=803 style=64", typeid(CVerticalSlider), true,
         [](CView* v) {
             EXPECT_EQ(as<CSlider>(v).getMinPos(), 1);
             // Just the written bit is compared, so the style may hold further bits. The CSlider
             // row, by contrast, expects exactly 9.
             EXPECT_EQ(as<CSlider>(v).getStyle() & 64, 64);
             EXPECT_FALSE(as<CSlider>(v).isHorizontal());
         }},
        {"CVerticalSlider2 offsetx=1 offsety=2 rangehandle=3 handle=803", typeid(CVerticalSlider),
         true, [](CView* v) { EXPECT_EQ(as<CSlider>(v).getRangeHandle(), 2); }},
        {"CHorizontalSlider minpos=1 maxpos=30 handle=803 style=8", typeid(CHorizontalSlider), true,
         [](CView* v) {
             EXPECT_EQ(as<CSlider>(v).getStyle() & 8, 8);
             EXPECT_TRUE(as<CSlider>(v).isHorizontal());
         }},
        {"CHorizontalSlider2 offsetx=4 offsety=0 rangehandle=9 handle=803",
         typeid(CHorizontalSlider), true,
         [](CView* v) { EXPECT_EQ(as<CSlider>(v).getOffsetHandle(), CPoint(4, 0)); }},
        {"CKickButton background=801", typeid(CKickButton), true,
         [&](CView* v) { EXPECT_EQ(as<CKickButton>(v).getOffset(), offset); }},
        {"CKickButton2 heightofoneimage=4 background=801", typeid(CKickButton), true,
         [](CView* v) { EXPECT_EQ(as<CKickButton>(v).getHeightOfOneImage(), 4); }},
        {"CSplashScreen background=801 dleft=100 dright=20 dtop=50 dbottom=10",
         typeid(CSplashScreen), true,
         [&](CView* v) {
             // The layout gives left 100 and right 20, top 50 and bottom 10. The expected
             // rectangle has each pair in ascending order: 20 to 100 across, 10 to 50 down.
             EXPECT_EQ(as<CSplashScreen>(v).getDisplayRect(), CRect(20, 10, 100, 50));
             EXPECT_EQ(as<CSplashScreen>(v).getOffset(), offset);
         }},
        {"CVuMeter on=801 off=802 nbled=12 style=2", typeid(CVuMeter), false,
         [](CView* v) {
             EXPECT_EQ(as<CVuMeter>(v).getOnBitmap(), bitmap(801));
             EXPECT_EQ(as<CVuMeter>(v).getOffBitmap(), bitmap(802));
             EXPECT_EQ(as<CVuMeter>(v).getNbLed(), 12);
             EXPECT_EQ(as<CVuMeter>(v).getStyle(), 2);
         }},
    };
    int namesSeen = 0;
    for (const Row& row : rows) {
        const std::string element = row.element;
        // The name ends before the first space, and substr(name.size()) below starts with that
        // space. For "CKnob background=801 handle=803" the parts are "CKnob" and " background=801
        // handle=803".
        const std::string name = element.substr(0, element.find(' '));
        SCOPED_TRACE(element);
        // The second pass writes just the element name in lower case, for example cknob, and must
        // give the same view: names are matched without regard to case.
        for (const bool lowerCase : {false, true}) {
            std::string written = name;
            if (lowerCase)
                for (char& c : written) c = static_cast<char>(std::tolower(c));
            const std::string layout =
                "<ui><" + written + kCommon + element.substr(name.size()) + " /></ui>";
            RecordingEffect effect;
            auto* editor = new TestEditor(&effect);
            editor->openXML(nullptr, "none");
            // The capture encloses the build alone. An empty string is the proof that the builder
            // had nothing to complain about in the row's attributes.
            testing::internal::CaptureStderr();
            editor->build(layout);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
            EXPECT_TRUE(editor->factoryNames.empty());
            // Fatal, because the next line takes view 0 and everything after it dereferences that
            // view.
            ASSERT_EQ(editor->getFrame()->getNbViews(), 1);
            CView* view = editor->getFrame()->getView(0);
            // typeid compares the exact dynamic class, so a subclass of the expected class fails
            // here although a dynamic_cast would accept it.
            EXPECT_EQ(typeid(*view), row.type);
            // Width and height become right and bottom edges: 1 + 30 = 31 and 2 + 40 = 42.
            EXPECT_EQ(view->getViewSize(), CRect(1, 2, 31, 42));
            // A view that is no CControl has neither tag nor listener to compare and goes straight
            // on to the row's own check.
            if (auto* control = dynamic_cast<CControl*>(view)) {
                if (row.takesListener) {
                    EXPECT_EQ(control->getTag(), 2);
                    EXPECT_EQ(control->getListener(), editor);
                } else {
                    // The layout gives these elements a tag as well, yet they must not be wired to
                    // the editor.
                    EXPECT_EQ(control->getListener(), nullptr);
                }
            }
            // Runs before close(), while the frame still holds the view.
            row.check(view);
            editor->close();
        }
        // Counted once for each row, outside the two spellings. A row whose name the table does
        // not know adds nothing and so upsets the total below.
        if (KitElementTable::find(name.c_str())) ++namesSeen;
    }
    // Every name of the table has a row (CGViewContainer has two).
    EXPECT_EQ(namesSeen, KitElementTable::size() + 1);
    // With 31 names there are 32 counted rows. The fixed number makes a name added without a row
    // show up even if the sum above were changed to suit.
    EXPECT_EQ(KitElementTable::size(), 31);
    EXPECT_EQ(KitElementTable::find("CViewContainer"), nullptr);
}

// 300 characters go in and exactly the first 255 must come out, for both classes that take a txt
// attribute.
TEST(KitElementTable, TextOver255CharactersIsCutForTheKit) {
    const std::string longText(300, 'q');
    for (const char* element : {"CTextLabel", "CTextEdit"}) {
        SCOPED_TRACE(element);
        OpenTestEditor open(std::string("<ui><") + element + " width=9 height=9 txt=\"" + longText +
                            "\" /></ui>");
        CView* view = open.editor->getFrame()->getView(0);
        // Stays null if the view is neither class; the fatal check below then stops the test
        // before a std::string is built from a null pointer.
        const char* text = nullptr;
        if (auto* label = dynamic_cast<CTextLabel*>(view)) text = label->getText();
        if (auto* edit = dynamic_cast<CTextEdit*>(view)) text = edit->getText();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(text), std::string(255, 'q'));
    }
}

// The layout mixes a legal nesting, two controls in a CGViewContainer, with an illegal one, a
// CKnob inside a COnOffButton. The illegal child is refused with a message and building goes on
// with the next sibling.
TEST(KitElementTable, KitViewsAreRegisteredAndContainersTakeChildren) {
    RecordingEffect effect;
    auto* editor = new TestEditor(&effect);
    editor->openXML(nullptr, "none");
    testing::internal::CaptureStderr();
    editor->build("<ui><CGViewContainer width=100 height=100>"
                  "<CKickButton2 x=413 y=0 width=40 height=25 tag=kGUIFlat background=805 "
                  "heightofoneimage=25 /><CTextLabel txt=x/></CGViewContainer>"
                  "<COnOffButton tag=kBypass><CKnob/></COnOffButton><CKnob tag=kGain/></ui>");
    const std::string errors = testing::internal::GetCapturedStderr();
    // The whole captured text is compared, so the message must appear once and nothing else may be
    // printed.
    EXPECT_EQ(errors, "XML is wrong! Trying to add child controls to a non ViewContainer class. "
                      "Did you forget a /?\n");
    // In order: the kick button, the label, the COnOffButton and the last CKnob. The CKnob nested
    // in the button is not among them.
    ASSERT_EQ(editor->getControlCount(), 4);
    CControl* kick = editor->getControl(0);
    CControl* label = editor->getControl(1);
    EXPECT_EQ(typeid(*kick), typeid(CKickButton));
    // The button lies outside its 100 wide container and still keeps the coordinates as written:
    // 413 + 40 = 453.
    EXPECT_EQ(editor->getControl(0)->getViewSize(), CRect(413, 0, 453, 25));
    EXPECT_EQ(editor->getControlTag(0), 519);
    EXPECT_EQ(as<CKickButton>(editor->getControl(0)).getHeightOfOneImage(), 25);
    EXPECT_NE(editor->getControl(0)->getBackground(), nullptr); // resource 805 is missing here
    // Asking the cache again gives the object the button already holds, even for an id that has no
    // resource.
    EXPECT_EQ(editor->getControl(0)->getBackground(), bitmap(805));
    EXPECT_EQ(typeid(*label), typeid(CTextLabel));
    // The label was given no tag and answers 0, the same number kBypass has on the next control.
    // Tag 0 alone does not tell the two apart.
    EXPECT_EQ(editor->getControlTag(1), 0);
    EXPECT_EQ(editor->getControlTag(2), 0);
    EXPECT_EQ(editor->getControlTag(3), 1);
    editor->close();
    // This test has no KitBitmaps to empty the cache for it. It does so after close(), so that the
    // entry for 805 does not stay behind for later tests.
    BitmapCache::freeAll();
}
