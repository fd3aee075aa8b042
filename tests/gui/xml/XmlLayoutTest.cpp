/*
 * Parses a sample of the editor's page layout and checks the resulting tree. The sample writes
 * most attribute values without quotes, and the parser keeps each such value as a separate
 * attribute with an empty value of its own. Small helpers copy a node's attributes into a list of
 * pairs and walk to the nth child, and the tests use them to check names, attribute order, nesting
 * and the text between elements. Node pointers belong to the parsed document and are valid while
 * it lives.
 */
#include "tests/gui/xml/XmlTreeText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using xmltest::parse;

namespace {

// The start of a page layout as the editor's resources write it: unquoted values, menu texts in
// quotes with "\n" written as backslash and n, CRLF line ends, tabs.
const char kLayout[] =
    "<ui>\r\n"
    "<nPage x=0 y=0 width=760 height=630 background=201>\r\n"
    "\t<nCGViewContainer x=0 y=0 width=760 height=25>\r\n"
    "\t\t<CMovieButton2 x=580 y=0 width=66 height=25 tag=kGUIAnalyser background=800 "
    "heightofoneimage=25 />\r\n"
    "\t\t<SOptionMenu x=327 y=0 width=27 height=25 background=802 tag=kGUIABMenu "
    "txt=\"A\\nB\\nC\\nD\\nE\\nF\\nG\\nH\" />\r\n"
    "\t\t<CKickButton2 x=413 y=0 width=40 height=25 tag=kGUIFlat background=805 "
    "heightofoneimage=25 />\r\n"
    "\t\t<nPageSelect x=720 y=0 width=29 height=12 tag=kGUIPageChange val=2/>\r\n"
    "\t</nCGViewContainer>\r\n"
    "\t<CGViewContainer x=61 y=365 width=522 height=265>\r\n"
    "\t\t<nHighlightSheet x=0 y=0 width=58 height=265 tag=kGUISelectedBand num=0 band=8 "
    "highlight=300>\r\n"
    "\t\t\t<CEQKnob x=15 y=71 width=30 height=30 band=8 tag=kHPF2Frequency/>\r\n"
    "\t\t\t<CEQText x=8 y=107 width=44 height=13 band=8 tag=kHPF2Frequency/>\r\n"
    "\t\t</nHighlightSheet>\r\n"
    "\t</CGViewContainer>\r\n"
    "</nPage>\r\n"
    "</ui>\r\n";

// Copies names and values in document order. Duplicates stay in the list, which matters here
// because unquoted numbers such as 0 turn up as repeated names.
std::vector<std::pair<std::string, std::string>> pairs(const XmlNode& node) {
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 0; i < node.attributeCount(); ++i)
        out.emplace_back(node.attributeName(i), node.attributeValue(i));
    return out;
}

// Follows the sibling chain from the first child. A null node or an index past the last child
// gives null, so calls can be nested and the result checked once at the end.
const XmlNode* child(const XmlNode* node, int index) {
    const XmlNode* c = node ? node->firstChild : nullptr;
    while (c && index-- > 0) c = c->nextInOrder;
    return c;
}

TEST(XmlLayout, ParsesIntoUiWithAPageFirst) {
    // The result cleans up after itself at the end of the test, so it has to stay in scope while
    // its nodes are used.
    const auto document = parse(kLayout);
    ASSERT_STREQ(document->error, "");
    EXPECT_STREQ(document->name, "ui");
    const XmlNode* page = document->firstChild;
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->name, "nPage");
    // The page is the one child of ui, so its sibling link is null.
    EXPECT_EQ(page->nextInOrder, nullptr);
    EXPECT_EQ(page->parent, document.get());
    using P = std::vector<std::pair<std::string, std::string>>;
    // Five unquoted settings become ten entries: x=0 gives the name x with no value, then the name
    // 0 with no value. A reader of such layouts has to take names two by two.
    EXPECT_EQ(pairs(*page), (P{{"x", ""},
                               {"0", ""},
                               {"y", ""},
                               {"0", ""},
                               {"width", ""},
                               {"760", ""},
                               {"height", ""},
                               {"630", ""},
                               {"background", ""},
                               {"201", ""}}));
}

