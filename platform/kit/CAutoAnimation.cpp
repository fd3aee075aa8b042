/*
 * Adds its own type name to the movie bitmap's chain.
 */
#include "platform/kit/CAutoAnimation.h"

#include <cstring>

bool CAutoAnimation::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "CAutoAnimation") == 0 || CMovieBitmap::isTypeOf(type));
}
