/*
 * Matches its own type name, then defers to CControl.
 */
#include "platform/kit/CHorizontalSwitch.h"

#include <cstring>

bool CHorizontalSwitch::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "CHorizontalSwitch") == 0 || CControl::isTypeOf(type));
}
