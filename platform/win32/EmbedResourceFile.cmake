# Run as a script at build time by solvanta_embed_resource_script: writes OUTPUT, one resource
# statement for windres that holds the bytes of INPUT as the resource NAME (or NUMBER when it is
# not -1) of type TYPE.
foreach(var INPUT OUTPUT NAME NUMBER TYPE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "EmbedResourceFile.cmake needs -D${var}=...")
  endif()
endforeach()

file(READ "${INPUT}" hex HEX)
# Every byte as a \x escape, so no character of the file can end or bend the string; a \x is
# always followed by a backslash or a quote, which keeps its two digits apart from the next.
# Thirty-two bytes a string keeps the lines short.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" bytes "${hex}")
string(REPEAT "\\\\x.." 32 line_pattern)
string(REGEX REPLACE "(${line_pattern})" "    \"\\1\",\n" bytes "${bytes}")
string(REGEX REPLACE "([^\n]+)$" "    \"\\1\",\n" bytes "${bytes}")
if(NUMBER STREQUAL "-1")
  set(id "\"${NAME}\"")
else()
  set(id "${NUMBER}")
endif()

# One NUL after the bytes: a text resource is a C string as it lies in the module.
file(WRITE "${OUTPUT}.part"
"// Generated at build time from ${INPUT}; edit that file instead.
${id} ${TYPE}
BEGIN
${bytes}    \"\\x00\"
END
")
# Renamed into place so that an interrupted build never leaves half a statement behind.
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
