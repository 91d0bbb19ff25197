# Brings in JUCE and defines how our targets use it.

set(VIMBO_JUCE_DIR "${PROJECT_SOURCE_DIR}/.deps/juce" CACHE PATH "A JUCE 8 source tree")

if(NOT EXISTS "${VIMBO_JUCE_DIR}/modules/juce_core")
    message(FATAL_ERROR
        "No JUCE in ${VIMBO_JUCE_DIR}. Run scripts/demo to fetch it, or set VIMBO_JUCE_DIR to a JUCE 8 tree.")
endif()

add_subdirectory("${VIMBO_JUCE_DIR}" juce EXCLUDE_FROM_ALL)

add_library(vimbo_juce_settings INTERFACE)
target_compile_definitions(vimbo_juce_settings INTERFACE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    # The class identifiers that hosts store in their projects depend on this one.
    JUCE_VST3_CAN_REPLACE_VST2=0
    # Lets the tests run the message loop while they wait. The plug-in itself never does.
    JUCE_MODAL_LOOPS_PERMITTED=1)

# Distributions strip the codecs that JUCE bundles.
if(NOT EXISTS "${VIMBO_JUCE_DIR}/modules/juce_audio_formats/codecs/flac")
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(codecs REQUIRED IMPORTED_TARGET flac vorbis vorbisfile vorbisenc ogg libpng libjpeg)
    target_link_libraries(vimbo_juce_settings INTERFACE PkgConfig::codecs)
    target_compile_definitions(vimbo_juce_settings INTERFACE VIMBO_SYSTEM_CODECS=1)
endif()

# Adds our own sources to a target. The warnings go on the files, because JUCE's sources are compiled
# into the same targets and its warnings are not ours to fail on.
function(vimbo_sources target)
    target_sources(${target} PRIVATE ${ARGN})
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
    target_include_directories(${target} SYSTEM PRIVATE "${VIMBO_JUCE_DIR}/modules")
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS
        "$<TARGET_PROPERTY:juce_recommended_warning_flags,INTERFACE_COMPILE_OPTIONS>"
        "$<IF:$<BOOL:${MSVC}>,/WX,-Werror>"
        # At -O1, GCC 12 sees one in JUCE's HeapBlock where there is none.
        "$<$<AND:$<CXX_COMPILER_ID:GNU>,$<CONFIG:Debug>>:-Wno-use-after-free>")
endfunction()

# Links a target to a static library that already holds JUCE, so that JUCE is not compiled again.
function(vimbo_link_juce_from target library)
    target_link_libraries(${target} PRIVATE ${library})
    target_compile_definitions(${target} PRIVATE "$<TARGET_PROPERTY:${library},COMPILE_DEFINITIONS>")
    target_include_directories(${target} PRIVATE "$<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>")
endfunction()
