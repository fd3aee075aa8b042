/*
 * Checks how layout text becomes views: reading attributes, passing them to the factory, nesting
 * children and reporting children in the wrong place. Attribute tests parse one element with
 * Parsed and query it through an editor that has neither effect nor frame. Building tests use
 * Built, which opens an empty frame, builds the text and keeps what was printed to stderr. The
 * Echo element and the list of factory names show what reached the factory, also where no view
 * came of it.
 */
#include "tests/gui/VGEditorTestSupport.h"

#include "gui/KitElementTable.h"
#include "gui/xml/XmlParser.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace vgtest;

namespace {

// The first element of a parsed `<ui><e .../></ui>` text, kept with its document.
struct Parsed {
    // Owns the parsed tree and frees it at the end, so the element and the attribute strings found
    // in it must not outlive this object. Copying is deleted because two owners would free the
    // same tree.
    explicit Parsed(const std::string& text)
        : document(XmlParser::parse(text.data(), text.size())) {}
    ~Parsed() { XmlParser::freeTree(document); }
    Parsed(const Parsed&) = delete;
    Parsed& operator=(const Parsed&) = delete;
    // The document stands for the ui root, so its first child is the element under test. It is
    // null when the root is empty.
    const XmlNode* element() const { return document->firstChild; }
    XmlDocument* document;
};

// An editor in an open frame with the layout built, together with the messages of that build. The
// effect comes first because the editor's initializer takes its address, and the effect deletes
// the editor.
struct Built {
    RecordingEffect effect;
    TestEditor* editor = new TestEditor(&effect);
    std::string errors;
    explicit Built(const std::string& layout) {
        editor->openXML(nullptr, "none");
        // Capturing starts after the frame is opened, so errors holds output of the build alone.
        // It has to end before the next Built starts, as GoogleTest allows one stderr capture at a
        // time.
        testing::internal::CaptureStderr();
        editor->build(layout);
        errors = testing::internal::GetCapturedStderr();
    }
    CView* view(int index) const { return editor->getFrame()->getView(index); }
};

// The whole line with its newline, because the tests compare lengths as well as occurrences.
const std::string kMessage =
    "XML is wrong! Trying to add child controls to a non ViewContainer class. Did you forget a "
    "/?\n";

// Searching goes on one character after each hit, so overlapping matches would count too. kMessage
// cannot overlap itself, as its newline stands only at the end.
int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

// An attribute with an empty value takes the next name as its value, and that name is then used
// up. So tag=x x=5 finds "x" for tag and "5" for x. The price is that txt="" x=5 gives "x" for txt
// and nothing for x. When nothing follows, the value stays empty, which differs from null for an
// absent name. Names match in either case.
TEST(ViewBuilder, AttributeLookupUndoesTheUnquotedForm) {
    struct Case {
        const char* element;
        const char* name;
        const char* expected; // null: not found
    };
    const char* const kick = "<CKickButton2 x=413 y=0 width=40 height=25 tag=kGUIFlat "
                             "background=805 heightofoneimage=25 />";
    const Case cases[] = {
        {kick, "x", "413"},
        {kick, "y", "0"},
        {kick, "tag", "kGUIFlat"},
        {kick, "heightofoneimage", "25"},
        {kick, "style", nullptr},
        {kick, "413", nullptr}, // a value is never taken for a name
        {kick, "kGUIFlat", nullptr},
        {"<e tag=x x=5 />", "x", "5"},
        {"<e tag=x x=5 />", "tag", "x"},
        {"<e X=5 />", "x", "5"},
        {"<e x=5 />", "X", "5"},
        {"<e txt=\"\" x=5 />", "txt", "x"},
        {"<e txt=\"\" x=5 />", "x", nullptr},
        {"<e flag x=5 />", "flag", "x"},
        {"<e flag x=5 />", "x", nullptr},
        {"<e a=\"1\" b=\"two words\" />", "b", "two words"},
        {"<e a=\"1\" last />", "last", ""},
        {"<e a=1 last />", "last", ""},
        {"<e />", "x", nullptr},
        {"<e a=\"q\" b=7 />", "b", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " -> " + c.name);
        Parsed parsed(std::string("<ui>") + c.element + "</ui>");
        ASSERT_NE(parsed.element(), nullptr);
        TestEditor editor(nullptr);
        const char* found = editor.findAttribute(parsed.element()->attributes, c.name);
        if (!c.expected) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_STREQ(found, c.expected);
        }
        // Compares pointers, not text: both calls must return the same string inside the tree, or
        // null for both.
        EXPECT_EQ(editor.getStringAttribute(parsed.element(), c.name), found);
    }
    TestEditor editor(nullptr);
    EXPECT_EQ(editor.findAttribute(nullptr, "x"), nullptr);
    // The cast selects the overload for nodes, since a bare nullptr would also fit the one for
    // attribute arrays.
    EXPECT_EQ(editor.getStringAttribute(static_cast<const XmlNode*>(nullptr), "x"), nullptr);
}

