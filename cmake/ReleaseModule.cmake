# Keeps the shipped module small, and its symbols out of the host's way. Each option is used only where the
# linker knows it.
include(CheckLinkerFlag)

set(exports "${CMAKE_CURRENT_LIST_DIR}/exports.map")
set_property(TARGET Vimbo_VST3 APPEND PROPERTY LINK_DEPENDS "${exports}")

foreach(option IN ITEMS "--version-script=${exports}" --as-needed --gc-sections --strip-all)
    string(REGEX REPLACE "=.*" "" name "${option}")
    string(MAKE_C_IDENTIFIER "LINKER_KNOWS${name}" known)

    if(NOT MSVC)
        check_linker_flag(CXX "LINKER:${option}" ${known})
    endif()

    if(${known})
        target_link_options(Vimbo_VST3 PRIVATE "$<$<CONFIG:Release>:LINKER:${option}>")
    endif()
endforeach()
