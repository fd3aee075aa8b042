/*
 * Checks the interface ids compiled into the program against their text form, and checks the
 * function that compares them. One table pairs each id with its text; the first test converts the
 * text to the bytes this platform should hold and compares them one by one, while the second
 * compares the table's ids with each other. A new interface is covered by both as soon as it gets
 * a row.
 */
#include "platform/vst3/Vst3.h"

#include <gtest/gtest.h>

#include <string>

using namespace vst3;

namespace {

// The published id texts; each is also the byte sequence of the id in text order.
struct IdCase {
    // The bytes are 16 raw values, not a C string: an id may contain zeros, as the one of FUnknown
    // does. The text is 32 hex digits, two for each byte.
    const char* name;
    const char* bytes;
    const char* text;
};

const IdCase kIds[] = {
    {"FUnknown", FUnknown::iid, "0000000000000000C000000000000046"},
    {"IPluginBase", IPluginBase::iid, "22888DDB156E45AE8358B34808190625"},
    {"IPluginFactory", IPluginFactory::iid, "7A4D811C52114A1FAED9D2EE0B43BF9F"},
    {"IPluginFactory2", IPluginFactory2::iid, "0007B650F24B4C0BA464EDB9F00B2ABB"},
    {"IPluginFactory3", IPluginFactory3::iid, "4555A2ABC1234E579B12291036878931"},
    {"IComponent", IComponent::iid, "E831FF31F2D54301928EBBEE25697802"},
    {"IAudioProcessor", IAudioProcessor::iid, "42043F99B7DA453CA569E79D9AAEC33D"},
    {"IEditController", IEditController::iid, "DCD7BBE37742448DA874AACC979C759E"},
    {"IComponentHandler", IComponentHandler::iid, "93A0BEA30BD045DB8E890B0CC1E46AC6"},
    {"IBStream", IBStream::iid, "C3BF6EA2309947529B6BF9901EE33E9B"},
    {"IPlugView", IPlugView::iid, "5BC32507D06049EAA6151B522B755B29"},
    {"IPlugFrame", IPlugFrame::iid, "367FAF01AFA946938D4DA2A0ED0882A3"},
    {"IParameterFinder", IParameterFinder::iid, "0F618302215D4587A512073C77B9D383"},
    {"IParameterChanges", IParameterChanges::iid, "A47796630BB64A56B44384A8466FEB9D"},
    {"IParamValueQueue", IParamValueQueue::iid, "01263A18ED074F6F98C9D3564686F9BA"},
    {"IHostApplication", IHostApplication::iid, "58E595CCDB2D49698B6AAF8C36A664E5"},
    {"Linux::IRunLoop", Linux::IRunLoop::iid, "18C3536697764F1A9C5B83857A871389"},
    {"Linux::IEventHandler", Linux::IEventHandler::iid, "561E65C913A0496F813A2C35654D7983"},
    {"Linux::ITimerHandler", Linux::ITimerHandler::iid, "10BDD94F41424774821FAD8FECA72CA9"},
};

// Accepts digits and upper-case letters only, so 'C' gives 12. A lower-case letter would give a
// wrong value without any error.
int hexDigit(char c) {
    return c <= '9' ? c - '0' : c - 'A' + 10;
}

// The 16 bytes this platform must hold for an id text: the text's bytes in order, with the COM
// byte swaps (first word, then each half of the second word) on Windows.
std::string expectedBytes(const char* text) {
    std::string bytes(16, '\0');
    for (int i = 0; i < 16; ++i)
        bytes[static_cast<size_t>(i)] =
            static_cast<char>(hexDigit(text[2 * i]) * 16 + hexDigit(text[2 * i + 1]));
    // Only the first eight bytes change. For IComponent, E8 31 FF 31 becomes 31 FF 31 E8, then F2
    // D5 becomes D5 F2 and 43 01 becomes 01 43.
    if (kIdLayout == IdLayout::ComGuid) {
        std::swap(bytes[0], bytes[3]);
        std::swap(bytes[1], bytes[2]);
        std::swap(bytes[4], bytes[5]);
        std::swap(bytes[6], bytes[7]);
    }
    return bytes;
}

} // namespace

TEST(InterfaceId, EveryIdHoldsTheBytesOfItsPublishedText) {
    for (const IdCase& c : kIds) {
        const std::string want = expectedBytes(c.text);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(static_cast<unsigned char>(c.bytes[i]),
                      static_cast<unsigned char>(want[static_cast<size_t>(i)]))
                << c.name << " byte " << i;
    }
}

// Rows are told apart by address, so only a row's comparison with itself is skipped. A row entered
// twice would therefore fail here.
TEST(InterfaceId, NoTwoInterfacesShareAnId) {
    for (const IdCase& a : kIds)
        for (const IdCase& b : kIds)
            if (&a != &b) {
                EXPECT_FALSE(uidEqual(a.bytes, b.bytes)) << a.name << " " << b.name;
            }
}

TEST(InterfaceId, UidEqualComparesAllSixteenBytesAndNeverMatchesNull) {
    TUID copy;
    std::memcpy(copy, IComponent::iid, sizeof(TUID));
    EXPECT_TRUE(uidEqual(copy, IComponent::iid));
    // Flips one bit in the last byte, which a comparison that stopped early, or stopped at a zero
    // byte, could miss.
    copy[15] = static_cast<char>(copy[15] ^ 1);
    EXPECT_FALSE(uidEqual(copy, IComponent::iid));
    EXPECT_FALSE(uidEqual(nullptr, IComponent::iid));
    EXPECT_FALSE(uidEqual(IComponent::iid, nullptr));
}
