#pragma once

#include "gui/CGViewContainer.h"
#include "gui/iControl.h"

#include <cstdint>

// A page: a container that shows exactly while its tag's value equals its page number, so every
// page with the same GUI tag forms one set of which one is shown. Value 0 at construction: page 0
// starts shown, every other page hidden. The editor sets the value through an iControlWrapper.
//
// Threads: the UI thread only.
class nPage : public CGViewContainer, public iControl {
public:
    nPage(const CRect& size, CFrame* frame, std::int32_t tag, std::int32_t pageNumber,
          CBitmap* background = nullptr);
    ~nPage() override;
    nPage(const nPage&) = delete;
    nPage& operator=(const nPage&) = delete;

    // Shown when the value equals the page number (compared as floats), then marked dirty.
    void setValue(float newValue) override;
    void setDirty(bool state = true) override;
    void setViewSize(const CRect& rect, bool invalidate = true) override;
    void setMouseableArea(const CRect& rect) override;
    using CView::getViewSize;

    std::int32_t getPageNumber() const { return pageNumber; }

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return nullptr; }

protected:
    std::int32_t pageNumber;
};
