#include "plugin/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

TextWriter::TextWriter(char* buffer, std::size_t size) : out(buffer), capacity(size) {
    if (capacity > 0) out[0] = 0;
}

void TextWriter::append(const char* s, std::size_t n) {
    if (capacity == 0) return;
    const std::size_t room = capacity - 1 - used;
    const std::size_t count = n < room ? n : room;
    std::memcpy(out + used, s, count);
    used += count;
    out[used] = 0;
}

TextWriter& TextWriter::fixed(double v, int decimals) {
    // to_chars prints as printf does in the C locale; the largest double has 309 integer
    // digits, and the texts here use at most a few decimals.
    char digits[400];
    const auto result =
        std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, decimals);
    if (result.ec == std::errc()) append(digits, static_cast<std::size_t>(result.ptr - digits));
    return *this;
}

TextWriter& TextWriter::integer(long v) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, v);
    append(digits, static_cast<std::size_t>(result.ptr - digits));
    return *this;
}

TextWriter& TextWriter::signedInteger(long v) {
    if (v >= 0) character('+');
    return integer(v);
}

TextWriter& TextWriter::text(const char* s) {
    if (s) append(s, std::strlen(s));
    return *this;
}

TextWriter& TextWriter::character(char c) {
    append(&c, 1);
    return *this;
}

namespace {

bool isCSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// from_chars reports a number outside the double range without a value; atof gives an
// infinity for a large exponent and 0 for a small one.
double outOfRange(const char* number, const char* end, bool negative) {
    const char* e = number;
    while (e < end && *e != 'e' && *e != 'E') ++e;
    const bool tiny = e + 1 < end && e[1] == '-';
    if (tiny) return 0.0;
    const double huge = std::numeric_limits<double>::infinity();
    return negative ? -huge : huge;
}

} // namespace

double parseDecimal(const char* text) {
    if (!text) return 0.0;
    while (isCSpace(*text)) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    if (*text == '+' || *text == '-') return 0.0; // a second sign is no number
    const char* end = text + std::strlen(text);
    double value = 0.0;
    const auto result = std::from_chars(text, end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) return outOfRange(text, result.ptr, negative);
    if (result.ec != std::errc() || std::isnan(value)) return 0.0;
    return negative ? -value : value;
}

double parseValueText(const char* text) {
    if (!text) return 0.0;
    char buffer[128];
    std::size_t n = 0;
    while (n < sizeof buffer - 1 && text[n]) {
        buffer[n] = text[n];
        ++n;
    }
    buffer[n] = 0;
    double factor = 1.0;
    if (char* k = std::strchr(buffer, 'k')) {
        *k = '.';
        factor = 1000.0;
    }
    return parseDecimal(buffer) * factor;
}
