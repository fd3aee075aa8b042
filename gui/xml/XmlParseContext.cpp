#include "gui/xml/XmlParseContext.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

XmlParseContext::XmlParseContext(XmlDocument& document, const char* pristine)
    : document_(document), pristine_(pristine) {}

void XmlParseContext::setWorkArea(char* start, std::size_t length) {
    document_.workStart = start;
    document_.workEnd = start + length;
    end_ = start + length - 1;
    endsWithGreater_ = *end_ == '>';
    *end_ = '\0';
}

bool XmlParseContext::closesAt(const char* p) const {
    return p < end_ ? *p == '>' : p == end_ && endsWithGreater_;
}

int XmlParseContext::lineOf(const char* at) const {
    if (!pristine_ || !document_.workStart || at <= document_.workStart) return 1;
    const std::size_t offset = static_cast<std::size_t>(
        std::min<const char*>(at, document_.workEnd) - document_.workStart);
    return 1 + static_cast<int>(std::count(pristine_, pristine_ + offset, '\n'));
}

bool XmlParseContext::fail(const char* at, const char* message, const char* arg,
                           std::size_t argLength, char quote) {
    std::string text = "[error near line " + std::to_string(lineOf(at)) + "]: ";
    for (const char* m = message; *m; ++m) {
        if (m[0] == '%' && m[1] == 's') {
            if (arg) text.append(arg, argLength);
            ++m;
        } else if (m[0] == '%' && m[1] == 'c') {
            text += quote;
            ++m;
        } else {
            text += *m;
        }
    }
    const std::size_t length = std::min(text.size(), XmlDocument::kErrorSize - 1);
    std::memcpy(document_.error, text.data(), length);
    document_.error[length] = '\0';
    return false;
}

bool XmlParseContext::decodeInto(const char* text, std::size_t length, XmlDecodeMode mode,
                                 const std::vector<XmlEntity>& entities, std::string& out) {
    if (decoder_.decode(text, length, mode, entities, out)) return true;
    const std::string reference =
        (mode == XmlDecodeMode::Parameter ? "%" : "&") + decoder_.failedEntity();
    return fail(text, "entity expansion too large %s", reference.data(), reference.size());
}

bool XmlParseContext::decodeString(char* text, std::size_t length, XmlDecodeMode mode,
                                   char*& result, bool& owned) {
    owned = false;
    result = text;
    // Most values of a layout need no decoding at all.
    bool plain = true;
    for (std::size_t i = 0; i < length && plain; ++i) {
        const char c = text[i];
        plain = c != '&' && c != '\r' && c != '%' &&
                (mode == XmlDecodeMode::Content || mode == XmlDecodeMode::Raw ||
                 static_cast<unsigned char>(c) > ' ');
    }
    if (plain) {
        text[length] = '\0';
        return true;
    }
    if (!decodeInto(text, length, mode, document_.entities, scratch_)) return false;
    if (scratch_.size() <= length) {
        std::memcpy(text, scratch_.data(), scratch_.size());
        text[scratch_.size()] = '\0';
        return true;
    }
    result = new char[scratch_.size() + 1];
    std::memcpy(result, scratch_.data(), scratch_.size() + 1);
    owned = true;
    return true;
}

void XmlParseContext::processingInstruction(const char* from, const char* to) {
    const char* targetEnd = from;
    while (targetEnd < to && !isXmlSpace(*targetEnd)) ++targetEnd;
    const char* instruction = targetEnd;
    while (instruction < to && isXmlSpace(*instruction)) ++instruction;
    const std::string target(from, targetEnd);
    if (target == "xml") {
        static const char kWord[] = "standalone";
        const char* word = std::search(instruction, to, kWord, kWord + sizeof kWord - 1);
        if (word == to) return;
        const char* p = word + sizeof kWord - 1;
        while (p < to && (isXmlSpace(*p) || *p == '=' || *p == '\'' || *p == '"')) ++p;
        if (to - p >= 3 && std::memcmp(p, "yes", 3) == 0) document_.standalone = true;
        return;
    }
    auto& targets = document_.instructions;
    auto entry = std::find_if(targets.begin(), targets.end(),
                              [&](const XmlInstructionTarget& t) { return t.target == target; });
    if (entry == targets.end()) entry = targets.insert(targets.end(), {target, {}});
    entry->instructions.push_back({std::string(instruction, to), document_.name ? '>' : '<'});
}
