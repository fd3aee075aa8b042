/*
 * Keeps a registry of class descriptions with their create functions and answers the host's
 * queries and instance requests from it. registerClass stores the 8-bit and the UTF-16 description
 * side by side, so later queries only copy. Queries by index go through entry, while registration
 * and createInstance search by id through findClass. The reference count alone decides the
 * factory's life: the process-wide pointer adds no reference.
 */
#include "platform/vst3/CPluginFactory.h"

#include "platform/vst3/Vst3String.h"

#include <cstring>
#include <new>

using namespace vst3;

std::atomic<CPluginFactory*> CPluginFactory::processFactory_{nullptr};

namespace {

// Copies a caller's class description field by field, so every text ends up terminated even
// when the caller filled a field to its last byte.
PClassInfo2 terminatedCopy(const PClassInfo2& in) {
    PClassInfo2 out{};
    // The id is 16 raw bytes that may include zeros, so it is copied as memory and not as text.
    std::memcpy(out.cid, in.cid, sizeof(TUID));
    out.cardinality = in.cardinality;
    copyString8(out.category, sizeof(out.category), in.category);
    copyString8(out.name, sizeof(out.name), in.name);
    out.classFlags = in.classFlags;
    copyString8(out.subCategories, sizeof(out.subCategories), in.subCategories);
    copyString8(out.vendor, sizeof(out.vendor), in.vendor);
    copyString8(out.version, sizeof(out.version), in.version);
    copyString8(out.sdkVersion, sizeof(out.sdkVersion), in.sdkVersion);
    return out;
}

PClassInfoW unicodeCopy(const PClassInfo2& in) {
    PClassInfoW out{};
    std::memcpy(out.cid, in.cid, sizeof(TUID));
    out.cardinality = in.cardinality;
    copyString8(out.category, in.category);
    copyUtf8ToString16(out.name, in.name);
    out.classFlags = in.classFlags;
    copyString8(out.subCategories, in.subCategories);
    copyUtf8ToString16(out.vendor, in.vendor);
    copyUtf8ToString16(out.version, in.version);
    copyUtf8ToString16(out.sdkVersion, in.sdkVersion);
    return out;
}

} // namespace

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : factoryInfo_{} {
    copyString8(factoryInfo_.vendor, sizeof(factoryInfo_.vendor), info.vendor);
    copyString8(factoryInfo_.url, sizeof(factoryInfo_.url), info.url);
    copyString8(factoryInfo_.email, sizeof(factoryInfo_.email), info.email);
    factoryInfo_.flags = info.flags;
}

CPluginFactory::~CPluginFactory() {
    // A failed exchange overwrites its expected value, so it needs a local variable. Failure means
    // the pointer names another factory or none, and it then stays as it is.
    CPluginFactory* self = this;
    processFactory_.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    if (hostContext_ != nullptr) hostContext_->release();
}

