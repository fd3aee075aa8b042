#include "gui/xml/XmlParser.h"

#include "gui/xml/XmlDtdReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

bool startsTag(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool startsWith(const char* p, const char* word) {
    return std::strncmp(p, word, std::strlen(word)) == 0;
}

// Bytes that end an attribute name: NUL (the end of the text), tab, LF, CR, space, '=', '/', '>'.
struct NameStops {
    bool stops[256] = {};
    constexpr NameStops() {
        for (const char c : {'\0', '\t', '\n', '\r', ' ', '=', '/', '>'})
            stops[static_cast<unsigned char>(c)] = true;
    }
};
constexpr NameStops kNameStops;

char* find(char* p, const char* end, char c) {
    return p < end ? static_cast<char*>(std::memchr(p, c, static_cast<std::size_t>(end - p)))
                   : nullptr;
}

char* findPair(char* p, const char* end, const char* pair) {
    for (; (p = find(p, end, pair[0])) != nullptr; ++p)
        if (p + 1 < end && p[1] == pair[1]) return p;
    return nullptr;
}

} // namespace

XmlDocument* XmlParser::parse(const char* text, std::size_t length) {
    auto* document = new XmlDocument();
    if (!text || length == 0) {
        XmlParseContext(*document, nullptr).fail(nullptr, "root tag missing");
        return document;
    }
    const auto first = static_cast<unsigned char>(text[0]);
    std::string converted;
    const char* pristine = text;
    std::size_t workLength = length;
    char* work = nullptr;
    if (first == 0xFE || first == 0xFF) {
        convertUtf16(text, length, first == 0xFE, converted);
        if (converted.empty()) {
            XmlParseContext(*document, nullptr).fail(nullptr, "root tag missing");
            return document;
        }
        pristine = converted.data();
        workLength = converted.size();
        work = document->utf8Copy = new char[workLength + 1];
    } else {
        work = document->textCopy = new char[workLength + 1];
    }
    std::memcpy(work, pristine, workLength);
    work[workLength] = '\0';
    XmlParser parser(*document, pristine);
    parser.context_.setWorkArea(work, workLength);
    parser.run();
    return document;
}

void XmlParser::convertUtf16(const char* text, std::size_t length, bool bigEndian,
                             std::string& out) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    auto unitAt = [&](std::size_t i) -> std::uint32_t {
        return bigEndian ? (std::uint32_t{bytes[i]} << 8) | bytes[i + 1]
                         : (std::uint32_t{bytes[i + 1]} << 8) | bytes[i];
    };
    out.reserve(length);
    for (std::size_t i = 2; i + 1 < length; i += 2) {
        std::uint32_t unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDFFF && i + 3 < length) {
            unit = (((unit & 0x3FF) << 10) | (unitAt(i + 2) & 0x3FF)) + 0x10000;
            i += 2;
        }
        XmlDecoder::appendUtf8(unit, out);
    }
}

char* XmlParser::next(char* terminator) {
    char* end = context_.end();
    if (terminator >= end) return end;
    *terminator = '\0';
    return terminator + 1;
}

bool XmlParser::run() {
    XmlDocument& document = context_.document();
    char* const end = context_.end();
    char* s = find(document.workStart, end, '<');
    if (!s) return context_.fail(document.workStart, "root tag missing");
    for (;;) {
        // s is at a '<' (possibly already overwritten by the NUL that ended the text before it)
        const char c = s[1];
        bool ok;
        if (startsTag(c))
            ok = startTag(s);
        else if (c == '/')
            ok = endTag(s);
        else if (startsWith(s + 1, "!--"))
            ok = comment(s);
        else if (startsWith(s + 1, "![CDATA["))
            ok = cdataSection(s);
        else if (startsWith(s + 1, "!DOCTYPE"))
            ok = doctype(s);
        else if (c == '?')
            ok = processingInstruction(s);
        else
            ok = context_.fail(s, "unexpected <");
        if (!ok) return false;
        if (s >= end) break;
        if (*s != '<') {
            char* lt = find(s, end, '<');
            if (!lt) break; // text running to the end is dropped
            *lt = '\0';
            if (!characterContent(s, lt, XmlDecodeMode::Content)) return false;
            s = lt;
        }
    }
    if (!document.current) return true;
    if (!document.name) return context_.fail(end, "root tag missing");
    const char* open = document.current->name;
    return context_.fail(end, "unclosed tag <%s>", open, std::strlen(open));
}

