#pragma once

#include "tests/support/Vst3Host.h"
#include "tests/support/Vst3Module.h"

#include "plugin/ParamIds.h"

#include <gtest/gtest.h>

// The built bundle, loaded once for the whole test program inside a throw-away home (the
// plug-in reads and writes its preferences and banks there, never in the real user's).
Vst3Module& loadedModule();
vst3::IPluginFactory* moduleFactory(); // the factory, with no reference for the caller

// A test with one set-up instance at 48 kHz, blocks of up to 512, 32-bit samples.
class HostedPluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(loadedModule().isLoaded()) << loadedModule().error();
        ASSERT_TRUE(plugin.ok());
        ASSERT_TRUE(plugin.setUp());
    }

    // The Plug's normalised value of plain through the controller.
    double normalized(int id, double plain) {
        return plugin.controller->plainParamToNormalized(static_cast<vst3::ParamID>(id), plain);
    }
    double value(int id) {
        return plugin.controller->getParamNormalized(static_cast<vst3::ParamID>(id));
    }

    testhost::HostedPlugin plugin{moduleFactory()};
};
