#pragma once

#include "platform/vst3/Vst3Factory.h"

#include <atomic>
#include <vector>

// The module's plug-in factory: a factory description, a list of registered classes with their
// create functions, and createInstance by class id and interface id. Answers IPluginFactory,
// IPluginFactory2 and IPluginFactory3 (its unicode class descriptions are the UTF-8 texts of the
// registered PClassInfo2 converted to UTF-16).
//
// Life: created with one reference; deletes itself when release() reaches zero. The module keeps
// one process-wide factory (setProcessFactory); a factory being destroyed clears that pointer if
// it names this factory, so the next request builds a new one.
//
// Threads: addRef/release/queryInterface any thread. Register every class before the factory is
// handed to a host; after that the class list is only read, so the description queries and
// createInstance may come from any thread. setHostContext is control side.
class CPluginFactory : public vst3::IPluginFactory3 {
public:
    // Creates an instance with one reference (the creation reference) and returns any of its
    // interfaces, or null.
    using CreateFunction = vst3::FUnknown* (*)(void* context);

    explicit CPluginFactory(const vst3::PFactoryInfo& info);
    virtual ~CPluginFactory();
    CPluginFactory(const CPluginFactory&) = delete;
    CPluginFactory& operator=(const CPluginFactory&) = delete;

    // Appends a class. False (nothing registered) for a null description or create function, a
    // class id already registered, or when memory runs out.
    bool registerClass(const vst3::PClassInfo2* info, CreateFunction create,
                       void* context = nullptr);

    // FUnknown: FUnknown, IPluginFactory, IPluginFactory2, IPluginFactory3.
    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iidWanted, void** obj) override;
    vst3::uint32 PLUGIN_API addRef() override;
    vst3::uint32 PLUGIN_API release() override;

    // IPluginFactory. Description queries answer kInvalidArgument for a null record or an index
    // outside the class list. createInstance: the class with these 16 id bytes is created with
    // its registered context, asked for iidWanted, and the creation reference is given back; an
    // unknown class, a failed creation or an unknown interface answer kNoInterface with *obj
    // cleared.
    vst3::tresult PLUGIN_API getFactoryInfo(vst3::PFactoryInfo* info) override;
    vst3::int32 PLUGIN_API countClasses() override;
    vst3::tresult PLUGIN_API getClassInfo(vst3::int32 index, vst3::PClassInfo* info) override;
    vst3::tresult PLUGIN_API createInstance(vst3::FIDString cid, vst3::FIDString iidWanted,
                                            void** obj) override;

    // IPluginFactory2
    vst3::tresult PLUGIN_API getClassInfo2(vst3::int32 index, vst3::PClassInfo2* info) override;

    // IPluginFactory3. setHostContext keeps the context (one reference) until replaced.
    vst3::tresult PLUGIN_API getClassInfoUnicode(vst3::int32 index,
                                                 vst3::PClassInfoW* info) override;
    vst3::tresult PLUGIN_API setHostContext(vst3::FUnknown* context) override;

    vst3::FUnknown* getHostContext() const { return hostContext_; }

    // The process-wide factory the module entry hands out; null when none exists.
    static CPluginFactory* getProcessFactory();
    static void setProcessFactory(CPluginFactory* factory);

private:
    struct ClassEntry {
        vst3::PClassInfo2 info;
        vst3::PClassInfoW infoW;
        CreateFunction create;
        void* context;
    };

    const ClassEntry* entry(vst3::int32 index) const;
    const ClassEntry* findClass(vst3::FIDString cid) const;

    std::atomic<vst3::uint32> refCount_{1};
    vst3::PFactoryInfo factoryInfo_;
    std::vector<ClassEntry> classes_;
    vst3::FUnknown* hostContext_ = nullptr;

    static std::atomic<CPluginFactory*> processFactory_;
};
