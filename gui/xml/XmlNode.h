#pragma once

#include <cstddef>

// One element of a parsed layout. Names, attribute names and most attribute values point into
// the document's own copy of the text; strings the parser had to allocate are flagged as owned
// and freed with the tree (XmlParser::freeTree).
//
// `attributes` holds name, value, name, value, ... in document order, then a null entry, then
// one pointer to the ownership flags (one byte per attribute, non-zero when the value was
// allocated). An element without attributes shares one constant empty list.
//
// Threads: built on the editor's (UI) thread by XmlParser; read-only afterwards.
struct XmlNode {
    char* name = nullptr;
    char** attributes = nullptr;
    char* text = nullptr;
    std::size_t offset = 0;
    XmlNode* nextInOrder = nullptr;
    XmlNode* firstChild = nullptr;
    XmlNode* parent = nullptr;
    bool textOwned = false;

    // Bookkeeping of the parser: children are appended in document order, and joined text
    // grows geometrically instead of by one copy per piece.
    XmlNode* lastChild = nullptr;
    std::size_t textLength = 0;
    std::size_t textCapacity = 0;

    XmlNode();

    int attributeCount() const;
    const char* attributeName(int index) const;
    const char* attributeValue(int index) const;
    bool valueOwned(int index) const;

    // The list every element without attributes points to; never written.
    static char** emptyAttributes();
    // The "" that text and values start as; never written.
    static char* emptyText();
};
