#pragma once

#include "gui/xml/XmlParseContext.h"

#include <string>
#include <vector>

// Reads the internal subset of a document type declaration: general and parameter entities,
// attribute-list declarations (their defaults and whether each attribute is CDATA), comments
// and processing instructions. External subsets and external entities are never fetched.
//
// An entity whose value refers back to itself is refused; the test walks each entity at most
// once, so chains of entities cost linear time.
//
// Threads: the parsing thread, inside one parse.
class XmlDtdReader {
public:
    explicit XmlDtdReader(XmlParseContext& context) : context_(context) {}

    // Reads [begin, end) (NUL at end). True when no error was recorded.
    bool read(char* begin, char* end);

private:
    // Each returns where scanning goes on, or null when the reader stops.
    const char* entityDeclaration(const char* p);
    const char* attributeListDeclaration(const char* p);
    bool attributeDefinition(const char*& p, XmlElementDefaults*& entry,
                             const std::string& element);

    static bool refersBack(const std::string& name, const std::string& value,
                           const std::vector<XmlEntity>& list, char referenceStart);

    XmlParseContext& context_;
    std::vector<XmlEntity> parameterEntities_;
    const char* end_ = nullptr;
    std::string value_;
};
