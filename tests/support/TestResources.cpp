/*
 * Keeps resources in memory and answers the kit's lookups from them. The add functions funnel into
 * insert, which builds an entry whose resource record points into that same entry. Both find
 * overloads scan in insertion order, so the first of two equal entries wins, and types match
 * without regard to case.
 */
#include "tests/support/TestResources.h"

#include "platform/kit/PngCodec.h"

#include <strings.h>

TestResources::Entry& TestResources::insert(std::string name, int number, const char* type,
                                            std::vector<std::uint8_t> bytes) {
    // The entry is created in its final place before the record is filled, because the record
    // points at its strings and bytes.
    Entry& entry = entries.emplace_back();
    entry.name = std::move(name);
    entry.number = number;
    entry.type = type;
    entry.bytes = std::move(bytes);
    entry.bytes.push_back(0); // as the build's table: the bytes, then one NUL
    // Taken after the NUL is appended, as that may move the buffer. Three bytes are held as four
    // and reported as three.
    entry.resource = os::EmbeddedResource{entry.name.c_str(), entry.number, entry.type.c_str(),
                                          entry.bytes.data(), entry.bytes.size() - 1};
    return entry;
}

void TestResources::add(int number, const char* type, std::vector<std::uint8_t> bytes) {
    insert(std::to_string(number), number, type, std::move(bytes));
}

void TestResources::add(const char* name, const char* type, std::vector<std::uint8_t> bytes) {
    // The number -1 marks a named entry. The name lookup requires a negative number, so it skips
    // the digits stored as the name of numbered ones.
    insert(name, -1, type, std::move(bytes));
}

void TestResources::addPng(int number, const std::vector<std::uint8_t>& pixels, int width,
                           int height) {
    std::vector<std::uint8_t> png;
    PngCodec::encode(pixels.data(), width, height, 4 * width, true, png);
    add(number, "PNG", std::move(png));
}

const os::EmbeddedResource* TestResources::find(int number, const char* type) {
    for (const Entry& entry : entries)
        if (entry.number == number && type && strcasecmp(entry.type.c_str(), type) == 0)
            return &entry.resource;
    return nullptr;
}

const os::EmbeddedResource* TestResources::find(const char* name, const char* type) {
    if (!name || !type) return nullptr;
    for (const Entry& entry : entries)
        if (entry.number < 0 && strcasecmp(entry.name.c_str(), name) == 0 &&
            strcasecmp(entry.type.c_str(), type) == 0)
            return &entry.resource;
    return nullptr;
}
