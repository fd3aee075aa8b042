/*
 * Finds an attribute in the parser's flat name and value list and turns its text into a number or
 * a truth value. The typed getters chain a find with a parser, and the parsers accept the null
 * that a failed find returns. Decimal and hex share one number reader, and parseBool falls back on
 * the decimal one.
 */
#include "gui/XmlAttributes.h"

#include "gui/xml/XmlNode.h"

#include <climits>
#include <cstdint>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isEmpty(const char* text) {
    return !text || text[0] == '\0';
}

int digitValue(char c, int base) {
    int digit = -1;
    if (c >= '0' && c <= '9')
        digit = c - '0';
    else if (base == 16 && lower(c) >= 'a' && lower(c) <= 'f')
        digit = lower(c) - 'a' + 10;
    return digit;
}

// "%d" / "%x" without the locale and without undefined overflow: a decimal number past the int
// range saturates at INT_MAX or INT_MIN; a hex one reads an unsigned 32-bit word saturating at
// 0xFFFFFFFF, negated for a minus sign, whose bits the int keeps.
int parseNumber(const char* text, int base) {
    // Null is what find returns for an absent attribute.
    if (!text) return 0;
    while (isBlank(*text)) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    // The prefix is skipped only when a hex digit follows, so "0x1F" reads 31, while "0xg" reads
    // its leading 0 and stops at the x. The checks run left to right and stop at the terminator.
    if (base == 16 && text[0] == '0' && lower(text[1]) == 'x' && digitValue(text[2], 16) >= 0)
        text += 2;
    // The negative decimal limit is one larger, 2147483648, so INT_MIN itself can be reached.
    const std::int64_t limit =
        base == 16 ? std::int64_t{UINT32_MAX} : (negative ? -std::int64_t{INT_MIN} : INT_MAX);
    std::int64_t magnitude = 0;
    for (int digit = digitValue(*text, base); digit >= 0; digit = digitValue(*++text, base)) {
        magnitude = magnitude * base + digit;
        // Clamping after every digit keeps the next multiplication within 64 bits however long the
        // text is.
        if (magnitude > limit) magnitude = limit;
    }
    if (base == 16) {
        const auto word = static_cast<std::uint32_t>(magnitude);
        // Unsigned subtraction wraps: "-1" gives 0xFFFFFFFF, which becomes the int -1.
        return static_cast<int>(negative ? 0u - word : word);
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

} // namespace

bool XmlAttributes::equalsIgnoringCase(const char* a, const char* b) {
    if (!a || !b) return false;
    for (; *a && *b; ++a, ++b)
        if (lower(*a) != lower(*b)) return false;
    // True only if both strings ended together, so "tag" does not match "tags".
    return *a == *b;
}

const char* XmlAttributes::find(char** attributes, const char* name) {
    if (!attributes || !name) return nullptr;
    for (int i = 0; attributes[2 * i]; ++i) {
        const char* value = attributes[2 * i + 1];
        // The fourth slot is read only when the next name is not null, which keeps the lookup
        // inside the list.
        const bool nextIsValue =
            isEmpty(value) && attributes[2 * i + 2] && isEmpty(attributes[2 * i + 3]);
        if (equalsIgnoringCase(attributes[2 * i], name))
            return nextIsValue ? attributes[2 * i + 2] : (value ? value : "");
        // Together with the loop's own step this passes the pair that served as a value.
        if (nextIsValue) ++i;
    }
    return nullptr;
}

const char* XmlAttributes::find(const XmlNode* node, const char* name) {
    return node ? find(node->attributes, name) : nullptr;
}

int XmlAttributes::parseInt(const char* text) {
    return parseNumber(text, 10);
}

int XmlAttributes::parseHex(const char* text) {
    return parseNumber(text, 16);
}

int XmlAttributes::getInt(char** attributes, const char* name) {
    return parseInt(find(attributes, name));
}

int XmlAttributes::getHex(char** attributes, const char* name) {
    return parseHex(find(attributes, name));
}

bool XmlAttributes::getBool(char** attributes, const char* name) {
    return parseBool(find(attributes, name));
}

bool XmlAttributes::parseBool(const char* value) {
    if (!value) return false;
    if (equalsIgnoringCase(value, "true")) return true;
    if (equalsIgnoringCase(value, "false")) return false;
    return parseInt(value) != 0;
}
