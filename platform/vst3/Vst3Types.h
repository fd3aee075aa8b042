#pragma once

#include <cstdint>
#include <cstring>

// Basic types, result codes and interface ids of the VST3 binary interface, written from the
// published ABI facts. Only plug-in code in plugin/vst3/ includes the vst3 headers; everything
// here is plain data usable from any thread.

#if defined(_WIN32)
#define PLUGIN_API __stdcall
#else
// System V calling convention: nothing to say.
#define PLUGIN_API
#endif

namespace vst3 {

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;

// Strings crossing the interface are UTF-16 on every platform (never wchar_t, which is 32-bit
// on Linux).
using char16 = char16_t;
using TChar = char16;
using String128 = TChar[128];

using tresult = int32;
using TBool = uint8;
using TUID = char[16];
using FIDString = const char*;

using ParamID = uint32;
using ParamValue = double;
using SpeakerArrangement = uint64;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using UnitID = int32;
using Sample32 = float;
using Sample64 = double;
using SampleRate = double;

// Result codes. Linux hosts use small integers; Windows hosts the COM HRESULT values.
#if defined(_WIN32)
constexpr tresult kNoInterface = static_cast<tresult>(0x80004002u);
constexpr tresult kResultOk = 0;
constexpr tresult kResultTrue = kResultOk;
constexpr tresult kResultFalse = 1;
constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057u);
constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001u);
constexpr tresult kInternalError = static_cast<tresult>(0x80004005u);
constexpr tresult kNotInitialized = static_cast<tresult>(0x8000FFFFu);
constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000Eu);
#else
constexpr tresult kNoInterface = -1;
constexpr tresult kResultOk = 0;
constexpr tresult kResultTrue = kResultOk;
constexpr tresult kResultFalse = 1;
constexpr tresult kInvalidArgument = 2;
constexpr tresult kNotImplemented = 3;
constexpr tresult kInternalError = 4;
constexpr tresult kNotInitialized = 5;
#endif

// How the 16 bytes of an id are laid out in memory. The text form of an id (32 hex digits, read
// as four 32-bit words l1 l2 l3 l4) is the same everywhere; Linux stores it in text order, Windows
// in the COM GUID layout (l1 little-endian, then the two halves of l2 each little-endian, then l3
// and l4 big-endian).
enum class IdLayout { TextOrder, ComGuid };

#if defined(_WIN32)
constexpr IdLayout kIdLayout = IdLayout::ComGuid;
#else
constexpr IdLayout kIdLayout = IdLayout::TextOrder;
#endif

// Byte `index` (0..15) of the id l1 l2 l3 l4 in the given layout.
constexpr char uidByte(IdLayout layout, uint32 l1, uint32 l2, uint32 l3, uint32 l4, int index) {
    const uint32 words[4] = {l1, l2, l3, l4};
    const int word = index / 4;
    int shift = 24 - 8 * (index % 4); // big-endian within the word: text order
    if (layout == IdLayout::ComGuid && word == 0) {
        shift = 8 * index; // l1 little-endian
    } else if (layout == IdLayout::ComGuid && word == 1) {
        // High half of l2 first, each half little-endian: bytes 4..7 take bits 16, 24, 0, 8.
        constexpr int kShifts[4] = {16, 24, 0, 8};
        shift = kShifts[index - 4];
    }
    return static_cast<char>(static_cast<uint8>((words[word] >> shift) & 0xFFu));
}

// Brace initialiser of a TUID from its four text words, in this platform's layout.
#define SOLVANTA_VST3_UID(l1, l2, l3, l4)                                                          \
    {                                                                                              \
        ::vst3::uidByte(::vst3::kIdLayout, l1, l2, l3, l4, 0),                                     \
            ::vst3::uidByte(::vst3::kIdLayout, l1, l2, l3, l4, 1),                                 \
            ::vst3::uidByte(::vst3::kIdLayout, l1, l2, l3, l4, 2),                                 \
            ::vst3::uidByte(::vst3::kIdLayout, l1, l2, l3, l4, 3),                                 \
            ::vst3::uidByte(::vst3::kIdLayout, l1, l2, l3, l4, 4),                                 \
            ::vst3::uidByte(::vst3::kIdLayout, l1, l2, l3, l4, 5),                                 \
            ::vst3::uidByte(::vst3::kIdLayout, l1, l2, l3, l4, 6),                                 \
            ::vst3::uidByte(::vst3::kIdLayout, l1, l2, l3, l4, 7),                                 \
            ::vst3::uidByte(::vst3::kIdLayout, l1, l2, l3, l4, 8),                                 \
            ::vst3::uidByte(::vst3::kIdLayout, l1, l2, l3, l4, 9),                                 \
            ::vst3::uidByte(::vst3::kIdLayout, l1, l2, l3, l4, 10),                                \
            ::vst3::uidByte(::vst3::kIdLayout, l1, l2, l3, l4, 11),                                \
            ::vst3::uidByte(::vst3::kIdLayout, l1, l2, l3, l4, 12),                                \
            ::vst3::uidByte(::vst3::kIdLayout, l1, l2, l3, l4, 13),                                \
            ::vst3::uidByte(::vst3::kIdLayout, l1, l2, l3, l4, 14),                                \
            ::vst3::uidByte(::vst3::kIdLayout, l1, l2, l3, l4, 15)                                 \
    }

// Ids are compared as 16 raw bytes; a null id equals nothing.
inline bool uidEqual(const char* a, const char* b) {
    return a != nullptr && b != nullptr && std::memcmp(a, b, sizeof(TUID)) == 0;
}

} // namespace vst3
