#include "tests/module/LoadedModule.h"

#include "tests/support/TempHome.h"

#include <memory>

namespace {

class ModuleEnvironment : public ::testing::Environment {
public:
    void SetUp() override { module(); }
    void TearDown() override {
        if (factory_ != nullptr) factory_->release();
        factory_ = nullptr;
        module_.reset();
        home_.reset();
    }

    Vst3Module& module() {
        if (!module_) {
            home_ = std::make_unique<TempHome>();
            module_ = std::make_unique<Vst3Module>();
            if (module_->load(SOLVANTA_BUNDLE)) factory_ = module_->getPluginFactory();
        }
        return *module_;
    }
    vst3::IPluginFactory* factory() {
        module();
        return factory_;
    }

private:
    std::unique_ptr<TempHome> home_;
    std::unique_ptr<Vst3Module> module_;
    vst3::IPluginFactory* factory_ = nullptr;
};

ModuleEnvironment* environment() {
    // gtest owns and deletes registered environments.
    static ModuleEnvironment* env =
        static_cast<ModuleEnvironment*>(::testing::AddGlobalTestEnvironment(new ModuleEnvironment));
    return env;
}

// Registered before main runs, so TearDown unloads the module at the end of the program.
[[maybe_unused]] ModuleEnvironment* const registered = environment();

} // namespace

Vst3Module& loadedModule() {
    return environment()->module();
}

vst3::IPluginFactory* moduleFactory() {
    return environment()->factory();
}
