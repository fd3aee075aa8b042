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

} // namespace os
