# Writes the bytes of INPUT as a C++ array into OUTPUT (run with cmake -P).
file(READ ${INPUT} bytes HEX)
string(LENGTH "${bytes}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}
"// Generated at build time from ${INPUT}; do not edit.
#include <cstddef>

namespace gui {
extern const unsigned char defaultFontData[];
extern const std::size_t defaultFontSize;
const unsigned char defaultFontData[] = {
${bytes}
};
const std::size_t defaultFontSize = ${size};
} // namespace gui
")
