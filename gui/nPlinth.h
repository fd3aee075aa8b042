#pragma once

#include "gui/nPage.h"

#include <cstdint>

class CDIB;

// A page whose background is a rendered blue-grey plinth (dished when inverted), drawn once into
// a surface of its own at construction and held in the background slot.
//
// Threads: the UI thread only.
class nPlinth : public nPage {
public:
    nPlinth(const CRect& size, CFrame* frame, std::int32_t tag, std::int32_t pageNumber,
            std::int32_t invert);
    ~nPlinth() override;

    bool isTypeOf(const char* type) const override;
    CDIB* getSurface() const { return surface; }

private:
    std::int32_t invert;
    CDIB* surface;
};
