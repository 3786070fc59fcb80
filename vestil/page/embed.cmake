# Turns the page's script and style into C++ strings, at build time, so both stay
# ordinary source files that can be read and linted on their own.
#   cmake -DSCRIPT=page.js -DSTYLE=page.css -DOUT=pagesource.cpp -P embed.cmake
file(READ "${SCRIPT}" script)
file(READ "${STYLE}" style)
set(delimiter "kitpage")
foreach(text script style)
    string(FIND "${${text}}" ")${delimiter}\"" found)
    if(NOT found EQUAL -1)
        message(FATAL_ERROR "${text} holds the raw string's end \")${delimiter}\"")
    endif()
endforeach()
set(text "// Made from page.js and page.css by embed.cmake; edit those.
#include \"pagesource.h\"

namespace kit::vestil {

const char* const pagescript = R\"${delimiter}(${script})${delimiter}\";
const char* const pagestyle = R\"${delimiter}(${style})${delimiter}\";

} // namespace kit::vestil
")
file(WRITE "${OUT}" "${text}")
