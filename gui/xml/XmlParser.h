#pragma once

#include "gui/xml/XmlDocument.h"
#include "gui/xml/XmlParseContext.h"

#include <cstddef>
#include <vector>

// Turns the text of an editor layout into a tree of XmlNode elements. Forgiving: besides
// well-formed XML (UTF-8, or UTF-16 with a byte-order mark; an internal DTD with entity and
// attribute-list declarations) it reads the relaxed attributes the layouts are written in
// (x=0 width=760: each unquoted value becomes an attribute named by the value, with an empty
// value). On the first error it stops, keeps a one-line message in the document's `error` and
// returns the tree built so far. Nothing is thrown; no input makes it crash.
//
// The parser works on its own copy of the text: the caller's text is never written and may go
// once parse returns.
//
// Threads: any one thread per parse (the editor's UI thread in this system); a document is
// used by one thread.
class XmlParser {
public:
    // Parses the first length bytes of text (no NUL needed). Always returns a document.
    static XmlDocument* parse(const char* text, std::size_t length);
    // Frees the document, its nodes and everything the parser allocated. Null is ignored.
    static void freeTree(XmlDocument* document);
    static void setTextOwned(XmlNode& node, bool owned) { node.textOwned = owned; }

private:
    struct Attribute {
        char* name;
        char* value;
        bool owned;
    };

    XmlParser(XmlDocument& document, const char* pristine) : context_(document, pristine) {}

    bool run();
    // Each reads the construct whose '<' is at s and sets s past the character that ends it.
    bool startTag(char*& s);
    bool attribute(char*& p, const char* element);
    bool endTag(char*& s);
    bool comment(char*& s);
    bool cdataSection(char*& s);
    bool processingInstruction(char*& s);
    bool doctype(char*& s);
    bool characterContent(char* from, char* to, XmlDecodeMode mode);

    void openElement(char* name);
    void appendText(XmlNode& node, char* text, bool owned);
    void discardAttributes();
    char* next(char* terminator);

    static void convertUtf16(const char* text, std::size_t length, bool bigEndian,
                             std::string& out);
    static void freeNode(XmlNode& node);

    XmlParseContext context_;
    std::vector<Attribute> attributes_;
};
