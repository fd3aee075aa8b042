/*
 * Turns the control's value into a count of lit LEDs and paints that share of the "on" bitmap over
 * the "off" bitmap. Both bitmaps are optional and reference counted.
 */
#include "platform/kit/CVuMeter.h"

#include "platform/kit/CBitmap.h"

#include <cmath>
#include <cstring>

CVuMeter::CVuMeter(const CRect& rect, CBitmap* on, CBitmap* off, std::int32_t leds,
                   std::int32_t meterStyle)
    : KitControl(rect), onBitmap(on), offBitmap(off), nbLed(leds), style(meterStyle) {
    if (onBitmap) onBitmap->remember();
    if (offBitmap) offBitmap->remember();
}

// The copy shares the bitmaps and takes references of its own, to match the forget calls in each
// destructor.
CVuMeter::CVuMeter(const CVuMeter& other)
    : KitControl(other), onBitmap(other.onBitmap), offBitmap(other.offBitmap), nbLed(other.nbLed),
      style(other.style) {
    if (onBitmap) onBitmap->remember();
    if (offBitmap) offBitmap->remember();
}

CVuMeter::~CVuMeter() {
    if (onBitmap) onBitmap->forget();
    if (offBitmap) offBitmap->forget();
}

std::int32_t CVuMeter::litLeds() const {
    // Written as !(vmax > vmin) so that NaN limits are caught as well as an empty range.
    if (nbLed <= 0 || !(vmax > vmin) || std::isnan(value)) return 0;
    const double norm = (static_cast<double>(value) - vmin) / (static_cast<double>(vmax) - vmin);
    // Rounds to the nearest LED: with range 0 to 1 and 10 LEDs, 0.44 lights 4 and 0.46 lights 5.
    // Limits are checked while still a double, so a huge value never reaches the cast.
    const double leds = std::floor(norm * nbLed + 0.5);
    if (leds <= 0.0) return 0;
    return leds >= nbLed ? nbLed : static_cast<std::int32_t>(leds);
}

void CVuMeter::draw(CDrawContext* context) {
    if (context) {
        if (offBitmap) offBitmap->draw(context, size);
        const std::int32_t lit = litLeds();
        if (onBitmap && lit > 0) {
            const bool horizontal = (style & kHorizontal) != 0;
            const CCoord length = horizontal ? size.width() : size.height();
            // Multiplied first, in 64 bits, to keep precision without overflow: 3 of 8 LEDs over
            // 100 px give 37 px. A vertical meter then draws its lowest 37 rows, from bitmap row
            // 63.
            const auto litPx = static_cast<CCoord>(static_cast<std::int64_t>(length) * lit / nbLed);
            CRect part = size;
            CPoint from(0, 0);
            if (horizontal) {
                part.right = part.left + litPx;
            } else {
                part.top = part.bottom - litPx;
                from.y = size.height() - litPx;
            }
            onBitmap->draw(context, part, from);
        }
    }
    setDirty(false);
}

bool CVuMeter::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "CVuMeter") == 0 || CControl::isTypeOf(type));
}
