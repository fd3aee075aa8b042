#pragma once

#include "platform/kit/CControl.h"

#include <cstdint>

class BitmapFont;
class CDIB;

// The two-channel peak meter: striped bars from red at the top to cyan at the bottom over a dB
// scale, red hold markers, and a text readout of the holds for the editor. Levels are linear
// (1.0 = 0 dBFS); full scale is 8.0 (about +18 dBFS) at the top margin, silence at the bottom
// margin, with the scale's exponent shaping the travel between. Holds rise with the levels and,
// in hold modes 0 and 3, fall back to them five to six seconds later (the kit clock in whole
// seconds); mode 1 keeps them until a left click; mode 2 hides the markers. The scale images are
// rebuilt only when the scale is marked dirty (construction, attach, preference changes).
//
// What it draws is clamped: a NaN or negative level counts as 0 and levels are limited to 0..8
// for drawing, so anything above full scale holds the bar at the top margin. The readout keeps
// the true holds (only NaN, negative and infinite levels are replaced when they arrive).
//
// Threads: the UI thread only (the editor's idle pass feeds it).
class nVU : public CControl {
public:
    static constexpr float kFullScale = 8.0f;
    static constexpr int kMargin = 10;
    static constexpr std::int64_t kHoldSeconds = 5;

    // The glyph strip is not owned (the bitmap cache keeps it); the meter's font is.
    nVU(const CRect& size, CControlListener* listener, std::int32_t tag, CDIB* fontStrip);
    nVU(const nVU& other);
    nVU& operator=(const nVU&) = delete;
    ~nVU() override;

    void draw(CDrawContext* context) override;
    // A left click sets both holds to the current levels; always answers
    // kMouseDownEventHandledButDontNeedMovedOrUpEvents.
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    bool attached(CView* parent) override;
    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new nVU(*this); }

    // Rebuilds the lit and unlit images from the background when the scale is dirty.
    virtual void renderScale();

    // The latest peaks and the channel count (1, or 2 for anything else).
    void setLevels(float left, float right, int channelCount);
    // "%.1f" dB of each hold plus the readout offset ("-inf" for 0), two channels eight spaces
    // apart; valid until the next call.
    const char* getReadoutText();

    // The meter scale (its low two bits choose the exponent), the dB added to every number shown,
    // and the hold mode. Each marks the scale dirty.
    void setScale(std::int32_t newScale);
    void setReadoutOffset(std::int32_t offsetDb);
    void setHoldMode(std::int32_t mode);
    void setScaleDirty(bool state = true) { scaleDirty = state; }
    bool isScaleDirty() const { return scaleDirty; }

    // The scale's exponent k: 6.6, 6.75, 7.2, 6.9 by the scale's low two bits.
    double exponent() const;
    // The bar's top row for a level (clamped as drawn).
    int barTop(float level) const;
    // The hold marker's row for a hold (clamped as drawn).
    int holdRow(float hold) const;
    // The scale's label at row y (every 15 rows from the top margin): "%2.0f" dB or "-inf".
    // True when its frame is drawn light (the label reads 0 or "-inf").
    bool scaleLabel(int y, char (&text)[16]) const;

    float getLevelLeft() const { return levelLeft; }
    float getLevelRight() const { return levelRight; }
    float getHoldLeft() const { return holdLeft; }
    float getHoldRight() const { return holdRight; }
    std::int64_t getHoldExpiry() const { return holdExpiry; }
    int getChannels() const { return channels; }
    std::int32_t getHoldMode() const { return holdMode; }
    CDIB* getLitImage() const { return litImage; }
    CDIB* getUnlitImage() const { return unlitImage; }
    CDIB* getBackgroundImage() const { return backgroundImage; }

    // The kit clock in whole seconds.
    static std::int64_t nowSeconds();

private:
    void drawTicks(int width, int count);
    void drawLabels(int width, int count);
    void drawBars(int width, int count);
    void drawHalf(CDrawContext* context, CCoord from, CCoord to, int top);
    void drawHoldMarker(CDrawContext* context, int row, bool right);

    // What a draw shows: the two bars' top rows and the hold markers' rows (-1: none).
    struct Picture {
        int barLeft = 0, barRight = 0, holdLeft = -1, holdRight = -1;
        bool operator==(const Picture& other) const {
            return barLeft == other.barLeft && barRight == other.barRight &&
                   holdLeft == other.holdLeft && holdRight == other.holdRight;
        }
    };
    // The picture a draw would make now, with an expired hold dropped and mono shown on both.
    Picture picture() const;

    std::int32_t channels = 2;
    float levelLeft = 0.0f;
    float levelRight = 0.0f;
    float holdLeft = 0.0f;
    float holdRight = 0.0f;
    std::int32_t scale = 0;
    std::int32_t readoutOffset = 0;
    std::int32_t holdMode = 0;
    std::int64_t holdExpiry = 0;
    bool scaleDirty = true;
    bool drawnOnce = false;
    Picture drawn; // the last draw's
    char readoutText[32] = {};
    CDIB* backgroundImage;
    CDIB* litImage;
    CDIB* unlitImage;
    BitmapFont* font;
};
