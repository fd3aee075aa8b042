#include "platform/vst3/CPluginFactory.h"
#include "platform/vst3/FUID.h"
#include "platform/vst3/SingleComponentEffect.h"
#include "platform/vst3/Vst3String.h"
#include "tests/platform/vst3/FakeHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

using namespace vst3;
using fakehost::refCount;

namespace {

// What the create functions saw and how many of their objects were destroyed.
struct CreateLog {
    int created = 0;
    int deleted = 0;
    void* lastContext = nullptr;
};

class LoggedEffect : public SingleComponentEffect {
public:
    explicit LoggedEffect(CreateLog& log) : log_(log) { ++log_.created; }
    ~LoggedEffect() override { ++log_.deleted; }

private:
    CreateLog& log_;
};

// The registered context is the log itself.
FUnknown* createLogged(void* context) {
    auto* log = static_cast<CreateLog*>(context);
    log->lastContext = context;
    return static_cast<IAudioProcessor*>(new LoggedEffect(*log));
}
FUnknown* createNothing(void*) {
    return nullptr;
}
FUnknown* createThrowing(void*) {
    throw std::bad_alloc();
}

PFactoryInfo makeFactoryInfo() {
    PFactoryInfo info{};
    copyString8(info.vendor, "Quembrix");
    copyString8(info.url, "https://quembrix.example");
    copyString8(info.email, "info@quembrix.example");
    info.flags = PFactoryInfo::kUnicode;
    return info;
}

PClassInfo2 makeClassInfo(const char* cidText, const char* name) {
    PClassInfo2 info{};
    FUID cid;
    cid.fromString(cidText);
    cid.toTUID(info.cid);
    info.cardinality = PClassInfo::kManyInstances;
    copyString8(info.category, "Audio Module Class");
    copyString8(info.name, name);
    info.classFlags = 0;
    copyString8(info.subCategories, "Fx|EQ");
    copyString8(info.vendor, "");
    copyString8(info.version, "1.0");
    copyString8(info.sdkVersion, "VST 3.0.2");
    return info;
}

constexpr const char* kCidText = "565345536F6C76536F6C76616E746100";
constexpr const char* kOtherCidText = "00112233445566778899AABBCCDDEEFF";

struct CPluginFactoryTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(factory->registerClass(&solvanta, createLogged, &log));
        ASSERT_TRUE(factory->registerClass(&other, createNothing));
    }
    void TearDown() override {
        if (factory != nullptr) factory->release();
        EXPECT_EQ(log.created, log.deleted);
    }

    CreateLog log;
    CPluginFactory* factory = new CPluginFactory(makeFactoryInfo());
    PClassInfo2 solvanta = makeClassInfo(kCidText, "Solvanta");
    PClassInfo2 other = makeClassInfo(kOtherCidText, "Other");
};

std::u16string text(const char16* s) {
    return std::u16string(s);
}

} // namespace

TEST_F(CPluginFactoryTest, FactoryInfoIsTheOneGivenAtConstruction) {
    PFactoryInfo info{};
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Quembrix");
    EXPECT_STREQ(info.url, "https://quembrix.example");
    EXPECT_STREQ(info.email, "info@quembrix.example");
    EXPECT_EQ(info.flags, PFactoryInfo::kUnicode);
    EXPECT_EQ(factory->getFactoryInfo(nullptr), kInvalidArgument);
}

TEST_F(CPluginFactoryTest, RegistrationAppendsAndRefusesDuplicatesAndMissingParts) {
    EXPECT_EQ(factory->countClasses(), 2);
    EXPECT_FALSE(factory->registerClass(&solvanta, createLogged, &log)); // id taken
    PClassInfo2 third = makeClassInfo("0000000000000000000000000000000A", "Third");
    EXPECT_FALSE(factory->registerClass(&third, nullptr));
    EXPECT_FALSE(factory->registerClass(nullptr, createNothing));
    EXPECT_EQ(factory->countClasses(), 2);
    EXPECT_TRUE(factory->registerClass(&third, createNothing));
    EXPECT_EQ(factory->countClasses(), 3);
}

