// The three page layouts against the bitmaps the module carries: every bitmap a layout names
// exists at its size, each view's frame layout fits its bitmap, every view lies inside its
// container, and every tag is a known id.
#include "gui/XmlAttributes.h"
#include "gui/xml/XmlDocument.h"
#include "gui/xml/XmlParser.h"
#include "platform/kit/PngCodec.h"
#include "platform/os/EmbeddedResources.h"
#include "plugin/ParamIdTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <strings.h>

namespace {

// Also carries the failure marks of the helpers below: negative sizes from decodedSize and 0 x 0
// from sizeOf.
struct Size {
    int width, height;
};

// Every bitmap of the editor by resource number, at the size its views rely on.
const std::map<int, Size>& expectedSizes() {
    // Built on the first call and kept until the program ends, so references and iterators into it
    // stay valid. The heights include all stacked frames: 805 at 40 x 50 holds two frames of 25
    // rows. The numbers have nothing to do with the tiny bitmaps other tests register under the
    // same ids.
    static const std::map<int, Size> sizes = {
        {101, {476, 9}},   {103, {71, 21}},   {201, {760, 630}}, {202, {760, 472}},
        {203, {760, 329}}, {210, {620, 307}}, {300, {522, 265}}, {301, {525, 86}},
        {400, {19, 16}},   {401, {15, 23}},   {402, {522, 120}}, {500, {21, 44}},
        {501, {24, 54}},   {502, {24, 54}},   {503, {24, 54}},   {504, {24, 54}},
        {505, {15, 32}},   {506, {114, 16}},  {507, {15, 32}},   {700, {30, 10800}},
        {800, {66, 50}},   {801, {11, 50}},   {802, {54, 200}},  {803, {59, 50}},
        {804, {31, 50}},   {805, {40, 50}},   {806, {70, 175}},  {807, {184, 125}},
        {808, {46, 50}},   {809, {26, 75}},
    };
    return sizes;
}

// Returns -1 x -1 if there is no such resource and -2 x -2 if it does not decode. No expected size
// is negative, so both fail the comparison, and the printed number tells which of the two
// happened.
Size decodedSize(int number) {
    const os::EmbeddedResource* r = os::findResource(number, "PNG");
    if (!r) return {-1, -1};
    PngCodec::Image image;
    if (!PngCodec::decode(r->data, r->size, image)) return {-2, -2};
    return {image.width, image.height};
}

// Width and height, not right and bottom edges. The position is relative to the enclosing
// container.
struct Rect {
    int x, y, w, h;
};

// A node without a name matches nothing. Case is ignored, as it is when the editor builds kit
// elements.
bool named(const XmlNode* n, const char* name) {
    return n->name && strcasecmp(n->name, name) == 0;
}
// Use has() first wherever a missing attribute must skip a check instead of being compared as a
// number.
int attr(const XmlNode* n, const char* name) {
    return XmlAttributes::getInt(n->attributes, name);
}
bool has(const XmlNode* n, const char* name) {
    return XmlAttributes::find(n->attributes, name) != nullptr;
}
// Entries are separated by the two characters backslash and n, not by a real line break. Two
// separators make three entries; a null or empty text counts as one. On a match the extra step
// skips the n.
int entryCount(const char* text) {
    int count = 1;
    for (const char* p = text; p && *p; ++p)
        if (p[0] == '\\' && p[1] == 'n') ++count, ++p;
    return count;
}

// Walks one layout and records what it finds; every mismatch becomes a failure naming the view.
class LayoutWalk {
public:
    // Keeps the pointer, not a copy, so the name must outlive the walk.
    explicit LayoutWalk(const char* layout) : layout_(layout) {}

    // initParamIdTable() must have run, since the tag checks look names up. A fatal failure in
    // here leaves just this method: the caller carries on with empty counts and a page height of
    // 0.
    void run() {
        const os::EmbeddedResource* r = os::findResource(layout_, "xml");
        ASSERT_NE(r, nullptr) << layout_;
        XmlDocument* doc = XmlParser::parse(reinterpret_cast<const char*>(r->data), r->size);
        ASSERT_FALSE(doc->failed()) << layout_ << ": " << doc->error;
        ASSERT_TRUE(named(doc, "ui"));
        // 760 is the real limit for the width. The 10000 leaves the height practically open here;
        // the caller compares the page height it gets back.
        walk(doc->firstChild, Rect{0, 0, 760, 10000});
        // The results hold their own numbers and strings, so nothing in them points into the tree
        // once it is freed.
        XmlParser::freeTree(doc);
    }

