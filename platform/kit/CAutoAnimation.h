#pragma once

#include "platform/kit/CMovieBitmap.h"

#include <cstdint>

// An animation as a layout builds it, without its timer: it shows the image its value chooses,
// as a movie bitmap does, and never steps by itself.
//
// Threads: the UI thread only.
class CAutoAnimation : public CMovieBitmap {
public:
    using CMovieBitmap::CMovieBitmap;

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CAutoAnimation(*this); }
};
