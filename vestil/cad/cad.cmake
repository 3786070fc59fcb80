# The CAD writer: vestil-cad links OpenCASCADE and writes the exact spline of a net or
# a polygon as STEP or IGES; vestil starts it for those formats alone, so nothing else
# vestil does loads the library. Without the library every program still builds, and
# vestil refuses those formats with a message naming what to install.
option(KIT_CAD "Write STEP and IGES through OpenCASCADE when it is found" ON)
set(KIT_CAD_BUILT 0)
if(KIT_CAD)
    find_path(KIT_OCCT_INCLUDE Standard.hxx PATH_SUFFIXES opencascade)
    set(occtlibs)
    foreach(lib TKernel TKMath TKG3d TKBRep TKTopAlgo TKXSBase TKSTEP TKIGES)
        find_library(KIT_OCCT_${lib} ${lib})
        if(KIT_OCCT_${lib})
            list(APPEND occtlibs ${KIT_OCCT_${lib}})
        else()
            set(KIT_OCCT_INCLUDE KIT_OCCT_INCLUDE-NOTFOUND)
        endif()
    endforeach()
    if(KIT_OCCT_INCLUDE)
        set(KIT_CAD_BUILT 1)
    else()
        message(STATUS "No OpenCASCADE (libocct-data-exchange-dev, libocct-modeling-data-dev): "
                       "vestil will not write STEP or IGES")
    endif()
endif()
set_source_files_properties(
    cad/cadexport.cpp PROPERTIES COMPILE_DEFINITIONS
    "KIT_CAD_BUILT=${KIT_CAD_BUILT};KIT_LIBEXEC_FROM_BIN=\"${libexecfrombin}\"")
if(KIT_CAD_BUILT)
    add_executable(vestil-cad cad/cadwriter.cpp cad/cadspline.cpp)
    # The library's headers are no part of the kit: their warnings are not ours.
    target_include_directories(vestil-cad SYSTEM PRIVATE ${KIT_OCCT_INCLUDE})
    target_include_directories(vestil-cad PRIVATE cad)
    target_link_libraries(vestil-cad PRIVATE objectfile ${occtlibs})
    add_dependencies(vestil vestil-cad)
endif()