TEST(XmlLayout, UnquotedValuesBecomeValuelessAttributes) {
    const auto document = parse(kLayout);
    const XmlNode* bar = child(document.get(), 0) ? child(child(document.get(), 0), 0) : nullptr;
    ASSERT_NE(bar, nullptr);
    EXPECT_STREQ(bar->name, "nCGViewContainer");
    // Children count from 0: the movie button, the menu, the kick button, then the page selector.
    const XmlNode* kick = child(bar, 2);
    ASSERT_NE(kick, nullptr);
    EXPECT_STREQ(kick->name, "CKickButton2");
    using P = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(pairs(*kick), (P{{"x", ""},
                               {"413", ""},
                               {"y", ""},
                               {"0", ""},
                               {"width", ""},
                               {"40", ""},
                               {"height", ""},
                               {"25", ""},
                               {"tag", ""},
                               {"kGUIFlat", ""},
                               {"background", ""},
                               {"805", ""},
                               {"heightofoneimage", ""},
                               {"25", ""}}));
    // Names and values alternate in one array, so 14 attributes fill entries 0 to 27 and entry 28
    // is the null that ends the list.
    ASSERT_EQ(kick->attributeCount(), 14);
    EXPECT_EQ(kick->attributes[28], nullptr);
    // An empty value given to an unquoted word is not a separate allocation.
    for (int i = 0; i < 14; ++i) EXPECT_FALSE(kick->valueOwned(i)) << i;

    const XmlNode* menu = child(bar, 1);
    ASSERT_NE(menu, nullptr);
    const auto menuPairs = pairs(*menu);
    // The size is checked first because the indexes below count back from the end and would wrap
    // on a shorter list.
    ASSERT_GE(menuPairs.size(), 3u);
    // The menu mixes both styles: tag and kGUIABMenu are two valueless entries, while the quoted
    // txt is one entry with its value.
    EXPECT_EQ(menuPairs[menuPairs.size() - 3], (std::pair<std::string, std::string>{"tag", ""}));
    EXPECT_EQ(menuPairs[menuPairs.size() - 2],
              (std::pair<std::string, std::string>{"kGUIABMenu", ""}));
    // The backslash and the n stay two characters; the parser does not turn them into a line feed.
    EXPECT_EQ(menuPairs.back(),
              (std::pair<std::string, std::string>{"txt", "A\\nB\\nC\\nD\\nE\\nF\\nG\\nH"}));

    const XmlNode* select = child(bar, 3);
    ASSERT_NE(select, nullptr);
    const auto selectPairs = pairs(*select);
    // In val=2/> the slash ends the word, so the last name is 2 and not 2/.
    EXPECT_EQ(selectPairs.back(), (std::pair<std::string, std::string>{"2", ""}));
}

TEST(XmlLayout, NestedContainersKeepDocumentOrder) {
    const auto document = parse(kLayout);
    // Index 0 under the page is the container of the top bar; index 1 is the one that holds the
    // highlight sheet.
    const XmlNode* sheets = child(child(document.get(), 0), 1);
    ASSERT_NE(sheets, nullptr);
    EXPECT_STREQ(sheets->name, "CGViewContainer");
    const XmlNode* sheet = child(sheets, 0);
    ASSERT_NE(sheet, nullptr);
    EXPECT_STREQ(sheet->name, "nHighlightSheet");
    const XmlNode* knob = child(sheet, 0);
    const XmlNode* text = child(sheet, 1);
    ASSERT_NE(knob, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(knob->name, "CEQKnob");
    EXPECT_STREQ(text->name, "CEQText");
    EXPECT_EQ(text->nextInOrder, nullptr);
    EXPECT_EQ(text->parent, sheet);
    // The knob and the text share one tag, so it is the element name that tells them apart.
    const auto textPairs = pairs(*text);
    ASSERT_GE(textPairs.size(), 2u);
    EXPECT_EQ(textPairs[textPairs.size() - 2], (std::pair<std::string, std::string>{"tag", ""}));
    EXPECT_EQ(textPairs.back(), (std::pair<std::string, std::string>{"kHPF2Frequency", ""}));
    // Whitespace between the elements is the containers' text, line ends normalised.
    EXPECT_STREQ(sheet->text, "\n\t\t\t\n\t\t\t\n\t\t");
    // The offset counts characters of the parent's text before the child. Two runs of a line feed
    // and three tabs come before this element, 4 + 4 = 8, because CRLF has already become one
    // character.
    EXPECT_EQ(text->offset, 8u);
}

} // namespace
