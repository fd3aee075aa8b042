/*
 * Reads the internal subset of a document type declaration in one forward pass, storing entities
 * and attribute defaults in the document. read() finds each declaration and hands it to a helper,
 * which returns where to go on, or null to stop. Errors are reported through the context, and
 * success is judged by the document's error text rather than by the returned position. Order
 * matters: values are decoded with the entities declared so far.
 */
#include "gui/xml/XmlDtdReader.h"

#include <algorithm>
#include <cstring>

namespace {

bool startsWith(const char* p, const char* end, const char* word) {
    const std::size_t length = std::strlen(word);
    return static_cast<std::size_t>(end - p) >= length && std::memcmp(p, word, length) == 0;
}

const char* skipSpace(const char* p, const char* end) {
    while (p < end && isXmlSpace(*p)) ++p;
    return p;
}

const char* skipToSpace(const char* p, const char* end) {
    while (p < end && !isXmlSpace(*p)) ++p;
    return p;
}

// Past the next occurrence of word, or end.
const char* skipPast(const char* p, const char* end, const char* word) {
    // Without a match std::search returns end, which must not be advanced by the word's length.
    const char* found = std::search(p, end, word, word + std::strlen(word));
    return found == end ? end : found + std::strlen(word);
}

} // namespace

bool XmlDtdReader::read(char* begin, char* end) {
    end_ = end;
    XmlDocument& document = context_.document();
    const char* p = begin;
    while (p && p < end_) {
        while (p < end_ && *p != '<' && *p != '%') ++p;
        if (p >= end_) break;
        if (startsWith(p, end_, "<!ENTITY")) {
            p = entityDeclaration(p + 8);
        } else if (startsWith(p, end_, "<!ATTLIST")) {
            p = attributeListDeclaration(p + 9);
        } else if (startsWith(p, end_, "<!--")) {
            // Comments are skipped as a whole, so a '>' or a declaration inside one has no effect;
            // the general '<' case below would stop at the first '>'.
            p = skipPast(p + 4, end_, "-->");
        } else if (startsWith(p, end_, "<?")) {
            static const char kClose[] = "?>";
            const char* close = std::search(p + 2, end_, kClose, kClose + 2);
            // The text passed on excludes "<?" and "?>". An unclosed instruction is dropped and
            // ends the reading.
            if (close != end_) context_.processingInstruction(p + 2, close);
            p = close == end_ ? end_ : close + 2;
        } else if (*p == '<') {
            p = skipPast(p + 1, end_, ">");
        } else if (document.standalone) {
            ++p; // a parameter-entity reference in a standalone document is ignored
        } else {
            break; // in any other document it may declare anything: the rest is not read
        }
    }
    return !document.failed();
}

const char* XmlDtdReader::entityDeclaration(const char* p) {
    XmlDocument& document = context_.document();
    p = skipSpace(p, end_);
    const bool parameter = p < end_ && *p == '%';
    if (parameter) p = skipSpace(p + 1, end_);
    const char* nameEnd = skipToSpace(p, end_);
    if (nameEnd == p) return nullptr;
    // The added ';' makes a lookup match complete references only: "a;" does not match "&ab;".
    const std::string name = std::string(p, nameEnd) + ";";
    p = skipSpace(nameEnd, end_);
    // A declaration without a quoted value is skipped and not stored, so references to it find no
    // entry.
    if (p >= end_ || (*p != '"' && *p != '\'')) return skipPast(p, end_, ">"); // external
    const char quote = *p;
    const char* value = p + 1;
    const char* close = std::find(value, end_, quote);
    if (close == end_) {
        context_.fail(p, "missing %c", nullptr, 0, quote);
        return nullptr;
    }
    std::vector<XmlEntity>& list = parameter ? parameterEntities_ : document.entities;
    // Character and parameter references are resolved now, while general '&' references stay in
    // the value and expand when the entity is used.
    if (!context_.decodeInto(value, static_cast<std::size_t>(close - value),
                             XmlDecodeMode::Parameter, parameterEntities_, value_))
        return nullptr;
    // Checked before the entity joins the list. With a = "&b;" stored, declaring b = "&a;" leads
    // from b's value to a's replacement, which names b, so the declaration fails.
    if (refersBack(name, value_, list, parameter ? '%' : '&')) {
        context_.fail(p, "circular entity declaration &%s", name.data(), name.size());
        return nullptr;
    }
    // A repeated name is appended as well, but lookups return the first entry, so the earlier
    // declaration stays in force.
    list.push_back({name, value_});
    // The closing '>' is left for read(), whose search for the next '<' or '%' passes over it.
    return close + 1;
}

