#include "platform/os/PathText.h"

#include <cstring>

namespace os {

bool copyText(const char* text, std::size_t length, char* out, std::size_t size) noexcept {
    if (length >= size) return false;
    std::memcpy(out, text, length);
    out[length] = 0;
    return true;
}

bool bankFolderFromValue(const char* pathValue, char* out, std::size_t size,
                         Status& status) noexcept {
    if (!pathValue) return false;
    std::size_t length = std::strlen(pathValue);
    auto isTrailingBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (length > 0 && isTrailingBlank(pathValue[length - 1])) --length;
    if (length == 0) return false;
    status = copyText(pathValue, length, out, size) ? Status::ok : Status::pathTooLong;
    return true;
}

unsigned long temporaryOwner(const char* entry, const char* name) noexcept {
    if (!entry || !name) return 0;
    const std::size_t nameLength = std::strlen(name);
    if (entry[0] != '.' || std::strncmp(entry + 1, name, nameLength) != 0 ||
        entry[1 + nameLength] != '.')
        return 0;
    const char* p = entry + 2 + nameLength;
    const char* digits = p;
    unsigned long pid = 0;
    while (*p >= '0' && *p <= '9' && p - digits < 9)
        pid = pid * 10 + static_cast<unsigned long>(*p++ - '0');
    if (p == digits || *p++ != '.') return 0;
    const char* serial = p;
    while (*p >= '0' && *p <= '9') ++p;
    if (p == serial || std::strcmp(p, ".tmp") != 0) return 0;
    return pid;
}

} // namespace os
