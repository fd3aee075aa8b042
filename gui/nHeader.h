#pragma once

#include "gui/nPage.h"

#include <cstdint>

class CDIB;

// A page whose background is a rendered grey title band, drawn once into a surface of its own at
// construction and held in the background slot.
//
// Threads: the UI thread only.
class nHeader : public nPage {
public:
    nHeader(const CRect& size, CFrame* frame, std::int32_t tag, std::int32_t pageNumber);
    ~nHeader() override;

    bool isTypeOf(const char* type) const override;
    CDIB* getSurface() const { return surface; }

private:
    CDIB* surface;
};