bool XmlParser::startTag(char*& s) {
    XmlDocument& document = context_.document();
    char* const end = context_.end();
    if (!document.current) return context_.fail(s, "markup outside of root element");
    char* name = s + 1;
    char* p = name;
    while (p < end && *p && !isXmlSpace(*p) && *p != '/' && *p != '>') ++p;
    while (p < end && isXmlSpace(*p)) *p++ = '\0';
    attributes_.clear();
    while (p < end && *p && *p != '/' && *p != '>')
        if (!attribute(p, name)) {
            discardAttributes();
            return false;
        }
    if (p < end && *p == '/') {
        *p++ = '\0';
        if (!context_.closesAt(p)) {
            discardAttributes();
            return context_.fail(p, "missing >");
        }
        openElement(name);
        document.current = document.current->parent;
    } else if (context_.closesAt(p)) {
        openElement(name);
    } else {
        discardAttributes();
        return context_.fail(p, "missing >");
    }
    s = next(p);
    return true;
}

// One attribute at p: its name, and its value when a quote follows the '=' or whitespace.
bool XmlParser::attribute(char*& p, const char* element) {
    char* const end = context_.end();
    Attribute current{p, XmlNode::emptyText(), false};
    // The work area ends in NUL, which stops the scan.
    while (!kNameStops.stops[static_cast<unsigned char>(*p)]) ++p;
    if (p < end && (*p == '=' || isXmlSpace(*p))) {
        *p++ = '\0';
        while (p < end && (isXmlSpace(*p) || *p == '=')) ++p;
        if (p < end && (*p == '"' || *p == '\'')) {
            const char quote = *p;
            char* value = p + 1;
            char* close = find(value, end, quote);
            if (!close) return context_.fail(p, "missing %c", nullptr, 0, quote);
            *close = '\0';
            XmlDecodeMode mode = XmlDecodeMode::CdataAttribute;
            if (const XmlElementDefaults* defaults = context_.document().findDefaults(element))
                for (const XmlAttributeDefault& declared : defaults->attributes)
                    if (declared.name == current.name) {
                        if (!declared.isCdata) mode = XmlDecodeMode::NonCdataAttribute;
                        break;
                    }
            if (!context_.decodeString(value, static_cast<std::size_t>(close - value), mode,
                                       current.value, current.owned))
                return false;
            p = close + 1;
        }
    }
    attributes_.push_back(current);
    while (p < end && isXmlSpace(*p)) ++p;
    return true;
}

void XmlParser::discardAttributes() {
    for (const Attribute& a : attributes_)
        if (a.owned) delete[] a.value;
    attributes_.clear();
}

void XmlParser::openElement(char* name) {
    XmlDocument& document = context_.document();
    char** list = XmlNode::emptyAttributes();
    if (!attributes_.empty()) {
        const std::size_t count = attributes_.size();
        // One block: the pointers, then the flags they end with.
        const std::size_t flagSlots = (count + sizeof(char*)) / sizeof(char*);
        list = new char*[2 * count + 2 + flagSlots];
        char* flags = reinterpret_cast<char*>(list + 2 * count + 2);
        for (std::size_t i = 0; i < count; ++i) {
            list[2 * i] = attributes_[i].name;
            list[2 * i + 1] = attributes_[i].value;
            flags[i] = attributes_[i].owned ? 1 : 0;
        }
        flags[count] = '\0';
        list[2 * count] = nullptr;
        list[2 * count + 1] = flags;
        attributes_.clear();
    }
    if (!document.name) {
        document.name = name;
        document.attributes = list;
        return;
    }
    XmlNode* parent = document.current;
    auto* node = new XmlNode();
    node->name = name;
    node->attributes = list;
    node->offset = parent->textLength;
    node->parent = parent;
    // Offsets never decrease while a document is read, so the new child is the last one.
    if (parent->lastChild)
        parent->lastChild->nextInOrder = node;
    else
        parent->firstChild = node;
    parent->lastChild = node;
    document.current = node;
}

bool XmlParser::endTag(char*& s) {
    XmlDocument& document = context_.document();
    char* const end = context_.end();
    char* name = s + 2;
    char* p = name;
    while (p < end && *p && !isXmlSpace(*p) && *p != '>') ++p;
    if (p >= end && !context_.closesAt(p)) return context_.fail(p, "missing >");
    const auto length = static_cast<std::size_t>(p - name);
    const XmlNode* open = document.current;
    if (!open || !open->name || std::strlen(open->name) != length ||
        std::memcmp(open->name, name, length) != 0)
        return context_.fail(s, "unexpected closing tag </%s>", name, length);
    document.current = open->parent;
    while (p < end && isXmlSpace(*p)) ++p;
    s = next(p);
    return true;
}

