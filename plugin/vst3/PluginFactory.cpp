/*
 * Gives callers one process-wide class factory, built on the first successful request and shared
 * by later ones. Its single class is described by a record built once, and
 * VST3Wrap::createInstance is registered to create the instances.
 */
#include "plugin/vst3/PluginFactory.h"

#include "platform/vst3/CPluginFactory.h"
#include "platform/vst3/Vst3String.h"
#include "plugin/vst3/AbiGuard.h"
#include "plugin/vst3/ClassId.h"
#include "plugin/vst3/VST3Wrap.h"

#include "platform/vst2/AEffect.h"

#include <mutex>
#include <new>

using namespace vst3;

namespace {

constexpr char kVendor[] = "Quembrix";
constexpr char kProductName[] = "Solvanta";
constexpr char kUrl[] = "https://www.quembrix.com";
constexpr char kEmail[] = "support@quembrix.com";

PClassInfo2 makeClassInfo() {
    PClassInfo2 info{};
    char text[33] = {};
    // Hosts find the plug-in by this id, so a change to the code or to the name's first nine bytes
    // makes it a different plug-in to them. The name has eight characters, so the last pair is 00.
    formClassId(fourCharCode("Solv"), kProductName, text).toTUID(info.cid);
    info.cardinality = PClassInfo::kManyInstances;
    copyString8(info.category, "Audio Module Class");
    copyString8(info.name, kProductName);
    info.classFlags = 0;
    copyString8(info.subCategories, "Fx|EQ");
    copyString8(info.vendor, ""); // the factory's vendor applies
    copyString8(info.version, "1.0");
    copyString8(info.sdkVersion, "VST 3.0.2");
    return info;
}

std::mutex factoryMutex;

} // namespace

const PClassInfo2& solvantaClassInfo() {
    static const PClassInfo2 info = makeClassInfo();
    return info;
}

IPluginFactory* getPluginFactory() {
    return guarded<IPluginFactory*>(nullptr, [] {
        // Held from the lookup to the publishing, so that two simultaneous first calls cannot
        // build two factories.
        std::lock_guard<std::mutex> lock(factoryMutex);
        if (CPluginFactory* existing = CPluginFactory::getProcessFactory()) {
            // Each caller gets a reference of its own to release.
            existing->addRef();
            return static_cast<IPluginFactory*>(existing);
        }
        PFactoryInfo description{};
        copyString8(description.vendor, kVendor);
        copyString8(description.url, kUrl);
        copyString8(description.email, kEmail);
        description.flags = PFactoryInfo::kUnicode;
        auto* factory = new (std::nothrow) CPluginFactory(description);
        if (factory == nullptr) return static_cast<IPluginFactory*>(nullptr);
        if (!factory->registerClass(&solvantaClassInfo(), &VST3Wrap::createInstance)) {
            factory->release();
            return static_cast<IPluginFactory*>(nullptr);
        }
        // Published only once the class is registered; after a failure above, the next call starts
        // afresh.
        CPluginFactory::setProcessFactory(factory);
        return static_cast<IPluginFactory*>(factory);
    });
}