bool XmlDtdReader::refersBack(const std::string& name, const std::string& value,
                              const std::vector<XmlEntity>& list, char referenceStart) {
    // Each stored entity is followed at most once, which bounds the work when many values name the
    // same entity. The pending pointers stay valid because the list does not change during the
    // search.
    std::vector<bool> visited(list.size(), false);
    std::vector<const std::string*> pending{&value};
    while (!pending.empty()) {
        const std::string& text = *pending.back();
        pending.pop_back();
        const char* end = text.data() + text.size();
        for (const char* p = text.data(); p < end; ++p) {
            if (*p != referenceStart) continue;
            if (startsWith(p + 1, end, name.c_str())) return true;
            const XmlEntity* known = XmlDecoder::findEntity(list, p + 1, end);
            if (!known) continue;
            const auto index = static_cast<std::size_t>(known - list.data());
            if (visited[index]) continue;
            visited[index] = true;
            pending.push_back(&known->replacement);
        }
    }
    return false;
}

const char* XmlDtdReader::attributeListDeclaration(const char* p) {
    p = skipSpace(p, end_);
    if (p >= end_) {
        context_.fail(p, "unclosed <!ATTLIST");
        return end_;
    }
    const char* nameEnd = p;
    while (nameEnd < end_ && !isXmlSpace(*nameEnd) && *nameEnd != '>') ++nameEnd;
    const std::string element(p, nameEnd);
    p = nameEnd;
    if (p < end_ && *p == '>') return p + 1;
    // Stays null until an attribute worth keeping turns up, so a list with nothing to remember
    // adds no record for its element.
    XmlElementDefaults* entry = nullptr;
    for (;;) {
        p = skipSpace(p, end_);
        if (p >= end_ || *p == '>') return p;
        if (!attributeDefinition(p, entry, element)) return p;
    }
}

// One "name type default" of an attribute list; false when the declaration ends (p then says
// where the reader goes on, or is null when it stops).
bool XmlDtdReader::attributeDefinition(const char*& p, XmlElementDefaults*& entry,
                                       const std::string& element) {
    const char* nameEnd = skipToSpace(p, end_);
    if (nameEnd >= end_) {
        context_.fail(p, "malformed <!ATTLIST");
        p = end_;
        return false;
    }
    XmlAttributeDefault record;
    record.name.assign(p, nameEnd);
    p = skipSpace(nameEnd, end_);
    record.isCdata = startsWith(p, end_, "CDATA");
    // The keyword is stepped over so that the parenthesised list after it is handled like an
    // enumeration.
    if (startsWith(p, end_, "NOTATION")) p = skipSpace(p + 8, end_);
    if (p < end_ && *p == '(') {
        // An enumeration may contain spaces, so it is skipped to its ')' rather than to the next
        // space.
        const char* close = std::find(p, end_, ')');
        if (close == end_) {
            context_.fail(p, "malformed <!ATTLIST");
            p = nullptr;
            return false;
        }
        p = close;
    } else {
        p = skipToSpace(p, end_);
    }
    while (p < end_ && (isXmlSpace(*p) || *p == ')')) ++p;
    if (startsWith(p, end_, "#FIXED")) p = skipSpace(p + 6, end_);
    if (p < end_ && *p == '#') {
        while (p < end_ && !isXmlSpace(*p) && *p != '>') ++p; // #REQUIRED, #IMPLIED
        // A CDATA attribute without a default behaves like an undeclared one. Other types are kept
        // even without a value, because isCdata records that their spaces are to be normalised.
        if (record.isCdata) return true;                      // nothing to remember
    } else if (p < end_ && (*p == '"' || *p == '\'')) {
        const char* value = p + 1;
        const char* close = std::find(value, end_, *p);
        if (close == end_) {
            context_.fail(p, "malformed <!ATTLIST");
            p = end_;
            return false;
        }
        // The default is normalised by its declared type: only non-CDATA values have their runs of
        // spaces collapsed.
        const XmlDecodeMode mode =
            record.isCdata ? XmlDecodeMode::CdataAttribute : XmlDecodeMode::NonCdataAttribute;
        if (!context_.decodeInto(value, static_cast<std::size_t>(close - value), mode,
                                 context_.document().entities, record.value)) {
            p = nullptr;
            return false;
        }
        record.hasValue = true;
        p = close + 1;
    } else {
        context_.fail(p, "malformed <!ATTLIST");
        return false;
    }
    // Looked up once per declaration; several lists for one element share a record. The pointer
    // stays valid because nothing else is inserted into attributeDefaults before the declaration
    // ends.
    if (!entry) {
        auto& lists = context_.document().attributeDefaults;
        auto found = std::find_if(lists.begin(), lists.end(), [&](const XmlElementDefaults& e) {
            return e.element == element;
        });
        if (found == lists.end()) found = lists.insert(lists.end(), {element, {}});
        entry = &*found;
    }
    entry->attributes.push_back(std::move(record));
    return true;
}
