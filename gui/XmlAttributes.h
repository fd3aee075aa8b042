#pragma once

struct XmlNode;

// How a layout element's attributes are read. An attribute list is the parser's: name, value,
// name, value, ... ending in a null name. The parser turns an unquoted `name=value` into two
// attributes (name, "") and (value, ""); the lookup undoes that while it searches: a valueless
// attribute followed by another valueless one takes the second one's name as its value, and
// that second one is skipped, so a value that happens to spell an attribute name (`tag=x x=5`)
// is never taken for one. Names compare without regard to letter case.
//
// Numbers read in the C locale's way whatever the process locale: integers as "%d" (optional
// blanks and sign, then digits, stopping at the first other character), hex as "%x"; 0 when
// absent or not starting with a number.
//
// Threads: any; pure functions of their arguments.
class XmlAttributes {
public:
    // The value text of `name`, or null when absent (a null list or name finds nothing).
    static const char* find(char** attributes, const char* name);
    static const char* find(const XmlNode* node, const char* name);
    static int getInt(char** attributes, const char* name);
    static int getHex(char** attributes, const char* name);
    // Absent → false; "true" / "false" in any letter case; otherwise true when the integer
    // reading is non-zero (so text that is not a number is false).
    static bool getBool(char** attributes, const char* name);

    // The readers on their own (null reads 0, or false).
    static int parseInt(const char* text);
    static bool parseBool(const char* text);
    static int parseHex(const char* text);
    static bool equalsIgnoringCase(const char* a, const char* b);
};
