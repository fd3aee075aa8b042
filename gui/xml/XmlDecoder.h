#pragma once

#include "gui/xml/XmlDocument.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class XmlDecodeMode {
    Content,           // text between tags
    CdataAttribute,    // attribute values of type CDATA (and undeclared ones)
    NonCdataAttribute, // declared attribute values of any other type: spaces normalised
    Parameter,         // entity values inside the internal subset: '%' references
    Raw,               // CDATA sections: line endings only
};

// Decodes character data: line endings, character references, entity references (whose
// replacement is scanned again, so nested entities expand) and attribute whitespace.
//
// Nested expansion is limited in depth and in the bytes it may add over the whole document, so
// a small text cannot expand into gigabytes; a reference past a limit fails the decode.
// Character references outside 1..0x10FFFF stay literal.
//
// Threads: one decoder serves one parse, on the parsing thread.
class XmlDecoder {
public:
    static constexpr std::size_t kMaxEntityDepth = 32;
    static constexpr std::size_t kMaxExpansionBytes = std::size_t{1} << 20;
    static constexpr std::uint32_t kMaxCodePoint = 0x10FFFF;

    // Decodes [text, text + length) into out. False when an entity reference passes a limit;
    // failedEntity() then names it.
    bool decode(const char* text, std::size_t length, XmlDecodeMode mode,
                const std::vector<XmlEntity>& entities, std::string& out);
    const std::string& failedEntity() const { return failed_; }

    // The code point of the reference "&#digits;" or "&#xhex;" at p (p[0] '&', p[1] '#') and
    // the character after its ';'; 0 when the reference stays literal (no ';', no digits,
    // zero, above 0x10FFFF, an uppercase X).
    static std::uint32_t characterReference(const char* p, const char* end, const char*& after);
    static void appendUtf8(std::uint32_t codePoint, std::string& out);
    // The first entity in list order whose name is a prefix of [p, end), or null.
    static const XmlEntity* findEntity(const std::vector<XmlEntity>& entities, const char* p,
                                       const char* end);

private:
    struct Frame {
        const char* p;
        const char* end;
    };

    static void collapseSpaces(std::string& text);

    std::size_t budget_ = kMaxExpansionBytes;
    std::string failed_;
    std::vector<Frame> frames_;
};
