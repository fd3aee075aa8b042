#pragma once

#include <cstddef>

// Number text in the C locale's form whatever the process locale: hosts run with a comma as
// the decimal separator, and a value text or a typed value must read the same there.

// Builds a NUL-terminated text in a caller's buffer; output that does not fit is cut off, the
// text always stays terminated.
class TextWriter {
public:
    TextWriter(char* buffer, std::size_t size);

    // v with `decimals` digits after a '.', rounded as printf's "%.*f" rounds.
    TextWriter& fixed(double v, int decimals);
    // Decimal integer, "%d".
    TextWriter& integer(long v);
    // Decimal integer that always carries its sign, "%+d".
    TextWriter& signedInteger(long v);
    TextWriter& text(const char* s);
    TextWriter& character(char c);

    std::size_t length() const { return used; }

private:
    void append(const char* s, std::size_t n);

    char* out;
    std::size_t capacity;
    std::size_t used = 0;
};

// The leading decimal number of text as atof reads it (leading blanks, sign, digits, point,
// exponent; conversion stops at the first character that does not fit), in the C locale's
// form. No number, or "nan", gives 0; a number too large gives an infinity.
double parseDecimal(const char* text);

// A typed value: the first lower-case 'k' of the text is the decimal point of a value in
// thousands ("2k5" and "2.5k" are 2500), then parseDecimal. At most the first 127 characters
// count; a null text gives 0.
double parseValueText(const char* text);
