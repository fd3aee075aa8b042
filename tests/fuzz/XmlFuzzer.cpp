// Feeds any bytes to the layout parser. Besides what the sanitizers catch (crash, out-of-bounds
// access, undefined behaviour, leak), it checks that the caller's bytes are left as they were,
// that the error text is terminated inside its buffer, that a parse without error closed its
// root element, and that the tree is consistent: every element named, linked to its parent,
// its text as long as recorded, its offset within the parent's text and not before its elder
// sibling's, its attribute list ending in the null entry and the ownership flags.

#include "gui/xml/XmlParser.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "xml fuzzer: %s\n", what);
    std::abort();
}

void checkNode(const XmlNode& node) {
    if (!node.text) fail("null text");
    if (std::strlen(node.text) != node.textLength) fail("text length differs from its record");
    if (!node.attributes) fail("null attribute list");
    const int count = node.attributeCount();
    for (int i = 0; i < count; ++i)
        if (!node.attributes[2 * i + 1]) fail("null attribute value");
    const char* flags = node.attributes[2 * count + 1];
    if (!flags) fail("no ownership flags");
    for (int i = 0; i < count; ++i)
        if (flags[i] != 0 && flags[i] != 1) fail("ownership flag neither 0 nor 1");
    std::size_t lastOffset = 0;
    for (const XmlNode* child = node.firstChild; child; child = child->nextInOrder) {
        if (!child->name) fail("unnamed element");
        if (child->parent != &node) fail("child with another parent");
        if (child->offset > node.textLength) fail("offset past the parent's text");
        if (child->offset < lastOffset) fail("offsets out of document order");
        lastOffset = child->offset;
        if (!child->nextInOrder && node.lastChild != child) fail("last child not recorded");
    }
}

void checkTree(const XmlDocument& document) {
    std::vector<const XmlNode*> pending{&document};
    while (!pending.empty()) {
        const XmlNode* node = pending.back();
        pending.pop_back();
        checkNode(*node);
        for (const XmlNode* child = node->firstChild; child; child = child->nextInOrder)
            pending.push_back(child);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    const std::vector<char> original(data, data + size);
    std::vector<char> text = original;
    XmlDocument* document = XmlParser::parse(text.empty() ? nullptr : text.data(), text.size());
    if (!document) fail("no document");
    if (text != original) fail("the caller's text was written");
    if (std::memchr(document->error, 0, XmlDocument::kErrorSize) == nullptr)
        fail("error text not terminated");
    if (!document->failed() && (document->current || !document->name))
        fail("a parse without error left an element open");
    if (document->parent || document->nextInOrder) fail("the root has a parent or a sibling");
    checkTree(*document);
    XmlParser::freeTree(document);
    return 0;
}
