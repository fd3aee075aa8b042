/*
 * Starts a document with the five predefined entities, their replacements written as character
 * references so that the decoder's second scan yields plain text, not markup.
 */
#include "gui/xml/XmlDocument.h"

XmlDocument::XmlDocument()
    : entities{{"lt;", "&#60;"},
               {"gt;", "&#62;"},
               {"quot;", "&#34;"},
               {"apos;", "&#39;"},
               {"amp;", "&#38;"}} {
    current = this;
}

const XmlElementDefaults* XmlDocument::findDefaults(const char* element) const {
    if (!element) return nullptr;
    for (const XmlElementDefaults& entry : attributeDefaults)
        if (entry.element == element) return &entry;
    return nullptr;
}
