#pragma once

class BitmapFont;
class CDIB;

// How the fallback editor's labels fit a text into their box: the text loses characters from
// the right until the font measures it no wider than the box, then a trailing '.' goes as well
// ("Gain." shows as "Gain", "1.0." as "1.0"). The text is shortened in place and never grows,
// so a buffer of any length stays inside its terminating zero; a box narrower than nothing
// leaves an empty text.
//
// Threads: the UI thread only.

// Shortens `text` (zero-terminated, may be empty) in place; returns the width of what is left.
int fitTextToWidth(const BitmapFont& font, char* text, int boxWidth);

// Fits `text` to the box, then draws it in white into `target`, centred across the box and
// 10 pixels of text height centred down it (both halvings truncating towards zero).
void drawFittedText(const BitmapFont& font, CDIB& target, char* text, int boxWidth, int boxHeight);
