#pragma once

#include "gui/xml/XmlDocument.h"
#include "gui/xml/XmlParser.h"

#include <memory>
#include <string>

// Test helpers: a parsed document that frees itself, and a one-line text of a tree, e.g.
// a[x=5 y=]"text"{b@1 c} for <a x="5" y>text<b/><c/></a> (offsets other than 0 after '@').
namespace xmltest {

struct FreeTree {
    void operator()(XmlDocument* document) const { XmlParser::freeTree(document); }
};
using Document = std::unique_ptr<XmlDocument, FreeTree>;

Document parse(const std::string& text);
std::string treeText(const XmlNode& node);

} // namespace xmltest
