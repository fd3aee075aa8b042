/*
 * Checks number reading by parseValueText and number printing by TextWriter, first on their own
 * and then through TestPlug's value texts and chunks. The expected results are fixed values and
 * texts, or what printf gives in the C locale. NumericLocale then puts a comma locale in force for
 * a scope, and the same results must come out. Its destructor has to restore the C locale, because
 * the locale belongs to the whole process and the printf comparison counts on a point.
 */
#include "plugin/NumberText.h"
#include "tests/support/TestPlug.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace {

// A locale with a comma as the decimal separator, by the C library's name for it.
#if defined(_WIN32)
constexpr const char* kCommaLocale = "German_Germany.1252";
#else
constexpr const char* kCommaLocale = "de_DE.UTF-8";
#endif

// Switches LC_NUMERIC for the scope, as a host running in a German locale does.
class NumericLocale {
public:
    // setlocale returns null and changes nothing when the system lacks the locale, so active tells
    // a test whether the switch took place.
    explicit NumericLocale(const char* name)
        : active(std::setlocale(LC_NUMERIC, name) != nullptr) {}
    ~NumericLocale() { std::setlocale(LC_NUMERIC, "C"); }
    NumericLocale(const NumericLocale&) = delete;
    NumericLocale& operator=(const NumericLocale&) = delete;
    const bool active;
};

std::string printed(const char* format, double v) {
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

float N(int id, float plain) {
    return rowToNormalized(ParamDescTable[id], plain);
}

} // namespace

TEST(NumberText, ReadsTypedValuesWithTheThousandsLetter) {
    struct Case {
        const char* text;
        double value;
    };
    const double inf = HUGE_VAL;
    // In "2k5" the letter stands where the point would: 2 thousand and 5 hundred, 2500. Case
    // matters, so "1K" is 1; text after the number is ignored, and text without a number gives 0.
    const Case cases[] = {
        {"2k5", 2500},      {"1.5k", 1500}, {"12", 12},      {"abc", 0},    {"", 0},
        {"  -3.5e2", -350}, {"+7", 7},      {"0.5 dB", 0.5}, {"--1", 0},    {"1e999", inf},
        {"-1e999", -inf},   {"1e-999", 0},  {"nan", 0},      {".25", 0.25}, {"1K", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(parseValueText(c.text), c.value) << c.text;
    EXPECT_EQ(parseValueText(nullptr), 0.0);
}

TEST(NumberText, FixedTextEqualsPrintfInTheCLocale) {
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> magnitude(-7.0, 7.0);
    for (int i = 0; i < 2000; ++i) {
        // Signs alternate and sizes run from 1e-7 to 1e7, so values that round to zero and long
        // whole parts both occur.
        const double v = (i % 2 ? -1.0 : 1.0) * std::pow(10.0, magnitude(random));
        for (int decimals = 0; decimals <= 2; ++decimals) {
            char text[64];
            TextWriter(text, sizeof text).fixed(v, decimals);
            char format[8];
            std::snprintf(format, sizeof format, "%%.%df", decimals);
            EXPECT_EQ(text, printed(format, v)) << v;
        }
    }
}

TEST(NumberText, WriterCutsOffAndStaysTerminated) {
    char text[8];
    TextWriter writer(text, sizeof text);
    // Eight bytes hold seven characters and the terminator, so the word is cut and the number
    // after it adds nothing.
    writer.text("Frequency").fixed(1.5, 1);
    EXPECT_STREQ(text, "Frequen");
    EXPECT_EQ(writer.length(), 7u);
    char signs[16];
    TextWriter(signs, sizeof signs).signedInteger(0).character(' ').signedInteger(-39);
    EXPECT_STREQ(signs, "+0 -39");
}

TEST(NumberText, TextsAndTypedValuesIgnoreACommaLocale) {
    NumericLocale german(kCommaLocale);
    ASSERT_TRUE(german.active) << "the tests build a de_DE.UTF-8 locale with localedef; "
                                  "install the Debian package \"locales\"";
    ASSERT_EQ(printed("%.2f", 9.0), "9,00"); // the locale is in force for printf

    EXPECT_EQ(parseValueText("1.5k"), 1500.0);
    EXPECT_EQ(parseValueText("0.707"), 0.707);

    TestPlug plug;
    // With the scale at 18 dB, 0.75 on a band gain is half of it, 9 dB.
    plug.setParameter(kScale, N(kScale, 18));
    char text[kParamTextSize] = "";
    plug.formatValue(kBand1Gain, 0.75f, text, false);
    EXPECT_STREQ(text, "9.00 dB");
    plug.formatValue(kHPFResonance, N(kHPFResonance, 0.707f), text, false);
    EXPECT_STREQ(text, "0.71 Q");
    plug.numberFormatSimple = true;
    plug.formatValue(kHPFFrequency, N(kHPFFrequency, 2000), text, false);
    EXPECT_STREQ(text, "2.0 kHz");
}

TEST(NumberText, ChunksReadTheSameUnderACommaLocale) {
    TestPlug writer;
    writer.setParameter(kBand2Gain, 0.625f);
    writer.setParameter(kHPFResonance, 0.3f);
    // Written while the C locale is in force, as the reference for the second chunk and the
    // reader.
    const std::string cText = writer.chunk(false);

    NumericLocale german(kCommaLocale);
    ASSERT_TRUE(german.active);
    EXPECT_EQ(writer.chunk(false), cText); // numbers print with a point in any locale
    TestPlug reader;
    reader.load(cText, false);
    EXPECT_EQ(reader.getParameter(kBand2Gain), 0.625f);
    EXPECT_EQ(reader.getParameter(kHPFResonance), 0.3f);
    EXPECT_TRUE(reader.state() == writer.state());
}
