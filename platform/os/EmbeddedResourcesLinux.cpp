/*
 * Searches the constant table the build generates from front to back, by name and type or by
 * number and type. Results point at the table's own entries, so the caller releases nothing.
 */
#include "platform/os/EmbeddedResources.h"

#include <cstdlib>
#include <strings.h>

namespace os {
namespace {

bool sameText(const char* a, const char* b) noexcept {
    return a && b && strcasecmp(a, b) == 0;
}

// "#128" -> 128; -1 for anything else, including numbers too large for an int.
int numberFromName(const char* name) noexcept {
    if (name[0] != '#' || name[1] == 0) return -1;
    long value = 0;
    for (const char* c = name + 1; *c; ++c) {
        if (*c < '0' || *c > '9') return -1;
        value = value * 10 + (*c - '0');
        if (value > 0x7fffffffL) return -1;
    }
    return static_cast<int>(value);
}

} // namespace

const EmbeddedResource* findResource(const char* name, const char* type) noexcept {
    if (!name || !type) return nullptr;
    const int number = numberFromName(name);
    // "#128" goes on to the numbered lookup; "#12a" yields -1 and is searched as an ordinary name.
    if (number >= 0) return findResource(number, type);
    for (std::size_t i = 0; i < detail::kResourceTableSize; ++i) {
        const EmbeddedResource& entry = *detail::kResourceTable[i];
        // The number test keeps bare digits from matching a numbered entry: "128" does not find
        // 128.png, "#128" does.
        if (entry.number < 0 && sameText(entry.name, name) && sameText(entry.type, type))
            return &entry;
    }
    return nullptr;
}

const EmbeddedResource* findResource(int number, const char* type) noexcept {
    // Named entries carry -1, so without this test a lookup of -1 would return the first named one
    // of the type.
    if (number < 0 || !type) return nullptr;
    for (std::size_t i = 0; i < detail::kResourceTableSize; ++i) {
        const EmbeddedResource& entry = *detail::kResourceTable[i];
        if (entry.number == number && sameText(entry.type, type)) return &entry;
    }
    return nullptr;
}

std::size_t resourceCount() noexcept {
    return detail::kResourceTableSize;
}

const EmbeddedResource* resourceAt(std::size_t index) noexcept {
    return index < detail::kResourceTableSize ? detail::kResourceTable[index] : nullptr;
}

} // namespace os
