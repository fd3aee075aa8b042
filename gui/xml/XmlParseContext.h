#pragma once

#include "gui/xml/XmlDecoder.h"
#include "gui/xml/XmlDocument.h"

#include <cstddef>
#include <string>

// The state of one parse, shared by the tag scanner (XmlParser) and the internal-subset reader
// (XmlDtdReader): the work area with its remembered last byte, the decoder and its limits, and
// the error text.
//
// The work area is the document's own copy of the text; its last byte is remembered and
// replaced by NUL, and a NUL follows it, so every scan may look one byte past end().
//
// Threads: lives on the parsing thread for the length of one parse.
class XmlParseContext {
public:
    // pristine: the unmodified text of the work area (for line numbers); null when empty.
    XmlParseContext(XmlDocument& document, const char* pristine);

    XmlDocument& document() { return document_; }
    char* end() const { return end_; }

    // Sets up the work area [start, start + length), length > 0.
    void setWorkArea(char* start, std::size_t length);

    // A '>' at p, or the end of the text when its remembered last byte was '>'.
    bool closesAt(const char* p) const;

    // Records "[error near line N]: " and the template, its %s filled with [arg, arg +
    // argLength) (or its %c with quote). Always false, so that callers can return it.
    bool fail(const char* at, const char* message, const char* arg = nullptr,
              std::size_t argLength = 0, char quote = '\0');

    // Decodes [text, text + length) and NUL-terminates the result: in place when it fits (the
    // byte at text + length is then written), otherwise in a new buffer (owned = true, freed
    // with delete[]). False (and an error recorded) when an entity expansion passes a limit.
    bool decodeString(char* text, std::size_t length, XmlDecodeMode mode, char*& result,
                      bool& owned);
    // Decodes into a string (for the values of the internal subset).
    bool decodeInto(const char* text, std::size_t length, XmlDecodeMode mode,
                    const std::vector<XmlEntity>& entities, std::string& out);

    // The processing instruction between "<?" and "?>": [from, to), NUL at to.
    void processingInstruction(const char* from, const char* to);

private:
    int lineOf(const char* at) const;

    XmlDocument& document_;
    const char* pristine_;
    char* end_ = nullptr;
    bool endsWithGreater_ = false;
    XmlDecoder decoder_;
    std::string scratch_;
};

// Tab, CR, LF or space: the separators of tags.
inline bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