    // Bitmap numbers the layout names, plus 700 and 101, which check() adds for elements that need
    // them without naming them.
    std::set<int> used;
    std::map<std::string, int> tagCounts;
    // Set by the last nPage visited; 0 if there was none.
    int pageHeight = 0;

private:
    // An absent attribute is fine. An unknown number is still recorded, and fails with the view's
    // name.
    void bitmap(const XmlNode* n, const char* attribute, std::string where) {
        if (!has(n, attribute)) return;
        const int number = attr(n, attribute);
        used.insert(number);
        EXPECT_EQ(expectedSizes().count(number), 1u) << where << " names bitmap " << number;
    }
    // An unknown or absent bitmap counts as 0 x 0, which then fails the equality checks against
    // any view with a real size.
    Size sizeOf(const XmlNode* n, const char* attribute) {
        const auto it = expectedSizes().find(attr(n, attribute));
        return it == expectedSizes().end() ? Size{0, 0} : it->second;
    }

    // The rules are independent ifs, so one view can be held to several, for instance by its frame
    // height and by its tag.
    void check(const XmlNode* n, const Rect& r, const std::string& where) {
        for (const char* a : {"background", "handle", "highlight", "font"}) bitmap(n, a, where);
        const Size bg = sizeOf(n, "background");
        if (has(n, "heightofoneimage")) {
            const int frame = attr(n, "heightofoneimage");
            EXPECT_EQ(frame, r.h) << where;
            EXPECT_EQ(bg.width, r.w) << where;
            EXPECT_EQ(bg.height, 2 * frame) << where << ": two frames";
        }
        // The picture has two columns and one row for each entry. A menu 35 wide and 25 high with
        // seven entries would need 70 x 175.
        if (named(n, "SOptionMenu")) {
            EXPECT_EQ(bg.width, 2 * r.w) << where << ": closed and open columns";
            EXPECT_EQ(bg.height, r.h * entryCount(XmlAttributes::find(n->attributes, "txt")))
                << where << ": one row per entry";
        }
        if (named(n, "CopyToMenu") || named(n, "CMovieButton3")) {
            EXPECT_EQ(bg.width, r.w) << where;
            EXPECT_EQ(bg.height, 2 * r.h) << where;
        }
        if (named(n, "CMovieBitmap")) {
            EXPECT_EQ(bg.width, r.w) << where;
            // yoff picks the first row shown, so yoff plus the view's height must not run past the
            // picture.
            EXPECT_GE(bg.height, attr(n, "yoff") + r.h) << where;
            EXPECT_EQ(bg.height % r.h, 0) << where;
        }
        if (named(n, "nPage") || named(n, "nDraggablePage") || named(n, "CPresetMenu")) {
            EXPECT_EQ(bg.width, r.w) << where;
            EXPECT_EQ(bg.height, r.h) << where;
        }
        if (named(n, "nPage")) pageHeight = r.h;
        // Nine columns by four rows of button pictures: a 58 x 30 button needs 522 x 120. num
        // counts columns from 0, so 8 is the last.
        if (named(n, "BandButton")) {
            EXPECT_EQ(bg.width, 9 * r.w) << where;
            EXPECT_EQ(bg.height, 4 * r.h) << where;
            EXPECT_LT(attr(n, "num"), 9) << where;
        }
        if (named(n, "nHighlightSheet")) {
            const Size lit = sizeOf(n, "highlight");
            // Sheet num shows the columns from num * w on. Sheet 8 at width 58 therefore needs 9 *
            // 58 = 522 columns.
            EXPECT_GE(lit.width, (attr(n, "num") + 1) * r.w) << where;
            EXPECT_EQ(lit.height, r.h) << where;
        }
        if (named(n, "CEQVSlider") || named(n, "CEQHSlider")) {
            const Size handle = sizeOf(n, "handle");
            const bool vertical = named(n, "CEQVSlider");
            // The handle must fill the slider across its direction of travel, and the range must
            // equal the slider's full length along it.
            EXPECT_EQ(vertical ? handle.width : handle.height, vertical ? r.w : r.h) << where;
            EXPECT_EQ(attr(n, "rangehandle"), vertical ? r.h : r.w) << where;
        }
        if (named(n, "CEQKnob")) {
            // The layout does not name this bitmap, so it is recorded by hand; otherwise the final
            // check would call it unused. Its 10800 rows make 360 pictures of 30.
            used.insert(700);
            EXPECT_EQ(r.w, 30) << where;
            EXPECT_EQ(r.h, 30) << where;
        }
        if (named(n, "CEQText") || named(n, "TextDisplay")) used.insert(101);
        if (has(n, "tag")) {
            const char* tag = XmlAttributes::find(n->attributes, "tag");
            // A negative value means the table does not know the name.
            EXPECT_GE(paramIdTable().valueOf(tag), 0) << where << ": tag " << tag;
            ++tagCounts[tag];
        }
        // Checked like a tag but not counted, so the totals the caller compares come from tag
        // alone.
        if (has(n, "alttag")) {
            const char* alt = XmlAttributes::find(n->attributes, "alttag");
            EXPECT_GE(paramIdTable().valueOf(alt), 0) << where << ": alttag " << alt;
        }
    }