// Integers stop at the first character that does not fit and saturate at the int limits. Hex does
// the same in base 16, so "False" gives 0xfa and stops at the l. Too many hex digits give 32 one
// bits, which is -1 as an int, and negating that gives 1. A boolean is true for the word true in
// either case or for a nonzero decimal reading, so "ff" and "0x1F" are false.
TEST(ViewBuilder, IntegerHexAndBooleanReadings) {
    struct Case {
        const char* value;
        int asInt;
        int asHex;
        bool asBool;
    };
    const Case cases[] = {
        {"12abc", 12, 0x12abc, true},
        {"abc", 0, 0xabc, false},
        {"-5", -5, -5, true},
        {"+7", 7, 7, true},
        {" 42", 42, 0x42, true},
        {"0", 0, 0, false},
        {"1", 1, 1, true},
        {"true", 0, 0, true},
        {"TRUE", 0, 0, true},
        {"False", 0, 0xfa, false},
        {"yes", 0, 0, false},
        {"ff", 0, 0xff, false},
        {"0x1F", 0, 0x1f, false},
        {"99999999999", INT_MAX, -1, true},
        {"-99999999999", INT_MIN, 1, true},
        {"-", 0, 0, false},
        {"", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Parsed parsed(std::string("<ui><e v=\"") + c.value + "\"/></ui>");
        TestEditor editor(nullptr);
        EXPECT_EQ(editor.getIntAttribute(parsed.element(), "v"), c.asInt);
        EXPECT_EQ(editor.getHexAttribute(parsed.element(), "v"), c.asHex);
        EXPECT_EQ(editor.getBoolAttribute(parsed.element(), "v"), c.asBool);
        // An absent attribute reads like a zero, so callers that need the difference must look the
        // name up first.
        EXPECT_EQ(editor.getIntAttribute(parsed.element(), "absent"), 0);
        EXPECT_EQ(editor.getHexAttribute(parsed.element(), "absent"), 0);
        EXPECT_FALSE(editor.getBoolAttribute(parsed.element(), "absent"));
        EXPECT_EQ(editor.getBitmapAttribute(parsed.element(), "absent"), nullptr);
    }
}

// The right and bottom edges are position plus size: 413 + 40 gives 453. A negative size counts as
// 0, so x=10 width=-20 ends at 10. Position and size are each limited to 1 << 24 before they are
// added, which gives 1 << 25 in the last case, where adding the raw values would overflow an int.
// xoff and yoff fill the first offset, offsetx and offsety the handle offset.
TEST(ViewBuilder, CommonAttributesReachTheFactory) {
    struct Case {
        const char* attributes;
        CRect rect;
        std::int32_t tag;
        CPoint offset;
        CPoint handleOffset;
    };
    const Case cases[] = {
        {"x=413 y=0 width=40 height=25 tag=kGUIFlat", CRect(413, 0, 453, 25), 519, {0, 0}, {0, 0}},
        {"x=-5 y=3 width=10 height=4 tag=kGain xoff=2 yoff=-3 offsetx=7 offsety=8",
         CRect(-5, 3, 5, 7),
         1,
         {2, -3},
         {7, 8}},
        {"", CRect(0, 0, 0, 0), -1, {0, 0}, {0, 0}},
        {"tag=kgain", CRect(0, 0, 0, 0), -1, {0, 0}, {0, 0}},        // names are exact
        {"tag=kNoSuchThing", CRect(0, 0, 0, 0), -1, {0, 0}, {0, 0}}, // not in the table
        {"x=10 y=10 width=0 height=5", CRect(10, 10, 10, 15), -1, {0, 0}, {0, 0}},
        {"x=10 y=10 width=-20 height=-1", CRect(10, 10, 10, 10), -1, {0, 0}, {0, 0}},
        {"x=2147483647 width=2147483647", CRect(1 << 24, 0, 1 << 25, 0), -1, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        Built built(std::string("<ui><Echo ") + c.attributes + " /></ui>");
        const TestEditor::Echo& echo = built.editor->echo;
        EXPECT_EQ(echo.rect, c.rect);
        EXPECT_EQ(echo.tag, c.tag);
        EXPECT_EQ(echo.offset, c.offset);
        EXPECT_EQ(echo.handleOffset, c.handleOffset);
        EXPECT_EQ(echo.listener, built.editor);
        EXPECT_EQ(echo.frame, built.editor->getFrame());
        // The attribute array is not null even for the element written without attributes.
        EXPECT_TRUE(echo.hasAttributes);
        EXPECT_EQ(built.errors, "");
    }
}

TEST(ViewBuilder, AViewOfZeroOrNegativeSizeHasNoPixels) {
    Built built("<ui><Lit x=3 y=4 width=-8 height=6 /><Lit x=3 y=4 width=5 height=0 /></ui>");
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const CRect& r = built.view(i)->getViewSize();
        EXPECT_TRUE(r.width() == 0 || r.height() == 0);
        EXPECT_GE(r.width(), 0);
        EXPECT_GE(r.height(), 0);
    }
    // Marks the whole frame for redraw, so that idle has something to draw.
    built.editor->getFrame()->invalid();
    built.editor->getFrame()->idle(); // draws them without touching a pixel outside
}

// The limit is 255 characters, so 255 stay whole and 300 lose 45. A null text becomes an empty
// string. The cut belongs to the kit's elements and not to attribute reading, as the Echo part
// shows.
TEST(ViewBuilder, TextForTheKitIsCutTo255Characters) {
    const std::string longText(300, 'q');
    EXPECT_EQ(KitElementTable::cutText(longText.c_str()), std::string(255, 'q'));
    EXPECT_EQ(KitElementTable::cutText(std::string(255, 'r').c_str()), std::string(255, 'r'));
    EXPECT_EQ(KitElementTable::cutText("abc"), "abc");
    EXPECT_EQ(KitElementTable::cutText(nullptr), "");
    // The string attribute itself reaches the factory whole.
    Built built("<ui><Echo txt=\"" + longText + "\" /></ui>");
    EXPECT_EQ(built.editor->echoTxt, longText);
}

// A container is made before its children, and its children before its next sibling, which gives
// the order of names checked below.
TEST(ViewBuilder, ChildrenBuildInsideContainersInDocumentOrder) {
    Built built("<ui><Box x=10 y=10 width=50 height=50><Lit x=1 width=2 height=2/>"
                "<Box x=5 width=20 height=20><Lit width=1 height=1/><View/></Box></Box>"
                "<Plain x=70/></ui>");
    EXPECT_EQ(built.errors, "");
    EXPECT_EQ(built.editor->factoryNames,
              (std::vector<std::string>{"Box", "Lit", "Box", "Lit", "View", "Plain"}));
    ASSERT_EQ(built.editor->getFrame()->getNbViews(), 2);
    auto* outer = dynamic_cast<CViewContainer*>(built.view(0));
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(outer->getNbViews(), 2);
    auto* inner = dynamic_cast<CViewContainer*>(outer->getView(1));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getNbViews(), 2);
    EXPECT_TRUE(inner->isAttached());
    // The two Lits and the Plain; the View is built but is not a control.
    EXPECT_EQ(built.editor->getControlCount(), 3);
}