bool XmlParser::comment(char*& s) {
    char* close = findPair(s + 4, context_.end(), "--");
    if (!close || !context_.closesAt(close + 2)) return context_.fail(s, "unclosed <!--");
    s = next(close + 2);
    return true;
}

bool XmlParser::cdataSection(char*& s) {
    char* const end = context_.end();
    char* close = findPair(s + 9, end, "]]");
    while (close && !context_.closesAt(close + 2)) close = findPair(close + 1, end, "]]");
    if (!close) return context_.fail(s, "unclosed <![CDATA[");
    if (!characterContent(s + 9, close, XmlDecodeMode::Raw)) return false;
    s = next(close + 2);
    return true;
}

bool XmlParser::processingInstruction(char*& s) {
    char* const end = context_.end();
    char* close = find(s + 2, end, '?');
    while (close && !context_.closesAt(close + 1)) close = find(close + 1, end, '?');
    if (!close) return context_.fail(s, "unclosed <?");
    *close = '\0';
    context_.processingInstruction(s + 2, close);
    s = next(close + 1);
    return true;
}

bool XmlParser::doctype(char*& s) {
    char* const end = context_.end();
    char* subset = nullptr;
    char* subsetEnd = nullptr;
    char* p = s + 9;
    for (; p < end; ++p) {
        if (!subset) {
            if (*p == '>') break;
            if (*p == '[') subset = p + 1;
        } else if (*p == ']') {
            char* after = p + 1;
            while (after < end && isXmlSpace(*after)) ++after;
            if (context_.closesAt(after)) {
                subsetEnd = p;
                p = after;
                break;
            }
        }
    }
    if (subset && !subsetEnd) return context_.fail(s, "unclosed <!DOCTYPE");
    if (!subset && !context_.closesAt(p)) return context_.fail(s, "unclosed <!DOCTYPE");
    if (subset) {
        *subsetEnd = '\0';
        if (!XmlDtdReader(context_).read(subset, subsetEnd)) return false;
    }
    s = next(p);
    return true;
}

bool XmlParser::characterContent(char* from, char* to, XmlDecodeMode mode) {
    XmlNode* node = context_.document().current;
    if (!node || !node->name) return true; // outside the root element: dropped
    char* text = nullptr;
    bool owned = false;
    if (!context_.decodeString(from, static_cast<std::size_t>(to - from), mode, text, owned))
        return false;
    appendText(*node, text, owned);
    return true;
}

void XmlParser::appendText(XmlNode& node, char* text, bool owned) {
    const std::size_t length = std::strlen(text);
    if (node.textLength == 0 && !node.textOwned) {
        node.text = text;
        node.textLength = length;
        node.textCapacity = owned ? length + 1 : 0;
        setTextOwned(node, owned);
        return;
    }
    const std::size_t needed = node.textLength + length + 1;
    if (!node.textOwned || node.textCapacity < needed) {
        const std::size_t capacity = std::max({needed, 2 * node.textCapacity, std::size_t{32}});
        char* grown = new char[capacity];
        std::memcpy(grown, node.text, node.textLength);
        if (node.textOwned) delete[] node.text;
        node.text = grown;
        node.textCapacity = capacity;
        setTextOwned(node, true);
    }
    std::memcpy(node.text + node.textLength, text, length + 1);
    node.textLength += length;
    if (owned) delete[] text;
}

void XmlParser::freeNode(XmlNode& node) {
    if (node.attributes && node.attributes != XmlNode::emptyAttributes()) {
        const int count = node.attributeCount();
        char* flags = node.attributes[2 * count + 1];
        for (int i = 0; i < count; ++i)
            if (flags[i]) delete[] node.attributes[2 * i + 1];
        delete[] node.attributes; // the flags share its block
    }
    if (node.textOwned) delete[] node.text;
}

void XmlParser::freeTree(XmlDocument* document) {
    if (!document) return;
    // Iterative, so that a deeply nested text cannot exhaust the stack.
    std::vector<XmlNode*> pending;
    if (document->firstChild) pending.push_back(document->firstChild);
    while (!pending.empty()) {
        XmlNode* node = pending.back();
        pending.pop_back();
        if (node->nextInOrder) pending.push_back(node->nextInOrder);
        if (node->firstChild) pending.push_back(node->firstChild);
        freeNode(*node);
        delete node;
    }
    freeNode(*document);
    delete[] document->utf8Copy;
    delete[] document->textCopy;
    delete document;
}