bool CPluginFactory::registerClass(const PClassInfo2* info, CreateFunction create, void* context) {
    // The null test on info must come first, since findClass reads info->cid. Refusing a known id
    // keeps each id tied to one create function.
    if (info == nullptr || create == nullptr || findClass(info->cid) != nullptr) return false;
    const PClassInfo2 copy = terminatedCopy(*info);
    try {
        // Growing the vector may move the entries, so a pointer from entry or findClass doesn't
        // outlast a registration.
        classes_.push_back(ClassEntry{copy, unicodeCopy(copy), create, context});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// ---- FUnknown

tresult PLUGIN_API CPluginFactory::queryInterface(const TUID iidWanted, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    // The interfaces form one inheritance chain, so the same pointer serves all four ids.
    if (uidEqual(iidWanted, FUnknown::iid) || uidEqual(iidWanted, IPluginFactory::iid) ||
        uidEqual(iidWanted, IPluginFactory2::iid) || uidEqual(iidWanted, IPluginFactory3::iid)) {
        *obj = static_cast<IPluginFactory3*>(this);
        addRef();
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API CPluginFactory::addRef() {
    // Relaxed order is enough: whoever adds a reference already holds one, so the object can't
    // vanish meanwhile.
    return refCount_.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 PLUGIN_API CPluginFactory::release() {
    // fetch_sub returns the count before the decrement: a count of 1 gives left 0 and deletes.
    // Acquire-release order lets the destructor see what other threads wrote before they released.
    // The result is kept in a local because the member is gone after the delete.
    const uint32 left = refCount_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

// ---- descriptions

const CPluginFactory::ClassEntry* CPluginFactory::entry(int32 index) const {
    // With three classes, indexes 0 to 2 pass, while -1 and 3 give null.
    if (index < 0 || static_cast<std::size_t>(index) >= classes_.size()) return nullptr;
    return &classes_[static_cast<std::size_t>(index)];
}

const CPluginFactory::ClassEntry* CPluginFactory::findClass(FIDString cid) const {
    for (const ClassEntry& c : classes_)
        if (uidEqual(c.info.cid, cid)) return &c;
    return nullptr;
}

tresult PLUGIN_API CPluginFactory::getFactoryInfo(PFactoryInfo* info) {
    if (info == nullptr) return kInvalidArgument;
    *info = factoryInfo_;
    return kResultOk;
}

int32 PLUGIN_API CPluginFactory::countClasses() {
    return static_cast<int32>(classes_.size());
}

tresult PLUGIN_API CPluginFactory::getClassInfo(int32 index, PClassInfo* info) {
    const ClassEntry* c = entry(index);
    if (c == nullptr || info == nullptr) return kInvalidArgument;
    std::memcpy(info->cid, c->info.cid, sizeof(TUID));
    info->cardinality = c->info.cardinality;
    // Whole fields can be copied because terminatedCopy already ended each text inside its field.
    std::memcpy(info->category, c->info.category, sizeof(info->category));
    std::memcpy(info->name, c->info.name, sizeof(info->name));
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info) {
    const ClassEntry* c = entry(index);
    if (c == nullptr || info == nullptr) return kInvalidArgument;
    *info = c->info;
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
    const ClassEntry* c = entry(index);
    if (c == nullptr || info == nullptr) return kInvalidArgument;
    *info = c->infoW;
    return kResultOk;
}

// ---- instances

tresult PLUGIN_API CPluginFactory::createInstance(FIDString cid, FIDString iidWanted, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    *obj = nullptr;
    const ClassEntry* c = findClass(cid);
    if (c == nullptr || iidWanted == nullptr) return kNoInterface;
    FUnknown* instance = nullptr;
    try {
        instance = c->create(c->context);
    } catch (...) {
        return kInternalError; // an exception must never reach the host
    }
    if (instance == nullptr) return kNoInterface;
    // On success the count goes from 1 after creation to 2 here and back to 1 after the release.
    // After a failed query, the same release gives up the sole reference.
    const tresult result = instance->queryInterface(iidWanted, obj);
    instance->release(); // the creation reference: the host now holds the only one
    if (result != kResultOk) {
        *obj = nullptr;
        return kNoInterface;
    }
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::setHostContext(FUnknown* context) {
    // The new context is referenced before the old one is released, so setting the same context
    // again can't drop its last reference in between.
    if (context != nullptr) context->addRef();
    FUnknown* old = hostContext_;
    hostContext_ = context;
    if (old != nullptr) old->release();
    return kResultOk;
}

// ---- process-wide factory

CPluginFactory* CPluginFactory::getProcessFactory() {
    // Pairs with the release store in setProcessFactory: a thread that gets the pointer also sees
    // the classes registered before it was published.
    return processFactory_.load(std::memory_order_acquire);
}

void CPluginFactory::setProcessFactory(CPluginFactory* factory) {
    processFactory_.store(factory, std::memory_order_release);
}
