#pragma once

#include "gui/xml/XmlNode.h"

#include <string>
#include <vector>

// A general entity (or, while an internal subset is read, a parameter entity). The name carries
// its trailing ';', which is what a reference must match.
struct XmlEntity {
    std::string name;
    std::string replacement;
};

// One attribute declared by <!ATTLIST: its default (if any) and whether its type is CDATA.
struct XmlAttributeDefault {
    std::string name;
    std::string value;
    bool hasValue = false;
    bool isCdata = true;
};

struct XmlElementDefaults {
    std::string element;
    std::vector<XmlAttributeDefault> attributes;
};

// A processing instruction; position is '<' when it came before the root element's start tag,
// '>' after it.
struct XmlInstruction {
    std::string text;
    char position = '<';
};

struct XmlInstructionTarget {
    std::string target;
    std::vector<XmlInstruction> instructions;
};

// A parsed layout: the root node (the first element; its name stays null until a start tag was
// read) extended with the document's own data. Made by XmlParser::parse, freed by
// XmlParser::freeTree; the parser works on its own copy of the caller's text, so the caller's
// text may go as soon as parse returns.
//
// Threads: one document is built and read on one thread (the editor's UI thread).
struct XmlDocument : XmlNode {
    static constexpr std::size_t kErrorSize = 128;

    XmlNode* current = nullptr;
    char* workStart = nullptr;
    char* workEnd = nullptr;
    char* utf8Copy = nullptr; // the UTF-8 form of a UTF-16 text
    char* textCopy = nullptr; // the parser's copy of a UTF-8 or ASCII text
    std::vector<XmlEntity> entities;
    std::vector<XmlElementDefaults> attributeDefaults;
    std::vector<XmlInstructionTarget> instructions;
    bool standalone = false;
    char error[kErrorSize] = {};

    XmlDocument();

    bool failed() const { return error[0] != '\0'; }
    const XmlElementDefaults* findDefaults(const char* element) const;
};