TEST_F(CPluginFactoryTest, ClassInfoDescribesTheRegisteredClass) {
    PClassInfo info{};
    ASSERT_EQ(factory->getClassInfo(0, &info), kResultOk);
    EXPECT_EQ(std::memcmp(info.cid, solvanta.cid, 16), 0);
    EXPECT_EQ(info.cardinality, PClassInfo::kManyInstances);
    EXPECT_STREQ(info.category, "Audio Module Class");
    EXPECT_STREQ(info.name, "Solvanta");
    ASSERT_EQ(factory->getClassInfo(1, &info), kResultOk);
    EXPECT_STREQ(info.name, "Other");
}

TEST_F(CPluginFactoryTest, ClassInfo2CarriesEveryField) {
    PClassInfo2 info{};
    ASSERT_EQ(factory->getClassInfo2(0, &info), kResultOk);
    EXPECT_EQ(std::memcmp(info.cid, solvanta.cid, 16), 0);
    EXPECT_EQ(info.cardinality, PClassInfo::kManyInstances);
    EXPECT_STREQ(info.category, "Audio Module Class");
    EXPECT_STREQ(info.name, "Solvanta");
    EXPECT_EQ(info.classFlags, 0u);
    EXPECT_STREQ(info.subCategories, "Fx|EQ");
    EXPECT_STREQ(info.vendor, "");
    EXPECT_STREQ(info.version, "1.0");
    EXPECT_STREQ(info.sdkVersion, "VST 3.0.2");
}

TEST_F(CPluginFactoryTest, UnicodeClassInfoWidensTheTexts) {
    PClassInfoW info{};
    ASSERT_EQ(factory->getClassInfoUnicode(0, &info), kResultOk);
    EXPECT_EQ(std::memcmp(info.cid, solvanta.cid, 16), 0);
    EXPECT_EQ(info.cardinality, PClassInfo::kManyInstances);
    EXPECT_STREQ(info.category, "Audio Module Class");
    EXPECT_EQ(text(info.name), u"Solvanta");
    EXPECT_EQ(info.classFlags, 0u);
    EXPECT_STREQ(info.subCategories, "Fx|EQ");
    EXPECT_EQ(text(info.vendor), u"");
    EXPECT_EQ(text(info.version), u"1.0");
    EXPECT_EQ(text(info.sdkVersion), u"VST 3.0.2");
}

TEST_F(CPluginFactoryTest, DescriptionQueriesOutsideTheListAreRefused) {
    for (int32 index : {-1, 2, 1000}) {
        PClassInfo a{};
        PClassInfo2 b{};
        PClassInfoW c{};
        EXPECT_EQ(factory->getClassInfo(index, &a), kInvalidArgument);
        EXPECT_EQ(factory->getClassInfo2(index, &b), kInvalidArgument);
        EXPECT_EQ(factory->getClassInfoUnicode(index, &c), kInvalidArgument);
    }
    EXPECT_EQ(factory->getClassInfo(0, nullptr), kInvalidArgument);
    EXPECT_EQ(factory->getClassInfo2(0, nullptr), kInvalidArgument);
    EXPECT_EQ(factory->getClassInfoUnicode(0, nullptr), kInvalidArgument);
}

TEST_F(CPluginFactoryTest, UnterminatedFieldsAreStoredTerminated) {
    PClassInfo2 full = makeClassInfo("0000000000000000000000000000000B", "");
    std::memset(full.name, 'n', sizeof(full.name));
    std::memset(full.version, 'v', sizeof(full.version));
    ASSERT_TRUE(factory->registerClass(&full, createNothing));
    PClassInfo2 info{};
    ASSERT_EQ(factory->getClassInfo2(2, &info), kResultOk);
    EXPECT_EQ(std::string(info.name), std::string(63, 'n'));
    EXPECT_EQ(std::string(info.version), std::string(63, 'v'));
    PClassInfoW wide{};
    ASSERT_EQ(factory->getClassInfoUnicode(2, &wide), kResultOk);
    EXPECT_EQ(text(wide.name), std::u16string(63, u'n'));
}

