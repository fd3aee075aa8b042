// The Windows side of EmbeddedResources.h: the resources are those of the module's resource
// section (linked from the script EmbedResourceScript.cmake writes), looked up with FindResourceA
// through the module handle the module entry handed over (ModuleHandle.h).
#include "platform/os/EmbeddedResources.h"

#include "platform/win32/ModuleHandle.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace os {
namespace {

struct Entry {
    EmbeddedResource resource;
    HRSRC handle;
    std::string name;
    std::string type;
};

// Every resource of a named type ("JSON", "XML", "PNG": ours; numbered types such as a version
// or manifest resource are the system's), in the order of the resource directory. Built once,
// at the first lookup; constant afterwards, so lookups take no lock.
struct Table {
    HMODULE module = nullptr;
    std::vector<Entry> entries;
};

// A resource whose bytes do not end in the NUL the build adds is left out: the interface
// promises a NUL after the bytes, and the size without it.
BOOL CALLBACK addName(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR context) {
    auto& table = *reinterpret_cast<Table*>(context);
    const HRSRC handle = FindResourceA(module, name, type);
    const HGLOBAL loaded = handle ? LoadResource(module, handle) : nullptr;
    const auto* data = static_cast<const unsigned char*>(loaded ? LockResource(loaded) : nullptr);
    const DWORD size = handle ? SizeofResource(module, handle) : 0;
    if (!data || size == 0 || data[size - 1] != 0) return TRUE;
    try {
        Entry entry{{nullptr, -1, nullptr, data, size - 1}, handle, {}, type};
        if (IS_INTRESOURCE(name)) {
            entry.resource.number = static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
            entry.name = std::to_string(entry.resource.number);
        } else {
            entry.name = name;
        }
        table.entries.push_back(std::move(entry));
        return TRUE;
    } catch (...) {
        return FALSE; // out of memory: the table keeps what it has
    }
}

BOOL CALLBACK addType(HMODULE module, LPSTR type, LONG_PTR context) {
    if (!IS_INTRESOURCE(type)) EnumResourceNamesA(module, type, addName, context);
    return TRUE;
}

Table buildTable() noexcept {
    Table table;
    table.module = static_cast<HMODULE>(moduleHandle());
    EnumResourceTypesA(table.module, addType, reinterpret_cast<LONG_PTR>(&table));
    // The strings have their final places only now that the vector has stopped growing.
    for (Entry& entry : table.entries) {
        entry.resource.name = entry.name.c_str();
        entry.resource.type = entry.type.c_str();
    }
    return table;
}

const Table& table() noexcept {
    static const Table built = buildTable();
    return built;
}

const EmbeddedResource* entryOf(HRSRC handle) noexcept {
    if (!handle) return nullptr;
    for (const Entry& entry : table().entries)
        if (entry.handle == handle) return &entry.resource;
    return nullptr;
}

} // namespace

const EmbeddedResource* findResource(const char* name, const char* type) noexcept {
    if (!name || !type) return nullptr;
    // FindResourceA itself reads "#128" as the number and compares names case-insensitively.
    return entryOf(FindResourceA(table().module, name, type));
}

const EmbeddedResource* findResource(int number, const char* type) noexcept {
    if (number < 0 || number > 0xFFFF || !type) return nullptr;
    char name[8];
    std::snprintf(name, sizeof name, "#%d", number);
    return entryOf(FindResourceA(table().module, name, type));
}

std::size_t resourceCount() noexcept {
    return table().entries.size();
}

const EmbeddedResource* resourceAt(std::size_t index) noexcept {
    const auto& entries = table().entries;
    return index < entries.size() ? &entries[index].resource : nullptr;
}

} // namespace os
