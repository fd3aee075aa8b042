/*
 * Sends the kit's resource lookups to the installed KitResources or, while none is installed, to
 * one that forwards to os::findResource.
 */
#include "platform/kit/KitResources.h"

namespace {

class ModuleResources final : public KitResources {
public:
    const os::EmbeddedResource* find(int number, const char* type) override {
        return os::findResource(number, type);
    }
    const os::EmbeddedResource* find(const char* name, const char* type) override {
        return os::findResource(name, type);
    }
};

ModuleResources& moduleResources() {
    static ModuleResources resources;
    return resources;
}

// Not owned: the object must stay alive until another one or null is installed.
KitResources* installed = nullptr;

} // namespace

KitResources& kitResources() {
    return installed ? *installed : moduleResources();
}

void setKitResources(KitResources* resources) {
    installed = resources;
}