TEST_F(CPluginFactoryTest, CreateInstanceGivesTheAskedInterfaceWithOneReference) {
    void* obj = nullptr;
    ASSERT_EQ(factory->createInstance(solvanta.cid, IComponent::iid, &obj), kResultOk);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(log.created, 1);
    EXPECT_EQ(log.lastContext, &log);
    auto* component = static_cast<IComponent*>(obj);
    // The object answers as a component through the pointer handed out.
    EXPECT_EQ(component->getBusCount(kAudio, kInput), 0);
    EXPECT_EQ(refCount(component), 1u);
    component->release();
    EXPECT_EQ(log.deleted, 1);
}

TEST_F(CPluginFactoryTest, CreateInstanceWithAnUnknownClassAnswersNoInterface) {
    FUID unknown(1, 2, 3, 4);
    void* obj = this;
    EXPECT_EQ(factory->createInstance(unknown.data(), IComponent::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(log.created, 0);
}

TEST_F(CPluginFactoryTest, CreateInstanceWithAnUnknownInterfaceDestroysTheObject) {
    void* obj = this;
    EXPECT_EQ(factory->createInstance(solvanta.cid, IPlugView::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(log.created, 1);
    EXPECT_EQ(log.deleted, 1);
}

TEST_F(CPluginFactoryTest, CreateInstanceSurvivesFailingCreateFunctions) {
    PClassInfo2 throwing = makeClassInfo("0000000000000000000000000000000C", "Throwing");
    ASSERT_TRUE(factory->registerClass(&throwing, createThrowing));
    void* obj = this;
    EXPECT_EQ(factory->createInstance(throwing.cid, IComponent::iid, &obj), kInternalError);
    EXPECT_EQ(obj, nullptr);
    obj = this;
    EXPECT_EQ(factory->createInstance(other.cid, IComponent::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(factory->createInstance(solvanta.cid, IComponent::iid, nullptr), kInvalidArgument);
    EXPECT_EQ(log.created, 0);
}

TEST_F(CPluginFactoryTest, QueryInterfaceAnswersAllThreeFactoryInterfaces) {
    for (const char* iid :
         {FUnknown::iid, IPluginFactory::iid, IPluginFactory2::iid, IPluginFactory3::iid}) {
        void* obj = nullptr;
        ASSERT_EQ(factory->queryInterface(iid, &obj), kResultOk);
        EXPECT_EQ(obj, static_cast<IPluginFactory3*>(factory));
        EXPECT_EQ(refCount(factory), 2u);
        static_cast<FUnknown*>(obj)->release();
    }
    void* obj = this;
    EXPECT_EQ(factory->queryInterface(IComponent::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(refCount(factory), 1u);
}

TEST_F(CPluginFactoryTest, HostContextIsKeptWithOneReference) {
    fakehost::HostContext a, b;
    EXPECT_EQ(factory->setHostContext(&a), kResultOk);
    EXPECT_EQ(a.refs, 2u);
    factory->setHostContext(&b);
    EXPECT_EQ(a.refs, 1u);
    EXPECT_EQ(b.refs, 2u);
    factory->release();
    factory = nullptr;
    EXPECT_EQ(b.refs, 1u);
}

TEST(CPluginFactory, DestructionClearsTheProcessFactoryOnlyWhenItIsThisOne) {
    auto* first = new CPluginFactory(makeFactoryInfo());
    auto* second = new CPluginFactory(makeFactoryInfo());
    CPluginFactory::setProcessFactory(first);
    second->release();
    EXPECT_EQ(CPluginFactory::getProcessFactory(), first);
    first->addRef();
    EXPECT_EQ(first->release(), 1u);
    EXPECT_EQ(CPluginFactory::getProcessFactory(), first);
    first->release();
    EXPECT_EQ(CPluginFactory::getProcessFactory(), nullptr);
}
