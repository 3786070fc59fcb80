# Turns the page's script and style into C++ strings, and its WebAssembly module into
# bytes, at build time, so all stay ordinary files that can be read on their own.
#   cmake -DSCRIPT=page.js -DBOUNDARY=boundary.mjs -DSTYLE=page.css -DMODULE=page.wasm
#         -DOUT=pagesource.cpp -P embed.cmake
# An empty MODULE gives a module of no bytes: vestil then writes no page. The boundary's
# table goes into the script after its line 'use strict', as a constant of the script
# rather than a module's export.
file(READ "${SCRIPT}" script)
file(READ "${BOUNDARY}" boundary)
string(REPLACE "export const boundary" "const boundary" boundary "${boundary}")
set(strict "'use strict';\n")
string(FIND "${script}" "${strict}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${SCRIPT} has no line 'use strict';")
endif()
string(LENGTH "${strict}" length)
math(EXPR rest "${at} + ${length}")
string(SUBSTRING "${script}" 0 ${rest} head)
string(SUBSTRING "${script}" ${rest} -1 tail)
set(script "${head}${boundary}${tail}")
file(READ "${STYLE}" style)
set(delimiter "kitpage")
foreach(text script style)
    string(FIND "${${text}}" ")${delimiter}\"" found)
    if(NOT found EQUAL -1)
        message(FATAL_ERROR "${text} holds the raw string's end \")${delimiter}\"")
    endif()
endforeach()
set(bytes "0")
set(size 0)
if(MODULE)
    file(READ "${MODULE}" hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR size "${digits} / 2")
    # Sixteen bytes a line.
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
endif()
set(text "// Made from page.js, boundary.h, page.css and the module by embed.cmake; edit those.
#include \"pagesource.h\"

namespace kit::vestil {

const char* const pagescript = R\"${delimiter}(${script})${delimiter}\";
const char* const pagestyle = R\"${delimiter}(${style})${delimiter}\";
const unsigned char pagemodule[] = {
${bytes}};
const std::size_t pagemodulesize = ${size};

} // namespace kit::vestil
")
file(WRITE "${OUT}" "${text}")
