#pragma once

// Names a module resource by number ("805.png" is PNG resource 805) or by name.
//
// Threads: a value type.
struct CResourceDescription {
    enum Type { kIntegerType, kStringType };

    // Implicit, so a resource number reads as a description (CBitmap bitmap(805)).
    CResourceDescription(int number) : type(kIntegerType), id(number) {} // NOLINT
    explicit CResourceDescription(const char* resourceName)
        : type(kStringType), name(resourceName) {}

    Type type;
    int id = 0;
    const char* name = nullptr;
};
