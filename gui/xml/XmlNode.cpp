#include "gui/xml/XmlNode.h"

namespace {

char gNoFlags[1] = {0};
char* gEmptyAttributes[2] = {nullptr, gNoFlags};
char gEmptyText[1] = {0};

} // namespace

XmlNode::XmlNode() : attributes(gEmptyAttributes), text(gEmptyText) {}

char** XmlNode::emptyAttributes() {
    return gEmptyAttributes;
}

char* XmlNode::emptyText() {
    return gEmptyText;
}

int XmlNode::attributeCount() const {
    int count = 0;
    if (attributes)
        while (attributes[2 * count]) ++count;
    return count;
}

const char* XmlNode::attributeName(int index) const {
    if (index < 0 || index >= attributeCount()) return nullptr;
    return attributes[2 * index];
}

const char* XmlNode::attributeValue(int index) const {
    if (index < 0 || index >= attributeCount()) return nullptr;
    return attributes[2 * index + 1];
}

bool XmlNode::valueOwned(int index) const {
    const int count = attributeCount();
    if (index < 0 || index >= count) return false;
    return attributes[2 * count + 1][index] != 0;
}
