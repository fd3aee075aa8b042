/*
 * Checks the copies into fixed-size string buffers: what does not fit is cut, the terminator is
 * kept, and malformed UTF-8 turns into U+FFFD.
 */
#include "platform/vst3/Vst3String.h"

#include <gtest/gtest.h>

#include <string>

using namespace vst3;

TEST(Vst3String, EightBitCopiesAreCutAndAlwaysTerminated) {
    char small[4];
    copyString8(small, "Solvanta");
    EXPECT_STREQ(small, "Sol");
    copyString8(small, nullptr);
    EXPECT_STREQ(small, "");
    copyString8(small, "ab");
    EXPECT_STREQ(small, "ab");
}

TEST(Vst3String, Utf8BecomesUtf16) {
    struct Case {
        const char* utf8;
        std::u16string utf16;
    };
    // The pair worked out: 0x1F39A less 0x10000 is 0xF39A, whose upper bits 0x3C give 0xD83C and
    // whose lower ten bits 0x39A give 0xDF9A.
    const Case cases[] = {
        {"EQ", u"EQ"},
        {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},              // two-byte forms
        {"\xE2\x82\xAC", u"\u20AC"},                          // three bytes
        {"\xF0\x9F\x8E\x9A", std::u16string{0xD83C, 0xDF9A}}, // beyond the BMP: a pair
        {"a\xFF"
         "b",
         u"a\uFFFDb"},                        // not a lead byte
        {"\xC3", u"\uFFFD"},                  // cut short by the end
        {"\xC0\xAF", std::u16string{0xFFFD}}, // overlong
        {"\xED\xA0\x80", u"\uFFFD"},          // an encoded surrogate
    };
    for (const Case& c : cases) {
        char16 out[16];
        copyUtf8ToString16(out, c.utf8);
        EXPECT_EQ(std::u16string(out), c.utf16) << c.utf8;
    }
}

TEST(Vst3String, TruncationNeverSplitsASurrogatePair) {
    char16 out[3]; // room for two units
    // After 'a' one unit is free but the pair needs two, so both halves are dropped.
    copyUtf8ToString16(out, "a\xF0\x9F\x8E\x9A");
    EXPECT_EQ(std::u16string(out), u"a");
    const char16 pair[] = {u'a', 0xD83C, 0xDF9A, 0};
    copyString16(out, pair);
    EXPECT_EQ(std::u16string(out), u"a");
    // Exactly enough: 'a', the two halves and the terminator.
    char16 four[4];
    copyString16(four, pair);
    EXPECT_EQ(std::u16string(four), std::u16string(pair));
}

TEST(Vst3String, LengthStopsAtTheTerminatorOrTheCapacity) {
    const char16 text[] = u"Stereo In";
    // 128 exceeds the array's 10 units, so the terminator has to end the scan.
    EXPECT_EQ(string16Length(text, 128), 9u);
    EXPECT_EQ(string16Length(text, 4), 4u);
    EXPECT_EQ(string16Length(nullptr, 4), 0u);
}
