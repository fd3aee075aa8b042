#pragma once

#include <cstddef>

// Resources compiled into the module. Every file under resources/ with a known extension becomes
// one resource at build time: the file name without its extension is the resource's name, or its
// number when it is all digits ("128.png"); the extension gives the type: ".json" "json", ".xml"
// "xml", ".png" "PNG". Names and types compare case-insensitively, as Windows compares them.
// Linux compiles the bytes in as constant data (EmbedResources.cmake); Windows links a resource
// script into the DLL or program and finds them with FindResourceA (platform/win32), where the
// names read back in capitals ("DEFAULTS", "JSON"), as the resource compiler stores them.
//
// Threads: any thread; the table is constant data (on Windows built once, at the first lookup).
namespace os {

struct EmbeddedResource {
    const char* name;          // "defaults"; the digits for a numbered resource
    int number;                // 128 for "128.png"; -1 for a named resource
    const char* type;          // "json", "xml" or "PNG"
    const unsigned char* data; // the file's bytes, followed by one NUL byte
    std::size_t size;          // the file's length, without that NUL
};

// The named resource of that type, or null. "#128" names the numbered resource 128, as a
// string name does for FindResourceA.
const EmbeddedResource* findResource(const char* name, const char* type) noexcept;
// The numbered resource of that type, or null.
const EmbeddedResource* findResource(int number, const char* type) noexcept;

// All resources, in the order of their file names; for listing and tests.
std::size_t resourceCount() noexcept;
const EmbeddedResource* resourceAt(std::size_t index) noexcept;

#if !defined(_WIN32)
namespace detail {
// Defined by the table the build generates: one entry per resource file, each defined in its own
// generated source, so that the whole table is constant data initialised before any code runs.
extern const EmbeddedResource* const kResourceTable[];
extern const std::size_t kResourceTableSize;
} // namespace detail
#endif

} // namespace os
