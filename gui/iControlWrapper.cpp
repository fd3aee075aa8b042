/*
 * Passes the control calls on to one wrapped pointer that is tested for null at each use, so a
 * wrapper built over null reads as value 0 and tag 0 and ignores writes.
 */
#include "gui/iControlWrapper.h"

#include "gui/iControl.h"

#include <cstring>

namespace {

// Works from the constructor's argument because the base is built before the member is set.
CRect wrappedRect(const iControl* wrapped) {
    return wrapped ? wrapped->getViewSize() : CRect();
}

} // namespace

iControlWrapper::iControlWrapper(iControl* wrappedControl)
    : CControl(wrappedRect(wrappedControl), nullptr, 0, nullptr), wrapped(wrappedControl) {}

void iControlWrapper::draw(CDrawContext* /*context*/) {}

void iControlWrapper::setDirty(bool state) {
    if (wrapped) wrapped->setDirty(state);
}

void iControlWrapper::setMouseableArea(const CRect& rect) {
    if (wrapped) wrapped->setMouseableArea(rect);
}

void iControlWrapper::setViewSize(const CRect& rect, bool invalidate) {
    // The base's own rectangle is not touched and stays as constructed.
    if (wrapped) wrapped->setViewSize(rect, invalidate);
}

bool iControlWrapper::isTypeOf(const char* type) const {
    return type && (std::strcmp(type, "iControlWrapper") == 0 || CControl::isTypeOf(type));
}

CView* iControlWrapper::newCopy() const {
    // The copy points at the same wrapped object.
    return new iControlWrapper(wrapped);
}

void iControlWrapper::setValue(float newValue) {
    if (wrapped) wrapped->setValue(newValue);
}

float iControlWrapper::getValue() const {
    return wrapped ? wrapped->getValue() : 0.0f;
}

std::int32_t iControlWrapper::getTag() const {
    return wrapped ? wrapped->getTag() : 0;
}
