#include "platform/kit/PointerService.h"

namespace {

// Without a window system: remembers where the pointer was put and ignores visibility.
class DefaultPointerService final : public PointerService {
public:
    bool getPosition(CPoint& where) override {
        where = position;
        return true;
    }
    void setPosition(const CPoint& where) override { position = where; }
    void showPointer(bool /*show*/) override {}

private:
    CPoint position;
};

DefaultPointerService& defaultService() {
    static DefaultPointerService service;
    return service;
}

PointerService* installed = nullptr;

} // namespace

PointerService& pointerService() {
    return installed ? *installed : defaultService();
}

void setPointerService(PointerService* service) {
    installed = service;
}
