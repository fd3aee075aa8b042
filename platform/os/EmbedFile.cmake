# Run as a script at build time by solvanta_embed_resources: writes OUTPUT, a C++ source that
# defines the resource SYMBOL (NAME, NUMBER, TYPE) holding the bytes of INPUT.
foreach(var INPUT OUTPUT SYMBOL NAME NUMBER TYPE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "EmbedFile.cmake needs -D${var}=...")
  endif()
endforeach()

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
# Sixteen bytes a line keeps the source readable and the compiler's lines short.
string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line_pattern)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(${line_pattern})" "\\1\n    " bytes "${bytes}")

file(WRITE "${OUTPUT}.part"
"// Generated at build time from ${INPUT}; edit that file instead.
#include \"platform/os/EmbeddedResources.h\"

namespace os::detail {
namespace {
// One NUL after the bytes lets a text resource be read as a C string.
const unsigned char kBytes[] = {
    ${bytes}0x00};
} // namespace

extern const EmbeddedResource ${SYMBOL};
const EmbeddedResource ${SYMBOL} = {\"${NAME}\", ${NUMBER}, \"${TYPE}\", kBytes, ${size}};

} // namespace os::detail
")
# Renamed into place so that an interrupted build never leaves half a source behind.
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
