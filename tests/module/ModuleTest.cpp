#include "tests/module/LoadedModule.h"

#include "platform/vst3/Vst3String.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace vst3;

namespace {

std::string hex(const char* bytes, std::size_t n) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

uint32 refCount(FUnknown* object) {
    object->addRef();
    return object->release();
}

} // namespace

TEST(Module, ExportsOnlyItsThreeEntryPoints) {
    std::vector<std::string> names = exportedSymbols(Vst3Module::libraryPath(SOLVANTA_BUNDLE));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, Vst3Module::entryPointNames());
}

TEST(Module, EntryAndExitMayBeCalledMoreThanOnce) {
    Vst3Module& module = loadedModule();
    ASSERT_TRUE(module.isLoaded()) << module.error();
    EXPECT_TRUE(module.enter());
    EXPECT_TRUE(module.exit());
    // The module stays usable: the first entry still counts.
    IPluginFactory* factory = module.getPluginFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->countClasses(), 1);
    factory->release();
}

TEST(Module, FactoryIsSharedAndCountsEveryRequest) {
    IPluginFactory* first = loadedModule().getPluginFactory();
    ASSERT_NE(first, nullptr);
    const uint32 before = refCount(first);
    IPluginFactory* second = loadedModule().getPluginFactory();
    EXPECT_EQ(second, first);
    EXPECT_EQ(refCount(first), before + 1);
    second->release();
    first->release();
}

TEST(Module, FactoryDescribesTheVendor) {
    PFactoryInfo info{};
    ASSERT_EQ(moduleFactory()->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Quembrix");
    EXPECT_NE(info.url[0], 0);
    EXPECT_NE(info.email[0], 0);
    EXPECT_EQ(info.flags, PFactoryInfo::kUnicode);
}

TEST(Module, FactoryDescribesOneEqualiserClass) {
    IPluginFactory* factory = moduleFactory();
    ASSERT_EQ(factory->countClasses(), 1);
    PClassInfo info{};
    ASSERT_EQ(factory->getClassInfo(0, &info), kResultOk);
    EXPECT_STREQ(info.category, "Audio Module Class");
    EXPECT_STREQ(info.name, "Solvanta");
    EXPECT_EQ(info.cardinality, PClassInfo::kManyInstances);
    // 'VSE', 'Solv' and the product name's nine bytes: in text order on Linux; in the COM GUID
    // layout on Windows (the first 32-bit word and the two 16-bit words byte-swapped), so that
    // hosts on both show the id text 565345536F6C76536F6C76616E746100.
#if defined(_WIN32)
    EXPECT_EQ(hex(info.cid, 16), "534553566C6F53766F6C76616E746100");
#else
    EXPECT_EQ(hex(info.cid, 16), "565345536F6C76536F6C76616E746100");
#endif
    EXPECT_EQ(factory->getClassInfo(1, &info), kInvalidArgument);

    void* obj = nullptr;
    ASSERT_EQ(factory->queryInterface(IPluginFactory2::iid, &obj), kResultOk);
    auto* factory2 = static_cast<IPluginFactory2*>(obj);
    PClassInfo2 info2{};
    ASSERT_EQ(factory2->getClassInfo2(0, &info2), kResultOk);
    EXPECT_EQ(std::memcmp(info2.cid, info.cid, 16), 0);
    EXPECT_STREQ(info2.subCategories, "Fx|EQ");
    EXPECT_STREQ(info2.vendor, "");
    EXPECT_STREQ(info2.version, "1.0");
    EXPECT_STREQ(info2.sdkVersion, "VST 3.0.2");
    EXPECT_EQ(info2.classFlags, 0u);
    factory2->release();

    ASSERT_EQ(factory->queryInterface(IPluginFactory3::iid, &obj), kResultOk);
    auto* factory3 = static_cast<IPluginFactory3*>(obj);
    PClassInfoW infoW{};
    ASSERT_EQ(factory3->getClassInfoUnicode(0, &infoW), kResultOk);
    EXPECT_EQ(std::u16string(infoW.name), u"Solvanta");
    EXPECT_STREQ(infoW.subCategories, "Fx|EQ");
    factory3->release();
}

TEST(Module, FactoryRefusesUnknownClassesAndInterfaces) {
    IPluginFactory* factory = moduleFactory();
    PClassInfo info{};
    ASSERT_EQ(factory->getClassInfo(0, &info), kResultOk);
    char otherClass[16] = {};
    void* obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->createInstance(otherClass, IComponent::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    const char unknownInterface[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->createInstance(info.cid, unknownInterface, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
}
