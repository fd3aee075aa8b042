/*
 * Keeps two levels and their holds and draws them by blitting parts of two prepared images, one
 * with the bars unlit and one with them lit. setLevels() requests a draw when none has happened
 * yet, the scale is dirty, or picture(), a dry run of the drawing state, differs from the last
 * draw. draw() lets renderScale() rebuild dirty images, settles expired holds and mono, blits, and
 * records what it showed. barTop() and scaleLabel() map between level and row in opposite
 * directions, so they must change together.
 */
#include "gui/nVU.h"

#include "gui/BitmapFont.h"
#include "gui/CDIB.h"
#include "gui/CaptureBackground.h"
#include "gui/HsvColour.h"
#include "gui/SurfaceBlit.h"
#include "platform/kit/CDrawContext.h"
#include "platform/kit/KitClock.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Scale colours: ticks and dim frames (RGB words, grey), the labels (native word), the bars'
// unlit stripes.
constexpr unsigned kTickColour = 0x404040;
constexpr unsigned kLightColour = 0xA0A0A0;
constexpr std::uint32_t kLabelColour = 0xA0A0A0;
constexpr unsigned kUnlitBarColour = 0x202020;
// The label rows lie every 15 pixels, the ticks every 3.
constexpr int kLabelStep = 15;
constexpr int kTickStep = 3;
// The scales are drawn between x = 34 and width - 34; the bars from 10 to 29 from each edge.
constexpr int kScaleInset = 34;
constexpr int kBarOuter = 10;
constexpr int kBarInner = 29;

// A level as it arrives: NaN and negative as 0, infinity as the largest float, so every number
// the meter shows or compares is finite.
float incomingLevel(float level) {
    // The explicit NaN test is needed because NaN < 0 is false and would let it through.
    if (std::isnan(level) || level < 0.0f) return 0.0f;
    return std::min(level, FLT_MAX);
}

// A level as it is drawn: limited to 0 .. full scale.
float drawnLevel(float level) {
    return std::isnan(level) ? 0.0f : std::clamp(level, 0.0f, nVU::kFullScale);
}

void holdText(char* text, std::size_t capacity, float hold, std::int32_t offsetDb) {
    if (hold == 0.0f) {
        std::snprintf(text, capacity, "-inf");
        return;
    }
    const float db = 20.0f * std::log10(hold) + static_cast<float>(offsetDb);
    std::snprintf(text, capacity, "%.1f", static_cast<double>(db));
}

} // namespace

nVU::nVU(const CRect& rect, CControlListener* controlListener, std::int32_t controlTag,
         CDIB* fontStrip)
    : CControl(rect, controlListener, controlTag, nullptr), holdExpiry(nowSeconds()),
      backgroundImage(new CDIB(rect.width(), rect.height())),
      litImage(new CDIB(rect.width(), rect.height())),
      unlitImage(new CDIB(rect.width(), rect.height())), font(new BitmapFont(fontStrip)) {
    setDirty(true);
}

// The copy gets surfaces and a font of its own. The pixels are copied too, because scaleDirty may
// be false and renderScale() would then not rebuild them. drawnOnce keeps its default of false, so
// the copy's first setLevels() requests a draw.
nVU::nVU(const nVU& other)
    : CControl(other), channels(other.channels), levelLeft(other.levelLeft),
      levelRight(other.levelRight), holdLeft(other.holdLeft), holdRight(other.holdRight),
      scale(other.scale), readoutOffset(other.readoutOffset), holdMode(other.holdMode),
      holdExpiry(other.holdExpiry), scaleDirty(other.scaleDirty),
      backgroundImage(new CDIB(other.size.width(), other.size.height())),
      litImage(new CDIB(other.size.width(), other.size.height())),
      unlitImage(new CDIB(other.size.width(), other.size.height())),
      font(new BitmapFont(*other.font)) {
    std::memcpy(readoutText, other.readoutText, sizeof readoutText);
    copySurface(*other.backgroundImage, *backgroundImage);
    copySurface(*other.litImage, *litImage);
    copySurface(*other.unlitImage, *unlitImage);
}