    // Goes along the siblings in a loop and down into children by recursion. Each child is
    // measured against its own container's width and height, with the container's corner as
    // origin.
    void walk(const XmlNode* n, const Rect& parent) {
        for (; n; n = n->nextInOrder) {
            const Rect r{attr(n, "x"), attr(n, "y"), attr(n, "width"), attr(n, "height")};
            const std::string where = std::string(layout_) + " " + n->name + " at " +
                                      std::to_string(r.x) + "," + std::to_string(r.y);
            EXPECT_GE(r.x, 0) << where;
            EXPECT_GE(r.y, 0) << where;
            EXPECT_LE(r.x + r.w, parent.w) << where << " leaves its container";
            EXPECT_LE(r.y + r.h, parent.h) << where << " leaves its container";
            check(n, r, where);
            if (n->firstChild) walk(n->firstChild, r);
        }
    }

    const char* layout_;
};

TEST(LayoutBitmaps, EveryBitmapExistsAtItsSize) {
    // Decodes the real resources, so the table the layouts are checked against is itself proved
    // first-hand here.
    for (const auto& [number, size] : expectedSizes()) {
        const Size got = decodedSize(number);
        EXPECT_EQ(got.width, size.width) << "bitmap " << number;
        EXPECT_EQ(got.height, size.height) << "bitmap " << number;
    }
}

TEST(LayoutBitmaps, LayoutsNameOnlyBitmapsThatFitTheirViews) {
    initParamIdTable();
    struct Case {
        const char* layout;
        int height;
    };
    // The heights are those of bitmaps 201, 202 and 203 in the size table.
    const Case cases[] = {{"ui", 630}, {"uigraph", 472}, {"uiknobs", 329}};
    std::set<int> usedAnywhere;
    for (const Case& c : cases) {
        LayoutWalk walk(c.layout);
        walk.run();
        EXPECT_EQ(walk.pageHeight, c.height) << c.layout;
        usedAnywhere.insert(walk.used.begin(), walk.used.end());
        // Reading a tag that never occurred inserts it with count 0, so a missing tag fails as 0
        // against 1.
        EXPECT_EQ(walk.tagCounts["kGUIStereoMode"], 1) << c.layout;
        EXPECT_EQ(walk.tagCounts["kGUIPresetMenu"], 1) << c.layout;
        EXPECT_EQ(walk.tagCounts["kGUIPageChange"], 2) << c.layout;
        EXPECT_EQ(walk.tagCounts["kGUISelectedBand"], 9) << c.layout;
        // The knobs page has no graph, meter or readout, so there the three counts must be 0.
        const int graphs = std::strcmp(c.layout, "uiknobs") == 0 ? 0 : 1;
        EXPECT_EQ(walk.tagCounts["kGUIEQGraph"], graphs) << c.layout;
        EXPECT_EQ(walk.tagCounts["kGUIVU"], graphs) << c.layout;
        EXPECT_EQ(walk.tagCounts["kGUIMeterReadout"], graphs) << c.layout;
        for (const char* t : {"kGain", "kScale", "kFShift", "kMusicality"})
            EXPECT_EQ(walk.tagCounts[t], 1) << c.layout << " " << t;
    }
    // The other way round: no bitmap is carried that no page uses.
    for (const auto& entry : expectedSizes())
        EXPECT_EQ(usedAnywhere.count(entry.first), 1u) << "bitmap " << entry.first << " unused";
}

} // namespace
