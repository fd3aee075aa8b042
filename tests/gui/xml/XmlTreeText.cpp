#include "tests/gui/xml/XmlTreeText.h"

namespace xmltest {

Document parse(const std::string& text) {
    return Document(XmlParser::parse(text.data(), text.size()));
}

std::string treeText(const XmlNode& node) {
    std::string out = node.name ? node.name : "(none)";
    const int count = node.attributeCount();
    for (int i = 0; i < count; ++i) {
        out += i == 0 ? "[" : " ";
        out += node.attributeName(i);
        out += '=';
        out += node.attributeValue(i);
    }
    if (count) out += ']';
    if (node.text[0]) out += '"' + std::string(node.text) + '"';
    if (node.offset) out += '@' + std::to_string(node.offset);
    for (const XmlNode* child = node.firstChild; child; child = child->nextInOrder)
        out += (child == node.firstChild ? "{" : " ") + treeText(*child);
    if (node.firstChild) out += '}';
    return out;
}

} // namespace xmltest