nVU::~nVU() {
    delete font;
    unlitImage->forget();
    litImage->forget();
    backgroundImage->forget();
}

std::int64_t nVU::nowSeconds() {
    const std::int64_t ms = kitClock().milliseconds();
    // Rounds down for negative clocks as well: -1 ms gives -1 and -1001 ms gives -2. Plain
    // division would round toward zero and make second 0 last nearly two seconds.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

bool nVU::attached(CView* parent) {
    const bool result = CControl::attached(parent);
    // The scale is painted over this captured picture, so a new capture makes the old scale images
    // stale.
    captureBackground(this, backgroundImage, nullptr, nullptr);
    scaleDirty = true;
    return result;
}

double nVU::exponent() const {
    static constexpr double kExponents[4] = {6.6, 6.75, 7.2, 6.9};
    // The mask keeps the index within the four entries for any scale, negative ones included: -1
    // selects entry 3.
    return kExponents[scale & 3];
}

// Rows count downwards, so a higher level gives a smaller row. With height 220 and scale 0 the
// travel is 200: level 8 gives row 10, level 1 gives (1/8)^(1/6.6) = 0.73 and row 64, and level 0
// gives row 210.
int nVU::barTop(float level) const {
    const double travel = size.height() - 2 * kMargin;
    const double fraction = std::pow(drawnLevel(level) / kFullScale, 1.0 / exponent());
    return static_cast<int>((1.0 - fraction) * travel + kMargin);
}

int nVU::holdRow(float hold) const {
    const double travel = size.height() - 2 * kMargin;
    const double fraction = std::pow(drawnLevel(hold) / kFullScale, 1.0 / exponent());
    // Differs from barTop() only when the height is below both margins: the travel is then
    // negative, and the limit keeps the marker at the top margin.
    return static_cast<int>(std::max((1.0 - fraction) * travel, 0.0) + kMargin);
}

void nVU::setLevels(float left, float right, int channelCount) {
    levelLeft = incomingLevel(left);
    levelRight = incomingLevel(right);
    channels = channelCount == 1 ? 1 : 2;
    // Holds only rise here. Both channels share one expiry, so a new peak on either side prolongs
    // the other side's hold as well.
    if (levelLeft > holdLeft) {
        holdLeft = levelLeft;
        holdExpiry = nowSeconds() + kHoldSeconds;
    }
    if (levelRight > holdRight) {
        holdRight = levelRight;
        holdExpiry = nowSeconds() + kHoldSeconds;
    }
    // The idle pass feeds the meter every 10 ms; a redraw (and its blit) only when the bars or
    // markers move keeps a meter at rest from costing anything.
    if (!drawnOnce || scaleDirty || !(picture() == drawn)) setDirty(true);
}

// Applies draw()'s expiry and mono rules to copies, leaving the members alone. The two must stay
// in step, or setLevels() would miss a redraw. An expired hold alters the picture by itself, so
// markers fall even while the levels stand still.
nVU::Picture nVU::picture() const {
    float left = levelLeft, right = levelRight, holdL = holdLeft, holdR = holdRight;
    // The comparison is strict because the clock is in whole seconds: a peak at 10.9 s sets the
    // expiry to 15, which is first passed at 16.0 s.
    if (holdMode != 1 && nowSeconds() > holdExpiry) {
        holdL = left;
        holdR = right;
    }
    if (channels == 1) {
        right = left;
        holdR = holdL;
    }
    Picture p;
    p.barLeft = barTop(left);
    p.barRight = barTop(right);
    // In mode 2 both rows stay at -1, so a change of the hidden holds does not cause a redraw.
    if (holdMode != 2) {
        p.holdLeft = holdRow(holdL);
        p.holdRight = holdRow(holdR);
    }
    return p;
}

const char* nVU::getReadoutText() {
    // A finite float reads at most "-897.0" in dB, so each text fits.
    char left[12], right[12];
    holdText(left, sizeof left, holdLeft, readoutOffset);
    if (channels == 1) {
        std::snprintf(readoutText, sizeof readoutText, "%s", left);
    } else {
        holdText(right, sizeof right, holdRight, readoutOffset);
        // Two texts of at most 11 characters, eight spaces and the terminator take 31 of the 32
        // bytes.
        std::snprintf(readoutText, sizeof readoutText, "%s        %s", left, right);
    }
    return readoutText;
}

void nVU::setScale(std::int32_t newScale) {
    scale = newScale;
    // No redraw is requested here: the next setLevels() sees the flag and asks for one, and that
    // draw rebuilds the images.
    scaleDirty = true;
}

void nVU::setReadoutOffset(std::int32_t offsetDb) {
    readoutOffset = offsetDb;
    scaleDirty = true;
}

void nVU::setHoldMode(std::int32_t mode) {
    holdMode = mode;
    scaleDirty = true;
}

CMouseEventResult nVU::onMouseDown(CPoint& /*where*/, const CButtonState& buttons) {
    if (buttons & kLButton) {
        holdLeft = levelLeft;
        holdRight = levelRight;
        setDirty(true);
    }
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

// Ticks and labels go into the unlit image, which is then copied to the lit one, and the bars come
// last. The two images therefore differ only in the bars, and the scale looks unbroken wherever a
// bar splits them.
void nVU::renderScale() {
    if (!scaleDirty) return;
    scaleDirty = false;
    const int width = size.width();
    const int count = size.height() - 2 * kMargin;
    // Starting from the captured background wipes the marks of the previous scale.
    copySurface(*backgroundImage, *unlitImage);
    drawTicks(width, count);
    if (count >= 0) drawLabels(width, count);
    copySurface(*unlitImage, *litImage);
    if (count > 0) drawBars(width, count);
}

void nVU::drawTicks(int width, int count) {
    for (int y = kMargin; y - kMargin <= count; y += kTickStep) {
        // Ticks lie at offsets 3, 6, 9 and 12 between two labels, where m is 3, 1, 4 and 2. The
        // gap in the middle is thus 9 next to a label and 7 further away; m is 0 only at multiples
        // of 15.
        const int m = (y - kMargin) % 5;
        if (m == 0) continue; // the label rows
        const int gap = (m == 1 || m == 4) ? 7 : 9;
        unlitImage->drawLine(kScaleInset, y, width / 2 - gap, y, kTickColour);
        unlitImage->drawLine(width / 2 + gap + 1, y, width - kScaleInset, y, kTickColour);
    }
}

bool nVU::scaleLabel(int y, char (&text)[16]) const {
    const int count = size.height() - 2 * kMargin;
    // Inverts barTop(): r is the fraction of the travel at this row, and the level there is 8 *
    // r^k, hence the factor exponent() and the 18 dB for full scale. With height 220 and scale 0,
    // row 70 has r = 0.7 and reads "-2".
    const double r = count > 0 ? 1.0 - static_cast<double>(y - kMargin) / count : 0.0;
    if (r <= 0.0) {
        std::snprintf(text, sizeof text, "-inf");
        return true;
    }
    const double db = 20.0 * std::log10(r) * exponent() + 18.0 + readoutOffset;
    std::snprintf(text, sizeof text, "%2.0f", db);
    // True for values strictly between -1 and 1, since trunc() drops the fraction.
    return std::trunc(db) == 0.0;
}

void nVU::drawLabels(int width, int count) {
    for (int y = kMargin; y - kMargin <= count; y += kLabelStep) {
        char text[16];
        const bool light = scaleLabel(y, text);
        // The width is measured before drawing so that the text can be centred and the two lines
        // beside it stop short of it.
        const int textWidth = font->getStringWidth(text);
        const int x0 = (width - textWidth) / 2;
        int x = x0;
        for (const char* c = text; *c; ++c)
            x += font->drawChar(*unlitImage, x, y - 4, *c, kLabelColour);
        const unsigned frameColour = light ? kLightColour : kTickColour;
        unlitImage->drawLine(kScaleInset, y, x0 - 2, y, frameColour);
        unlitImage->drawLine(x0 + textWidth + 1, y, width - kScaleInset, y, frameColour);
    }
}

void nVU::drawBars(int width, int count) {
    // Only alternate rows are painted, and the background shows between them as stripes. Both
    // images use the same rows, so lit and unlit stripes line up. The caller ensures count > 0,
    // which the division below needs.
    for (int row = 0; row < count; row += 2) {
        const unsigned colour =
            hsvToColour(180.0f * static_cast<float>(row) / static_cast<float>(count), 1.0f, 1.0f);
        const int y = row + kMargin;
        unlitImage->drawLine(kBarOuter, y, kBarInner, y, kUnlitBarColour);
        unlitImage->drawLine(width - kBarInner, y, width - kBarOuter, y, kUnlitBarColour);
        litImage->drawLine(kBarOuter, y, kBarInner, y, colour);
        litImage->drawLine(width - kBarInner, y, width - kBarOuter, y, colour);
    }
}

void nVU::drawHalf(CDrawContext* context, CCoord from, CCoord to, int top) {
    const CCoord bottom = size.height();
    // On a very small meter the row can lie outside the view; clamping keeps both rectangles from
    // turning inside out. Source and target positions are equal, so only the split moves, never
    // the scale.
    const CCoord split = std::clamp<CCoord>(top, 0, bottom);
    unlitImage->draw(context, CRect(from, 0, to, split), CPoint(from, 0));
    litImage->draw(context, CRect(from, split, to, bottom), CPoint(from, split));
}

// Draws a short stroke on each side of the bar, which covers 10 to 29 from the edge; the right
// channel mirrors the left. The caller sets the colour.
void nVU::drawHoldMarker(CDrawContext* context, int row, bool right) {
    const int w = size.width();
    if (!right) {
        context->moveTo(CPoint(5, row));
        context->lineTo(CPoint(9, row));
        context->moveTo(CPoint(30, row));
        context->lineTo(CPoint(33, row));
    } else {
        context->moveTo(CPoint(w - 5, row));
        context->lineTo(CPoint(w - 9, row));
        context->moveTo(CPoint(w - 33, row));
        context->lineTo(CPoint(w - 30, row));
    }
}

void nVU::draw(CDrawContext* context) {
    renderScale();
    // Here the expiry is written to the members, so the readout drops an expired hold only once a
    // draw has run.
    if (holdMode != 1 && nowSeconds() > holdExpiry) {
        holdLeft = levelLeft;
        holdRight = levelRight;
    }
    if (channels == 1) {
        levelRight = levelLeft;
        holdRight = holdLeft;
    }
    if (context) {
        // Drawn in the meter's own coordinates, wherever its parent lies.
        const CPoint savedOffset = context->getOffset();
        context->setOffset(CPoint(savedOffset.x + size.left, savedOffset.y + size.top));
        const CCoord middle = size.width() / 2;
        drawHalf(context, 0, middle, barTop(levelLeft));
        drawHalf(context, middle, size.width(), barTop(levelRight));
        if (holdMode != 2) {
            const CColor savedColour = context->getFrameColor();
            context->setFrameColor(MakeCColor(255, 0, 0, 128));
            drawHoldMarker(context, holdRow(holdLeft), false);
            drawHoldMarker(context, holdRow(holdRight), true);
            context->setFrameColor(savedColour);
        }
        context->setOffset(savedOffset);
    }
    // Taken after the holds and the mono copy are settled, as the reference for the next
    // setLevels().
    drawn = picture();
    drawnOnce = true;
    setDirty(false);
}

bool nVU::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "nVU") == 0 || CControl::isTypeOf(type));
}