// The factory is asked for the parent first. If the result is null or not a container and the
// element has children, one message is printed and the whole subtree is skipped, so the names
// below it are missing from the list. Building then goes on with the next sibling. An unknown
// element without children passes silently.
TEST(ViewBuilder, ChildrenUnderANonContainerPrintTheMessageOnceAndAreSkipped) {
    struct Case {
        const char* name;
        const char* layout;
        int messages;
        int frameViews;
        std::vector<std::string> made;
    };
    const Case cases[] = {
        {"a good layout prints nothing",
         "<ui><Box width=9 height=9><Lit/></Box><Lit/></ui>",
         0,
         2,
         {"Box", "Lit", "Lit"}},
        {"a control with children: once, children skipped, sibling built",
         "<ui><Lit width=5 "
         "height=5><Lit/><Box><Lit/></Box><Plain><Lit/></Plain></Lit><Plain/></ui>",
         1,
         2,
         {"Lit", "Plain"}},
        {"an unknown element with children: once, nothing made",
         "<ui><Unknown><Lit/></Unknown><Plain/></ui>",
         1,
         1,
         {"Unknown", "Plain"}},
        {"an unknown element without children leaves no trace",
         "<ui><Unknown/><Plain/></ui>",
         0,
         1,
         {"Unknown", "Plain"}},
        {"CViewContainer goes to the factory, which makes nothing for it",
         "<ui><CViewContainer width=9 height=9><Lit/></CViewContainer></ui>",
         1,
         0,
         {"CViewContainer"}},
        {"two bad elements: one message each",
         "<ui><Lit><Lit/></Lit><View><Lit/></View></ui>",
         2,
         2,
         {"Lit", "View"}},
        {"inside a container the rule holds too",
         "<ui><Box width=9 height=9><Plain><Lit/></Plain><Lit/></Box></ui>",
         1,
         1,
         {"Box", "Plain", "Lit"}},
        {"the root element makes nothing", "<ui/>", 0, 0, {}},
        {"an empty text builds nothing", "", 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Built built(c.layout);
        EXPECT_EQ(count(built.errors, kMessage), c.messages);
        // The exact length rules out other output besides the counted messages.
        EXPECT_EQ(built.errors.size(), kMessage.size() * static_cast<std::size_t>(c.messages));
        // Counts direct children of the frame, so a view inside a Box does not add to it.
        EXPECT_EQ(built.editor->getFrame()->getNbViews(), c.frameViews);
        EXPECT_EQ(built.editor->factoryNames, c.made);
    }
}

// Runs at the limit and 40 levels beyond it. At the limit the Lit inside the last Box is still
// built. Beyond it one more Box is made in that place, but its children are refused, and since the
// rest is skipped as one subtree there is a single message.
TEST(ViewBuilder, ContainersNestAtMostTheLimitDeep) {
    for (const int levels : {VGEditor::kMaxNesting, VGEditor::kMaxNesting + 40}) {
        SCOPED_TRACE(levels);
        std::string layout = "<ui>";
        for (int i = 0; i < levels; ++i) layout += "<Box width=9 height=9>";
        layout += "<Lit/>";
        for (int i = 0; i < levels; ++i) layout += "</Box>";
        Built built(layout + "</ui>");
        const bool tooDeep = levels > VGEditor::kMaxNesting;
        EXPECT_EQ(count(built.errors, kMessage), tooDeep ? 1 : 0);
        EXPECT_EQ(built.errors.size(), tooDeep ? kMessage.size() : 0u);
        int depth = 0;
        // Follows the first child downwards and counts the views on the way. It ends at a control
        // or at a container without children, so the total includes the Lit when that was built.
        for (CView* view = built.view(0); view; ++depth) {
            auto* container = dynamic_cast<CViewContainer*>(view);
            view = container ? container->getView(0) : nullptr;
        }
        // Containers down to the limit; the control inside only when they all fit.
        EXPECT_EQ(depth, tooDeep ? VGEditor::kMaxNesting + 1 : levels + 1);
        EXPECT_EQ(built.editor->getControlCount(), tooDeep ? 0 : 1);
    }
}
