# The page's module: vestil's own rules (the fit, the lines, the marks, the axes, the
# caption, the controls, the editor and the B-splines) compiled to WebAssembly by clang
# with wasm-ld and the WebAssembly C++ library, so the page computes with the very code
# the pictures and the generators use.
# Without such a toolchain every program still builds; vestil then refuses to write a
# page. Sets KIT_PAGE_MODULE to the module's path, or to nothing.
set(KIT_WASM_CXX "" CACHE STRING "A clang++ that targets wasm32-wasi (found when empty)")
set(KIT_PAGE_MODULE "")
if(NOT KIT_WASM_CXX)
    find_program(KIT_WASM_CLANG NAMES clang++-14 clang++)
    if(KIT_WASM_CLANG)
        set(KIT_WASM_CXX ${KIT_WASM_CLANG})
    endif()
endif()

# Conversions of a number to a whole one saturate rather than trap, so that each is one
# instruction, not a guarded sequence: every browser since 2021 has them, and a quick
# frame rounds two a pixel (4% of the page's drag step, timed in Node).
set(wasmflags --target=wasm32-wasi -std=c++20 -O2 -DNDEBUG -fno-exceptions -mexec-model=reactor
              -mnontrapping-fptoint
              -Wall -Wextra -Werror -Wl,--strip-all)
if(KIT_WASM_CXX)
    # A module of one function with the C++ library shows whether the toolchain is whole.
    set(probe ${CMAKE_CURRENT_BINARY_DIR}/wasmprobe)
    file(WRITE ${probe}.cpp "#include <vector>\nextern \"C\" __attribute__((export_name(\"n\"))) "
                            "int n(int k) { return static_cast<int>(std::vector<int>(k).size()); }\n")
    execute_process(COMMAND ${KIT_WASM_CXX} ${wasmflags} ${probe}.cpp -o ${probe}.wasm
                    RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
    if(failed)
        message(STATUS "No WebAssembly toolchain (${KIT_WASM_CXX} cannot make a wasm32-wasi "
                       "module): vestil will not write web pages")
    else()
        set(KIT_PAGE_MODULE ${CMAKE_CURRENT_BINARY_DIR}/page.wasm)
    endif()
else()
    message(STATUS "No clang++ for WebAssembly: vestil will not write web pages")
endif()

set_property(GLOBAL PROPERTY kit_page_module "${KIT_PAGE_MODULE}")
if(KIT_PAGE_MODULE)
    # The sources are those of the targets the module shares with the programs, each
    # the portable rules of its room, and the include folders theirs; single.cpp stands
    # in for the two threads of alongside.cpp, which the module has no threads for.
    set(src ${PROJECT_SOURCE_DIR})
    set(moduletargets vestilscene vestilpicture vestiledit vestilworkbench view3d cut bspline
                      splinefile objectlines numbers printable)
    set(modulesources ${CMAKE_CURRENT_SOURCE_DIR}/module.cpp ${CMAKE_CURRENT_SOURCE_DIR}/single.cpp)
    set(includeflags "")
    set(moduleheaders "")
    foreach(target ${moduletargets})
        get_target_property(dir ${target} SOURCE_DIR)
        get_target_property(sources ${target} SOURCES)
        foreach(source ${sources})
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir})
            list(APPEND modulesources ${source})
        endforeach()
        list(APPEND includeflags -I${dir})
        file(GLOB found ${dir}/*.h)
        list(APPEND moduleheaders ${found})
    endforeach()
    list(APPEND moduleheaders ${CMAKE_CURRENT_SOURCE_DIR}/boundary.h)
    # The file format's own lexing, which its sources include from a folder of theirs.
    list(APPEND includeflags -I${src}/objectfile/private)
    file(GLOB found ${src}/objectfile/private/*.h)
    list(APPEND moduleheaders ${found})
    # One object a source, so that a build with two processors compiles two at once;
    # the same flags, and -Wl flags for the link alone.
    set(compileflags ${wasmflags})
    list(FILTER compileflags EXCLUDE REGEX "^-Wl,|^-mexec-model=")
    set(objects "")
    foreach(source ${modulesources})
        file(RELATIVE_PATH name ${src} ${source})
        string(REGEX REPLACE "[/.]" "_" name ${name})
        set(object ${CMAKE_CURRENT_BINARY_DIR}/pagemodule/${name}.o)
        add_custom_command(
            OUTPUT ${object}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/pagemodule
            COMMAND ${KIT_WASM_CXX} ${compileflags} ${includeflags} -c ${source} -o ${object}
            DEPENDS ${source} ${moduleheaders}
            COMMENT "Compiling ${name} for the web page's module"
            VERBATIM)
        list(APPEND objects ${object})
    endforeach()
    add_custom_command(
        OUTPUT ${KIT_PAGE_MODULE}
        COMMAND ${KIT_WASM_CXX} ${wasmflags} ${objects} -o ${KIT_PAGE_MODULE}
        DEPENDS ${objects}
        COMMENT "Linking the web page's module"
        VERBATIM)
endif()
