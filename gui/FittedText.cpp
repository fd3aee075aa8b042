#include "gui/FittedText.h"

#include "gui/BitmapFont.h"
#include "gui/CDIB.h"

#include <cstring>

namespace {
constexpr int kTextHeightPx = 10;
constexpr unsigned kWhite = 0xFFFFFF;
} // namespace

int fitTextToWidth(const BitmapFont& font, char* text, int boxWidth) {
    if (text == nullptr) return 0;
    std::size_t length = std::strlen(text);
    int textWidth = font.getStringWidth(text);
    while (textWidth > boxWidth && length > 0) {
        text[--length] = '\0';
        textWidth = font.getStringWidth(text);
    }
    if (length > 0 && text[length - 1] == '.') {
        text[--length] = '\0';
        textWidth = font.getStringWidth(text);
    }
    return textWidth;
}

void drawFittedText(const BitmapFont& font, CDIB& target, char* text, int boxWidth, int boxHeight) {
    const int textWidth = fitTextToWidth(font, text, boxWidth);
    if (text == nullptr || text[0] == '\0') return;
    font.drawString(target, (boxWidth - textWidth) / 2, (boxHeight - kTextHeightPx) / 2, text,
                    kWhite);
}
