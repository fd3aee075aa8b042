#pragma once

#include "platform/vst3/Vst3Types.h"

// A 16-byte class or interface id with its text form: 32 hexadecimal digits read as four 32-bit
// words, stored in a chosen byte layout (this platform's by default; see IdLayout). The class id
// the factory registers is built from its text through fromString. A plain value; any thread.
class FUID {
public:
    // The all-zero id, which names nothing.
    FUID() = default;
    // The id l1 l2 l3 l4 in the given layout.
    FUID(vst3::uint32 l1, vst3::uint32 l2, vst3::uint32 l3, vst3::uint32 l4,
         vst3::IdLayout layout = vst3::kIdLayout);
    // The id held by 16 raw bytes (already in memory layout).
    static FUID fromTUID(const vst3::TUID bytes);

    // Reads exactly 32 hexadecimal digits (either case, nothing before or after). On success the
    // id takes the bytes in the given layout; on failure it is left unchanged and false returned.
    bool fromString(const char* text, vst3::IdLayout layout = vst3::kIdLayout);

    // The 32-digit upper-case text of the id read back through the given layout, zero-terminated.
    void toString(char text[33], vst3::IdLayout layout = vst3::kIdLayout) const;

    // Copies the 16 bytes out.
    void toTUID(vst3::TUID bytes) const;
    const char* data() const { return bytes_; }

    bool isValid() const; // not all zero
    bool operator==(const FUID& other) const;
    bool operator!=(const FUID& other) const { return !(*this == other); }

private:
    vst3::TUID bytes_ = {};
};
