#pragma once

#include "platform/os/EmbeddedResources.h"

// Where the kit finds its resources (PNG bitmaps): the module's embedded resources by default;
// tests install a table of their own, made in memory.
//
// Threads: the UI thread only.
class KitResources {
public:
    virtual ~KitResources() = default;
    virtual const os::EmbeddedResource* find(int number, const char* type) = 0;
    virtual const os::EmbeddedResource* find(const char* name, const char* type) = 0;
};

// The lookup in use (never null) and the way to install another one; null puts the default back.
KitResources& kitResources();
void setKitResources(KitResources* resources);
