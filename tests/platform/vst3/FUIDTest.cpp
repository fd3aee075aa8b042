#include "platform/vst3/FUID.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vst3;

namespace {

// The product's class id text and the words it reads as.
constexpr const char* kClassText = "565345536F6C76536F6C76616E746100";
constexpr uint32 kW1 = 0x56534553, kW2 = 0x6F6C7653, kW3 = 0x6F6C7661, kW4 = 0x6E746100;

const unsigned char kTextOrderBytes[16] = {0x56, 0x53, 0x45, 0x53, 0x6F, 0x6C, 0x76, 0x53,
                                           0x6F, 0x6C, 0x76, 0x61, 0x6E, 0x74, 0x61, 0x00};
// COM layout: first word reversed, each half of the second word reversed, the rest in order.
const unsigned char kComBytes[16] = {0x53, 0x45, 0x53, 0x56, 0x6C, 0x6F, 0x53, 0x76,
                                     0x6F, 0x6C, 0x76, 0x61, 0x6E, 0x74, 0x61, 0x00};

struct LayoutCase {
    IdLayout layout;
    const unsigned char* bytes;
};
const LayoutCase kLayouts[] = {{IdLayout::TextOrder, kTextOrderBytes},
                               {IdLayout::ComGuid, kComBytes}};

void expectBytes(const char* got, const unsigned char* want) {
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(static_cast<unsigned char>(got[i]), want[i]) << "byte " << i;
}

} // namespace

TEST(IdLayout, HelperPlacesTheFourWordsInEachLayout) {
    for (const LayoutCase& c : kLayouts) {
        char got[16];
        for (int i = 0; i < 16; ++i) got[i] = uidByte(c.layout, kW1, kW2, kW3, kW4, i);
        expectBytes(got, c.bytes);
    }
}

TEST(IdLayout, ThisPlatformUsesItsOwnLayout) {
#if defined(_WIN32)
    EXPECT_EQ(kIdLayout, IdLayout::ComGuid);
#else
    EXPECT_EQ(kIdLayout, IdLayout::TextOrder);
#endif
}

TEST(FUID, ParsesTheClassIdTextIntoEachLayout) {
    for (const LayoutCase& c : kLayouts) {
        FUID id;
        ASSERT_TRUE(id.fromString(kClassText, c.layout));
        expectBytes(id.data(), c.bytes);
        EXPECT_EQ(id, FUID(kW1, kW2, kW3, kW4, c.layout));
    }
}

TEST(FUID, DefaultLayoutIsThePlatformLayout) {
    FUID byDefault, explicitLayout;
    ASSERT_TRUE(byDefault.fromString(kClassText));
    ASSERT_TRUE(explicitLayout.fromString(kClassText, kIdLayout));
    EXPECT_EQ(byDefault, explicitLayout);
}

TEST(FUID, AcceptsLowerCaseDigits) {
    FUID upper, lower;
    ASSERT_TRUE(upper.fromString("ABCDEF0123456789abcdef0123456789"));
    ASSERT_TRUE(lower.fromString("abcdef0123456789ABCDEF0123456789"));
    EXPECT_EQ(upper, lower);
}

TEST(FUID, RejectsAnythingButThirtyTwoHexDigitsAndStaysUnchanged) {
    const char* const bad[] = {
        nullptr,
        "",
        "565345536F6C76536F6C76616E7461",         // 30 digits
        "565345536F6C76536F6C76616E74610",        // 31 digits
        "565345536F6C76536F6C76616E74610000",     // 34 digits
        "565345536F6C76536F6C76616E7461G0",       // not a digit
        "{56534553-6F6C-7653-6F6C-76616E746100}", // GUID punctuation
        " 565345536F6C76536F6C76616E746100",      // leading blank
        "565345536F6C76536F6C76616E746100 ",      // trailing blank
    };
    for (const char* text : bad) {
        FUID id(1, 2, 3, 4);
        EXPECT_FALSE(id.fromString(text)) << (text ? text : "(null)");
        EXPECT_EQ(id, FUID(1, 2, 3, 4)) << (text ? text : "(null)");
    }
}

TEST(FUID, TextRoundTripsThroughEachLayout) {
    for (const LayoutCase& c : kLayouts) {
        FUID id;
        ASSERT_TRUE(id.fromString(kClassText, c.layout));
        char text[33];
        id.toString(text, c.layout);
        EXPECT_STREQ(text, kClassText);
    }
}

TEST(FUID, CopiesInAndOutAsRawBytes) {
    FUID id;
    ASSERT_TRUE(id.fromString(kClassText));
    TUID raw;
    id.toTUID(raw);
    EXPECT_EQ(std::memcmp(raw, id.data(), 16), 0);
    EXPECT_EQ(FUID::fromTUID(raw), id);
}

TEST(FUID, OnlyTheZeroIdIsInvalid) {
    EXPECT_FALSE(FUID().isValid());
    EXPECT_TRUE(FUID(0, 0, 0, 1).isValid());
    EXPECT_TRUE(FUID(0x80000000u, 0, 0, 0).isValid());
}
