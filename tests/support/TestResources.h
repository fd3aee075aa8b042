#pragma once

#include "platform/kit/KitResources.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// In-memory resources for tests: PNG (or any) bytes under a number or a name, found by the kit
// in place of the module's own. Installed for the scope of one object; lookups of anything not
// added here answer null.
class TestResources : public KitResources {
public:
    TestResources() { setKitResources(this); }
    ~TestResources() override { setKitResources(nullptr); }
    TestResources(const TestResources&) = delete;
    TestResources& operator=(const TestResources&) = delete;

    void add(int number, const char* type, std::vector<std::uint8_t> bytes);
    void add(const char* name, const char* type, std::vector<std::uint8_t> bytes);
    // Encodes width x height pixels (bytes blue, green, red, alpha, stride 4 * width) as an RGBA
    // PNG resource of that number.
    void addPng(int number, const std::vector<std::uint8_t>& pixels, int width, int height);

    const os::EmbeddedResource* find(int number, const char* type) override;
    const os::EmbeddedResource* find(const char* name, const char* type) override;

private:
    struct Entry {
        std::string name;
        int number = -1;
        std::string type;
        std::vector<std::uint8_t> bytes;
        os::EmbeddedResource resource{};
    };
    Entry& insert(std::string name, int number, const char* type, std::vector<std::uint8_t> bytes);
    std::deque<Entry> entries; // a deque keeps each entry where it is
};
