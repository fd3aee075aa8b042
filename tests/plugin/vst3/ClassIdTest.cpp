/*
 * Pins the exact 16 bytes of the class id: three prefix bytes, four bytes of the unique id with
 * the highest first, then nine bytes of name. The text form and the stored bytes are checked
 * apart, because only the bytes depend on the layout.
 */
#include "plugin/vst3/ClassId.h"

#include "platform/vst2/AEffect.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string hex(const char* bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (int i = 0; i < 16; ++i) {
        // Without the cast a byte from 0x80 up could be negative where char is signed, and index
        // before the digit table.
        const auto b = static_cast<unsigned char>(bytes[i]);
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

} // namespace

TEST(ClassId, IsFormedFromPrefixUniqueIdAndName) {
    char text[33] = {};
    const FUID id = formClassId(fourCharCode("Solv"), "Solvanta", text, vst3::IdLayout::TextOrder);
    EXPECT_STREQ(text, "565345536F6C76536F6C76616E746100");
    EXPECT_EQ(hex(id.data()), "565345536F6C76536F6C76616E746100");
}

// The same text in the COM layout is what a Windows host stores; both show the same text.
TEST(ClassId, ComLayoutSwapsTheFirstThreeWords) {
    char text[33] = {};
    const FUID id = formClassId(fourCharCode("Solv"), "Solvanta", text, vst3::IdLayout::ComGuid);
    EXPECT_EQ(hex(id.data()), "534553566C6F53766F6C76616E746100");
    char back[33] = {};
    id.toString(back, vst3::IdLayout::ComGuid);
    EXPECT_STREQ(back, text);
}

// "EQ" is padded with seven zero bytes, the longer name is cut after "I", and a null name gives
// nine zeros.
TEST(ClassId, ShortAndLongNamesFillNineBytes) {
    char text[33] = {};
    formClassId(0x41424344, "EQ", text, vst3::IdLayout::TextOrder);
    EXPECT_STREQ(text, "56534541424344455100000000000000");
    formClassId(0x41424344, "ABCDEFGHIJK", text, vst3::IdLayout::TextOrder);
    EXPECT_STREQ(text, "56534541424344414243444546474849");
    formClassId(0x41424344, nullptr, text, vst3::IdLayout::TextOrder);
    EXPECT_STREQ(text, "56534541424344000000000000000000");
}
