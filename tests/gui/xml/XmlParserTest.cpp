/*
 * Drives the XML parser through a table of inputs, each with the expected tree and error, and
 * through separate tests for properties that a tree text cannot show. Inputs are built by helpers
 * where they are long or need special bytes. For a table entry the input is parsed, the tree is
 * written out as text, and both the text and the error stored in the document are compared. The
 * separate tests look at memory ownership, input length, processing instructions, attribute
 * defaults, very deep nesting and the length of error messages.
 */
#include "tests/gui/xml/XmlTreeText.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

using xmltest::parse;
using xmltest::treeText;

namespace {

// Writes a byte order mark and then each 16-bit unit in the chosen order. A character above U+FFFF
// is already two units in the input: U+1F600 is D83D DE00, so big-endian output is the bytes D8 3D
// DE 00.
std::string utf16(const std::u16string& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // Zero bytes are appended like any others, so the result must be passed on with its length and
    // not as a C string.
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// e0 "x", e1 "&e0;", ... eN "&e(N-1);"; content referring to eN.
std::string entityChain(int count) {
    std::string text = "<!DOCTYPE a [<!ENTITY e0 \"x\">";
    for (int i = 1; i <= count; ++i)
        text += "<!ENTITY e" + std::to_string(i) + " \"&e" + std::to_string(i - 1) + ";\">";
    return text + "]><a>&e" + std::to_string(count) + ";</a>";
}

// Each entity refers twice to the one before: expanding the last doubles `count` times.
std::string doublingEntities(int count, const std::string& root) {
    std::string text = "<!DOCTYPE a [<!ENTITY big \"0123456789abcdef\"><!ENTITY d0 \"lol\">";
    for (int i = 1; i <= count; ++i) {
        const std::string before = "&d" + std::to_string(i - 1) + ";";
        text += "<!ENTITY d" + std::to_string(i) + " \"" + before + before + "\">";
    }
    return text + "]>" + root;
}

// Each of nine levels repeats the one below ten times, which would give a billion copies of lol,
// about three billion characters, from a very short input.
std::string billionLaughs() {
    std::string text = "<!DOCTYPE a [<!ENTITY lol0 \"lol\">";
    for (int i = 1; i <= 9; ++i) {
        text += "<!ENTITY lol" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) text += "&lol" + std::to_string(i - 1) + ";";
        text += "\">";
    }
    return text + "]><a>&lol9;</a>";
}

// One row of the table: a label for test names and messages, the input, and what parsing must
// give.
struct Case {
    const char* label;
    // A std::string and not a char pointer, since the UTF-16 inputs contain zero bytes.
    std::string text;
    // The notation is name[attributes]"text"{children}, with @n for a child's offset in its
    // parent's text, left out when it is 0. For example, <a>1<b/>2</a> is a"12"{b@1}. A document
    // without a root is (none), and after an error this is the part of the tree that was kept.
    std::string tree;
    // Empty means that parsing must succeed without an error.
    std::string error; // a trailing '*' matches any rest
};

// Its replacement is longer than the reference &big;, so a value that uses it needs memory of its
// own.
const std::string kBig = "<!DOCTYPE a [<!ENTITY big \"0123456789abcdef\">]>";

// The table is a local static, built on the first call. kBig is defined above it and is ready by
// then, and references into the table stay valid until the program ends.
const std::vector<Case>& cases() {
    // Some rows show a rule by a near miss. In the worked example &amp;lt; becomes &lt; and is not
    // decoded a second time, while &#X41; with a capital X and &#65 without a semicolon stay as
    // written. Out-of-range references also stay literal: 4294967361 is 2 to the power of 32 plus
    // 65, so a parser that wrapped at 32 bits would wrongly give A. A failure inside the root's
    // own start tag leaves (none), but a later one leaves the tree built so far.
    static const std::vector<Case> table = {
        // attributes, quoted and not
        {"spaced equals", R"x(<a x = "5"/>)x", "a[x=5]", ""},
        {"double quotes", R"x(<a x="5"/>)x", "a[x=5]", ""},
        {"apostrophes", R"x(<a x='5'/>)x", "a[x=5]", ""},
        {"no equals", R"x(<a x "5"/>)x", "a[x=5]", ""},
        {"double equals", R"x(<a x==5/>)x", "a[x= 5=]", ""},
        {"valueless then unquoted", R"x(<a b c=1/>)x", "a[b= c= 1=]", ""},
        {"other quote inside", R"x(<a x="it's" y='say "hi"'/>)x", R"x(a[x=it's y=say "hi"])x", ""},
        {"worked example", R"x(<a t="&lt;&amp;lt;&#x41;&#X41;&#65"/>)x", "a[t=<&lt;A&#X41;&#65]",
         ""},
        {"unknown entity", R"x(<a t="&nope; & x"/>)x", "a[t=&nope; & x]", ""},
        {"attribute whitespace", "<a t=\"a\r\nb\tc\"/>", "a[t=a b c]", ""},
        {"referenced line feed stays", R"x(<a t="a&#10;b"/>)x", "a[t=a\nb]", ""},
        // content
        {"text around child", "<a>1<b/>2</a>", "a\"12\"{b@1}", ""},
        {"content keeps spaces", "<a> x </a>", "a\" x \"", ""},
        {"offsets", "<a>ab<b>c</b>d<c/></a>", "a\"abd\"{b\"c\"@2 c@3}", ""},
        {"cdata joins text", "<a>x<![CDATA[y]]>z<b/>w</a>", "a\"xyzw\"{b@3}", ""},
        {"cdata raw", "<a><![CDATA[<&>]]></a>", "a\"<&>\"", ""},
        {"comment dropped", "<a>x<!-- c -->y</a>", "a\"xy\"", ""},
        {"line endings", "<a>x\r\ny\rz</a>", "a\"x\ny\nz\"", ""},
        {"no final newline", "<a/>", "a", ""},
        {"final newline", "<a/>\n", "a", ""},
        {"text after root", "<a></a>x", "a", ""},
        // errors
        {"empty", "", "(none)", "[error near line 1]: root tag missing"},
        {"no markup", "no markup", "(none)", "[error near line 1]: root tag missing"},
        {"declaration only", R"x(<?xml version="1.0"?>)x", "(none)",
         "[error near line 1]: root tag missing"},
        {"second root", "<a/><b/>", "a", "[error near line 1]: markup outside of root element"},
        {"wrong end tag", "<a>\n</b>", "a\"\n\"",
         "[error near line 2]: unexpected closing tag </b>"},
        {"end tag case", "<a></A>", "a", "[error near line 1]: unexpected closing tag </A>"},
        {"dashes in comment", "<a><!-- x -- y --></a>", "a", "[error near line 1]: unclosed <!--"},
        {"missing quote", "<a>\n\n<b x=\"1></a>", "a\"\n\n\"", "[error near line 3]: missing \""},
        {"missing apostrophe", "<a x='1/>", "(none)", "[error near line 1]: missing '"},
        {"slash not closing", "<a/x>", "(none)", "[error near line 1]: missing >"},
        {"end tag cut", "<a>x</a", "a\"x\"", "[error near line 1]: missing >"},
        {"unexpected <", "<a><1/></a>", "a", "[error near line 1]: unexpected <"},
        {"unclosed cdata", "<a><![CDATA[x</a>", "a", "[error near line 1]: unclosed <![CDATA["},
        {"unclosed doctype", "<!DOCTYPE a [ <a/>", "(none)",
         "[error near line 1]: unclosed <!DOCTYPE"},
        {"unclosed instruction", "<a><?pi x</a>", "a", "[error near line 1]: unclosed <?"},
        {"unclosed tag", "<a><b>", "a{b}", "[error near line 1]: unclosed tag <b>"},
        {"unclosed tag line", "<a>\n<b>\n", "a\"\n\"{b@1}",
         "[error near line 2]: unclosed tag <b>"},
        // internal subset
        {"circular entity", R"x(<!DOCTYPE a [<!ENTITY e "&e;">]><a/>)x", "(none)",
         "[error near line 1]: circular entity declaration &e;"},
        {"circular through another", R"x(<!DOCTYPE a [<!ENTITY e "&f;"><!ENTITY f "a&e;">]><a/>)x",
         "(none)", "[error near line 1]: circular entity declaration &f;"},
        {"replacement scanned again",
         R"x(<!DOCTYPE a [<!ENTITY e "x&f;"><!ENTITY f "y">]><a t="&e;"/>)x", "a[t=xy]", ""},
        {"nested entities",
         R"x(<!DOCTYPE a [<!ENTITY e1 "ab"><!ENTITY e2 "&e1;&e1;"><!ENTITY e3 "&e2;&e2;">]><a>&e3;</a>)x",
         "a\"abababab\"", ""},
        {"predefined stay", R"x(<!DOCTYPE a [<!ENTITY lt "X">]><a t="&lt;"/>)x", "a[t=<]", ""},
        {"first declaration wins", R"x(<!DOCTYPE a [<!ENTITY e "1"><!ENTITY e "2">]><a t="&e;"/>)x",
         "a[t=1]", ""},
        {"reference in entity value", R"x(<!DOCTYPE a [<!ENTITY e "&#38;lt;">]><a t="&e;"/>)x",
         "a[t=<]", ""},
        {"parameter entity", R"x(<!DOCTYPE a [<!ENTITY % p "q"><!ENTITY e "%p;r">]><a t="&e;"/>)x",
         "a[t=qr]", ""},
        {"external entity skipped",
         R"x(<!DOCTYPE a [<!ENTITY ext SYSTEM "x.xml"><!ENTITY e "x">]><a t="&ext;&e;"/>)x",
         "a[t=&ext;x]", ""},
        {"parameter reference stops the subset",
         R"x(<!DOCTYPE a [%p;<!ENTITY e "x">]><a t="&e;"/>)x", "a[t=&e;]", ""},
        {"standalone skips parameter references",
         R"x(<?xml version="1.0" standalone='yes'?><!DOCTYPE a [%p;<!ENTITY e "x">]><a t="&e;"/>)x",
         "a[t=x]", ""},
        {"non-CDATA attribute normalised",
         R"x(<!DOCTYPE a [<!ATTLIST a t NMTOKENS #IMPLIED>]><a t="  p   q  "/>)x", "a[t=p q]", ""},
        {"undeclared attribute keeps spaces", R"x(<a t="  p   q  "/>)x", "a[t=  p   q  ]", ""},
        {"two attribute lists",
         R"x(<!DOCTYPE a [<!ATTLIST a t NMTOKENS #IMPLIED><!ATTLIST a u ID #IMPLIED>]><a t=" p " u=" q "/>)x",
         "a[t=p u=q]", ""},
        {"enumerated attribute",
         R"x(<!DOCTYPE a [<!ATTLIST a t (x|y) "x" u CDATA #FIXED " z ">]><a t=" y " u=" v "/>)x",
         "a[t=y u= v ]", ""},
        {"unclosed attribute list", "<!DOCTYPE a [<!ATTLIST   ]><a/>", "(none)",
         "[error near line 1]: unclosed <!ATTLIST"},
        {"enumeration without )", "<!DOCTYPE a [<!ATTLIST a t (x|y>]><a/>", "(none)",
         "[error near line 1]: malformed <!ATTLIST"},
        {"default not quoted", "<!DOCTYPE a [<!ATTLIST a t CDATA bad>]><a/>", "(none)",
         "[error near line 1]: malformed <!ATTLIST"},
        {"default without its quote", "<!DOCTYPE a [<!ATTLIST a t CDATA \"x>]><a/>", "(none)",
         "[error near line 1]: malformed <!ATTLIST"},
        {"later subset error replaces",
         "<!DOCTYPE a [<!ATTLIST a t CDATA bad>\n<!ATTLIST b u CDATA \"x>]><a/>", "(none)",
         "[error near line 2]: malformed <!ATTLIST"},
        {"entity value without its quote", "<!DOCTYPE a [<!ENTITY e \"x>]><a/>", "(none)",
         "[error near line 1]: missing \""},
        // encodings
        {"UTF-16 little-endian", utf16(u"<a t=\"\u00e9\"/>", false), "a[t=\xC3\xA9]", ""},
        {"UTF-16 big-endian pair", utf16(u"<a t=\"\U0001F600\"/>", true), "a[t=\xF0\x9F\x98\x80]",
         ""},
        {"UTF-16 nothing", "\xFF\xFE", "(none)", "[error near line 1]: root tag missing"},
        // character references out of range stay literal
        {"above U+10FFFF", R"x(<a t="&#x110000;"/>)x", "a[t=&#x110000;]", ""},
        {"U+10FFFF", R"x(<a t="&#x10FFFF;"/>)x", "a[t=\xF4\x8F\xBF\xBF]", ""},
        {"25 digits", R"x(<a t="&#1234567890123456789012345;"/>)x",
         "a[t=&#1234567890123456789012345;]", ""},
        {"25 digits in range", R"x(<a t="&#0000000000000000000000065;"/>)x", "a[t=A]", ""},
        {"wraps in 32 bits", R"x(<a t="&#4294967361;"/>)x", "a[t=&#4294967361;]", ""},
        {"hex wraps in 64 bits", R"x(<a>&#x10000000000000041;</a>)x", "a\"&#x10000000000000041;\"",
         ""},
        {"zero", R"x(<a t="&#0;"/>)x", "a[t=&#0;]", ""},
        {"negative", R"x(<a t="&#-65;"/>)x", "a[t=&#-65;]", ""},
        // entity expansion is limited
        {"chain of 32", entityChain(31), "a\"x\"", ""},
        {"chain of 40", entityChain(40), "a",
         "[error near line 1]: entity expansion too large &e8;"},
        {"billion laughs", billionLaughs(), "a",
         "[error near line 1]: entity expansion too large &lol*"},
        {"doubling declarations", doublingEntities(60, "<a/>"), "a", ""},
        {"doubling expansion discards owned value",
         doublingEntities(60, R"x(<a u="&big;" t="&d60;"/>)x"), "(none)",
         "[error near line 1]: entity expansion too large &d*"},
        {"parameter entity through a reference",
         R"x(<!DOCTYPE a [<!ENTITY % p "&#37;p;"><!ENTITY e "%p;">]><a/>)x", "(none)",
         "[error near line 1]: circular entity declaration &p;"},
        // discarded attributes give their values back
        {"owned value before missing quote", kBig + R"x(<a u="&big;" t="x/>)x", "(none)",
         "[error near line 1]: missing \""},
        {"owned value before missing >", kBig + R"x(<a u="&big;" v)x", "(none)",
         "[error near line 1]: missing >"},
    };
    return table;
}

// The parameter is an index into the table, not the row itself, so the test name can be made from
// the same number.
class XmlParserCases : public ::testing::TestWithParam<std::size_t> {};

TEST_P(XmlParserCases, GivesTheTreeAndTheError) {
    const Case& c = cases()[GetParam()];
    SCOPED_TRACE(c.label);
    const auto document = parse(c.text);
    // A failed parse still returns a document, because the error text is stored in it.
    ASSERT_NE(document, nullptr);
    // The tree is checked for failing inputs too, so the part kept after an error is fixed by the
    // table as well.
    EXPECT_EQ(treeText(*document), c.tree);
    // The emptiness test has to come first, since back() on an empty string is undefined. The star
    // is used where the table does not fix which entity crosses the limit.
    if (!c.error.empty() && c.error.back() == '*') {
        const std::string prefix = c.error.substr(0, c.error.size() - 1);
        EXPECT_EQ(std::string(document->error).substr(0, prefix.size()), prefix) << document->error;
    } else {
        EXPECT_EQ(std::string(document->error), c.error);
    }
}

// The range excludes its end, so indexes run from 0 to the last row and new rows are picked up
// without a change here.
INSTANTIATE_TEST_SUITE_P(Table, XmlParserCases, ::testing::Range<std::size_t>(0, cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& param) {
                             // Test names may hold just letters, digits and underscores, and must
                             // be unique. The index in front keeps two labels apart even if they
                             // become equal, so the first row is named 0_spaced_equals.
                             std::string name = cases()[param.param].label;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return std::to_string(param.param) + "_" + name;
                         });

TEST(XmlParser, LeavesTheCallersTextAlone) {
    std::vector<char> text;
    const std::string source = R"x(<a t="&lt;x&#65;" u=1>1<b/>2<![CDATA[3]]></a>)x";
    text.assign(source.begin(), source.end());
    // The parser is called directly here and not through the helper, so the tree has to be freed
    // by hand below.
    XmlDocument* document = XmlParser::parse(text.data(), text.size());
    // References are decoded in place, so this would fail if the parser worked in the caller's
    // buffer and not in a copy.
    EXPECT_EQ(std::string(text.begin(), text.end()), source);
    // The tree outlives the text it came from.
    text.assign(text.size(), 'z');
    text.clear();
    // Overwriting the characters and then giving up the buffer makes a tree that still pointed
    // into it show wrong text or fail.
    text.shrink_to_fit();
    // The children's text joins up around b, CDATA included, and the offset 1 says that b came
    // after the first character.
    EXPECT_EQ(treeText(*document), "a[t=<xA u= 1=]\"123\"{b@1}");
    XmlParser::freeTree(document);
    XmlParser::freeTree(nullptr); // ignored
}

TEST(XmlParser, ReadsOnlyTheLengthGiven) {
    const std::string text = "<a x=1/>garbage<";
    // The first 8 characters are exactly <a x=1/>. The buffer does not end there, so the parser
    // has to go by the length and not look for a terminator.
    const auto document = xmltest::Document(XmlParser::parse(text.data(), 8));
    EXPECT_EQ(treeText(*document), "a[x= 1=]");
    EXPECT_STREQ(document->error, "");
}

TEST(XmlParser, FlagsAllocatedValuesAndText) {
    const auto document = parse(kBig + R"x(<a s="x" t="&big;" u="&lt;">&big;<b/>more</a>)x");
    ASSERT_STREQ(document->error, "");
    // The document is itself the root element, so its attributes are those of a.
    ASSERT_EQ(document->attributeCount(), 3);
    EXPECT_FALSE(document->valueOwned(0));
    EXPECT_TRUE(document->valueOwned(1));  // longer than its reference
    EXPECT_FALSE(document->valueOwned(2)); // shorter: decoded in place
    EXPECT_STREQ(document->attributeValue(1), "0123456789abcdef");
    EXPECT_STREQ(document->attributeValue(2), "<");
    // The text is &big; plus more, 16 + 4 = 20 characters, which is again longer than what was
    // written.
    EXPECT_TRUE(document->textOwned);
    EXPECT_STREQ(document->text, "0123456789abcdefmore");
    ASSERT_NE(document->firstChild, nullptr);
    // The offset counts expanded characters: b follows the 16 of the entity, not the 5 of its
    // reference.
    EXPECT_EQ(document->firstChild->offset, 16u);
}

TEST(XmlParser, ElementsWithoutAttributesShareTheEmptyList) {
    const auto document = parse("<a><b/><c x=1/></a>");
    ASSERT_NE(document->firstChild, nullptr);
    // The addresses are compared, not the contents: elements without attributes point at one
    // shared list, which no single element may free.
    EXPECT_EQ(document->attributes, XmlNode::emptyAttributes());
    EXPECT_EQ(document->firstChild->attributes, XmlNode::emptyAttributes());
    EXPECT_NE(document->firstChild->nextInOrder->attributes, XmlNode::emptyAttributes());
    // Even the empty list ends with a null, so a loop over attributes needs no special case for
    // it.
    EXPECT_EQ(XmlNode::emptyAttributes()[0], nullptr);
}

TEST(XmlParser, RecordsInstructionsAndStandalone) {
    const auto document = parse("<?xml version='1.0' standalone = \"yes\"?><?pi one?><?other?>"
                                "<a><?pi  two 2?></a><?pi three?>");
    ASSERT_STREQ(document->error, "");
    EXPECT_TRUE(document->standalone);
    // Instructions are grouped by target in the order the targets first appear. The xml
    // declaration sets standalone but is not listed as a target, so just pi and other remain.
    ASSERT_EQ(document->instructions.size(), 2u);
    const XmlInstructionTarget& pi = document->instructions[0];
    EXPECT_EQ(pi.target, "pi");
    ASSERT_EQ(pi.instructions.size(), 3u);
    EXPECT_EQ(pi.instructions[0].text, "one");
    // The mark is '<' for an instruction before the root element and '>' for one found after the
    // root has started, as with the second.
    EXPECT_EQ(pi.instructions[0].position, '<');
    // Spaces between the target and the text are dropped; the space inside the text stays.
    EXPECT_EQ(pi.instructions[1].text, "two 2");
    EXPECT_EQ(pi.instructions[1].position, '>');
    EXPECT_EQ(pi.instructions[2].text, "three");
    EXPECT_EQ(document->instructions[1].target, "other");
    EXPECT_EQ(document->instructions[1].instructions[0].text, "");
    // The temporary document lives until the end of the full expression, so its flag can be read
    // here.
    EXPECT_FALSE(parse("<?xml standalone='no'?><a/>")->standalone);
}

TEST(XmlParser, RecordsAttributeDefaults) {
    const auto document = parse("<!DOCTYPE a [<!ATTLIST a t NMTOKENS \" p  q \" u CDATA #IMPLIED "
                                "v ID #REQUIRED w CDATA 'x&lt;'><!ATTLIST b z CDATA 'y'>]><a/>");
    ASSERT_STREQ(document->error, "");
    ASSERT_EQ(document->attributeDefaults.size(), 2u);
    const XmlElementDefaults& a = document->attributeDefaults[0];
    EXPECT_EQ(a.element, "a");
    ASSERT_EQ(a.attributes.size(), 3u); // u: CDATA without a default is not kept
    EXPECT_EQ(a.attributes[0].name, "t");
    // A type other than CDATA has its default trimmed and inner runs of spaces reduced to one: " p
    // q " becomes "p q".
    EXPECT_EQ(a.attributes[0].value, "p q");
    EXPECT_FALSE(a.attributes[0].isCdata);
    EXPECT_EQ(a.attributes[1].name, "v");
    // v is kept although it has no default, since its type is still needed to normalise values
    // written in the document.
    EXPECT_FALSE(a.attributes[1].hasValue);
    // References in a default are decoded when it is stored, so x&lt; is held as x<.
    EXPECT_EQ(a.attributes[2].value, "x<");
    EXPECT_TRUE(a.attributes[2].isCdata);
    EXPECT_EQ(document->attributeDefaults[1].element, "b");
}

TEST(XmlParser, DeepNestingNeitherOverflowsNorLeaks) {
    std::string text;
    for (int i = 0; i < 200000; ++i) text += "<a>";
    // Parsing here, and freeing the tree at the end of the test, must not recurse once per level,
    // or 200000 levels could exhaust the stack.
    const auto document = parse(text);
    EXPECT_STREQ(document->error, "[error near line 1]: unclosed tag <a>");
    int depth = 0;
    // Walks down by a loop for the same reason. The root counts as the first level, so the depth
    // equals the number of tags.
    for (const XmlNode* node = document.get(); node; node = node->firstChild) ++depth;
    EXPECT_EQ(depth, 200000);
}

TEST(XmlParser, ErrorTextIsCutTo127Characters) {
    const std::string name(300, 'n');
    const auto document = parse("<a></" + name + ">");
    // The fixed words take 44 characters, which leaves 83 for the tag: </ and 81 of the 300
    // letters. The closing > is cut off with the rest.
    EXPECT_EQ(std::strlen(document->error), 127u);
    EXPECT_EQ(std::string(document->error).substr(0, 44),
              "[error near line 1]: unexpected closing tag ");
}

} // namespace
