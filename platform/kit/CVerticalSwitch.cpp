#include "platform/kit/CVerticalSwitch.h"

#include <cstring>

bool CVerticalSwitch::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "CVerticalSwitch") == 0 || CControl::isTypeOf(type));
}
