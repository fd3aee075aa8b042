#pragma once

#include "platform/kit/CMovieButton.h"

#include <cstdint>

// The bypass button of one filter section, drawn from the sprite of all sections (bitmap 402:
// one column of the button's width per section, `num` from the left; rows of the button's
// height: 0 on, 1 off, 2 and 3 the same with the hidden button on). A bell band also carries a
// hidden button for its type (`altTag`): it lies invisibly over the bypass button in the same
// container, takes its value from the editor like any control, and is pressed only through this
// button: a press with Control or the right button goes to it, any other left press toggles
// the bypass. Both toggle by value >= 0.5 to 0 or 1, and so does the drawing.
//
// The hidden button is made once, at the first attach, and handed to the parent container; the
// band button keeps a reference of its own, so a detached and re-attached page finds it again
// instead of stacking a second one.
//
// Threads: the UI thread only.
class CBandButton : public CMovieButton {
public:
    // Sprite rows of one section (each the button's height).
    static constexpr int kRowOn = 0;
    static constexpr int kRowOff = 1;
    static constexpr int kRowsForAlt = 2;

    // A negative alternate tag means none (0).
    CBandButton(const CRect& rect, CControlListener* controlListener, std::int32_t controlTag,
                std::int32_t alternateTag, std::int32_t column, CBitmap* sprite);
    // A copy without a hidden button of its own (it makes one when attached).
    CBandButton(const CBandButton& other);
    CBandButton& operator=(const CBandButton&) = delete;
    ~CBandButton() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool attached(CView* parent) override;

    std::int32_t getAltTag() const { return altTag; }
    std::int32_t getColumn() const { return num; }
    // The hidden button, or null (none yet, or no alternate tag).
    CMovieButton* getAltButton() const { return altButton; }
    bool isForwarding() const { return forwarded; }
    // The sprite's source offset for the current values.
    CPoint spriteOffset() const;

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CBandButton(*this); }

protected:
    std::int32_t num;
    std::int32_t altTag;
    bool forwarded = false;
    CMovieButton* altButton = nullptr;
};
