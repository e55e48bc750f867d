# sonavel_resources(<target> <file.rc> [INCLUDE_DIRS dir...] [DEPENDS file...])
#
# Compiles a resource script with windres (the host cpp as preprocessor, UTF-8 input) into .res
# data and embeds it in <target>. The data registers under the binary that ends up holding it:
# an executable or a shared library holds it directly; for a static library it is linked whole
# into every binary that links the library. Files the script names (icons, art, texts) are
# dependencies when listed in DEPENDS; headers it includes are found by the preprocessor. A target
# the preset does not make (a test in the tsan or fuzz build) is passed over.

include_guard(GLOBAL)

find_program(SONAVEL_WINDRES NAMES i686-w64-mingw32-windres windres REQUIRED)
find_program(SONAVEL_CPP NAMES cpp REQUIRED)

function(sonavel_resources target script)
  # A test executable that this preset does not build (tsan, fuzz) needs no resources.
  if(NOT TARGET ${target})
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "INCLUDE_DIRS;DEPENDS" ${ARGN})
  get_filename_component(script "${script}" ABSOLUTE)
  get_filename_component(stem "${script}" NAME_WE)
  get_filename_component(scriptDir "${script}" DIRECTORY)
  set(outDir "${CMAKE_CURRENT_BINARY_DIR}/${target}.resources")
  set(res "${outDir}/${stem}.res")
  set(depfile "${outDir}/${stem}.res.d")
  string(MAKE_C_IDENTIFIER "sonavel_res_${target}_${stem}" symbol)

  set(includeArgs -I "${scriptDir}" -I "${SONAVEL_PLATFORM_INCLUDE}")
  set(cppArgs --preprocessor-arg=-xc --preprocessor-arg=-DRC_INVOKED
              --preprocessor-arg=-MD --preprocessor-arg=-MF --preprocessor-arg=${depfile}
              --preprocessor-arg=-MT --preprocessor-arg=${res})
  foreach(dir IN LISTS ARG_INCLUDE_DIRS)
    get_filename_component(dir "${dir}" ABSOLUTE)
    list(APPEND includeArgs -I "${dir}")
  endforeach()

  file(MAKE_DIRECTORY "${outDir}")
  add_custom_command(
    OUTPUT "${res}"
    COMMAND "${SONAVEL_WINDRES}" --preprocessor=${SONAVEL_CPP} ${cppArgs} -c 65001 ${includeArgs}
            -i "${script}" -O res -o "${res}"
    DEPENDS "${script}" ${ARG_DEPENDS}
    DEPFILE "${depfile}"
    WORKING_DIRECTORY "${scriptDir}"
    COMMENT "Compiling resources ${stem}.rc for ${target}"
    VERBATIM)

  # The bytes go in by .incbin, so the source needs no rewriting when the data grows.
  set(source "${outDir}/${stem}.res.cpp")
  file(CONFIGURE OUTPUT "${source}" @ONLY CONTENT [[
// Generated: the resources of @stem@.rc, registered under the binary that holds them.
#include "platform/resources/EmbeddedResources.h"

__asm__(".section .rodata.@symbol@,\"a\",@progbits\n"
        ".balign 16\n"
        ".globl @symbol@_begin\n"
        ".hidden @symbol@_begin\n"
        "@symbol@_begin:\n"
        ".incbin \"@res@\"\n"
        ".globl @symbol@_end\n"
        ".hidden @symbol@_end\n"
        "@symbol@_end:\n"
        ".previous\n");

extern "C" const BYTE @symbol@_begin[] __attribute__((visibility("hidden")));
extern "C" const BYTE @symbol@_end[] __attribute__((visibility("hidden")));

namespace {
const platform::EmbeddedResources registration(@symbol@_begin, @symbol@_end);
}  // namespace
]])
  set_source_files_properties("${source}" PROPERTIES OBJECT_DEPENDS "${res}")

  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "STATIC_LIBRARY" OR kind STREQUAL "INTERFACE_LIBRARY")
    # Nothing refers to the registration, so it must be linked whole to stay in.
    set(holder ${target}_${stem}_resources)
    add_library(${holder} STATIC EXCLUDE_FROM_ALL "${source}")
    target_link_libraries(${holder} PUBLIC platform_resources)
    target_link_libraries(${target} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${holder}>")
  else()
    target_sources(${target} PRIVATE "${source}")
    target_link_libraries(${target} PRIVATE platform_resources)
  endif()
endfunction()
