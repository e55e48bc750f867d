# Shared build rules: warnings, sanitizers and the helpers every area uses.

add_compile_options(-Wall -Wextra -ffp-contract=off -fno-fast-math)
if(SONAVEL_WERROR AND NOT SONAVEL_SANITIZE STREQUAL "fuzz")
  add_compile_options(-Werror)
endif()
# Line tables are all a sanitizer report needs for file and line; full debug info costs a
# quarter to a third of the compile time. Later on the command line than the preset's -g, so it
# wins.
if(SONAVEL_LEAN_BUILD)
  add_compile_options(-g1)
endif()
# Batches of a library's sources compiled as one: the headers are read once per batch, not once
# per file. Names at file scope must then differ between the files of one library; a library
# whose files cannot promise that says NO_UNITY. Tests are compiled file by file.
if(SONAVEL_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
endif()

if(SONAVEL_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(SONAVEL_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(SONAVEL_SANITIZE STREQUAL "fuzz")
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "the fuzz build needs clang (libFuzzer)")
  endif()
  add_compile_options(-fsanitize=address,undefined,fuzzer-no-link -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(NOT SONAVEL_SANITIZE STREQUAL "none")
  message(FATAL_ERROR "SONAVEL_SANITIZE must be none, address, thread or fuzz")
endif()

set(SONAVEL_PLATFORM_INCLUDE ${CMAKE_SOURCE_DIR}/platform/include)
set(SONAVEL_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

# sonavel_library(<target> [STATIC|SHARED|INTERFACE|OBJECT] [NO_UNITY] SOURCES ... [DEPS ...] [PUBLIC_INCLUDE dir...])
# In the thread-sanitizer and fuzz builds, libraries are built only when something built needs
# them. OBJECT compiles sources once for several libraries ($<TARGET_OBJECTS:target>).
# Platform libraries (platform_*) are shared: a program and the libraries it loads at run time
# (the co-installer, the effect library) must see one machine, not a copy each.
function(sonavel_library target)
  cmake_parse_arguments(ARG "STATIC;SHARED;INTERFACE;OBJECT;NO_UNITY" "" "SOURCES;DEPS;PUBLIC_INCLUDE" ${ARGN})
  set(kind STATIC)
  if(target MATCHES "^platform_" AND NOT ARG_STATIC)
    set(kind SHARED)
  endif()
  if(ARG_SHARED)
    set(kind SHARED)
  elseif(ARG_INTERFACE)
    set(kind INTERFACE)
  elseif(ARG_OBJECT)
    set(kind OBJECT)
  endif()
  set(exclude "")
  if(SONAVEL_SANITIZE MATCHES "^(thread|fuzz)$" AND NOT kind STREQUAL "INTERFACE")
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  if(kind STREQUAL "INTERFACE")
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${SONAVEL_PLATFORM_INCLUDE} ${ARG_PUBLIC_INCLUDE})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  else()
    add_library(${target} ${kind} ${exclude} ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${SONAVEL_PLATFORM_INCLUDE} ${CMAKE_SOURCE_DIR} ${ARG_PUBLIC_INCLUDE})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    if(ARG_NO_UNITY)
      set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
    endif()
  endif()
endfunction()

# sonavel_test(<target> LABEL <area> [THREADED] SOURCES ... DEPS ...)
# One GoogleTest executable per library. THREADED tests also run in the thread-sanitizer build.
function(sonavel_test target)
  cmake_parse_arguments(ARG "THREADED" "LABEL" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_LABEL)
    message(FATAL_ERROR "sonavel_test(${target}) needs a LABEL")
  endif()
  if((SONAVEL_SANITIZE STREQUAL "thread" AND NOT ARG_THREADED) OR SONAVEL_SANITIZE STREQUAL "fuzz")
    return()
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  # Test files keep their helpers at file scope under short names, so they are compiled one by one.
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  gtest_discover_tests(${target}
    PROPERTIES LABELS ${ARG_LABEL}
    DISCOVERY_TIMEOUT 60)
endfunction()

# sonavel_test_helper(<test target> <helper> SOURCES ... DEPS ...)
# A small program a test starts as a separate OS process, built whenever the test is. The test
# finds it through the macro <HELPER>_PATH (the helper's name upper-cased).
function(sonavel_test_helper test helper)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT TARGET ${test})
    return()
  endif()
  add_executable(${helper} ${ARG_SOURCES})
  target_link_libraries(${helper} PRIVATE ${ARG_DEPS})
  string(TOUPPER ${helper} macro)
  target_compile_definitions(${test} PRIVATE ${macro}_PATH="$<TARGET_FILE:${helper}>")
  add_dependencies(${test} ${helper})
endfunction()

# sonavel_fuzz(<target> SOURCES ... DEPS ... CORPUS <folder>)
# A libFuzzer target: the sources define LLVMFuzzerTestOneInput. In the fuzz build (clang) it is a
# real fuzzer that CTest runs briefly over a copy of its seed corpus (label fuzz); in the other
# builds a small driver replays the seed corpus once, so every build keeps the target honest.
# A few seconds in a build for one run (CI) shows a target works; fuzz/run-all is for real runs.
if(SONAVEL_LEAN_BUILD)
  set(SONAVEL_FUZZ_SECONDS 5 CACHE STRING "How long CTest runs each fuzz target in the fuzz build")
else()
  set(SONAVEL_FUZZ_SECONDS 15 CACHE STRING "How long CTest runs each fuzz target in the fuzz build")
endif()
function(sonavel_fuzz target)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  if(SONAVEL_SANITIZE STREQUAL "thread")
    return()
  endif()
  if(NOT IS_ABSOLUTE "${ARG_CORPUS}")
    set(ARG_CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_CORPUS})
  endif()
  if(SONAVEL_SANITIZE STREQUAL "fuzz")
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    set(work ${CMAKE_CURRENT_BINARY_DIR}/${target}-corpus)
    add_test(NAME ${target}
      COMMAND ${CMAKE_COMMAND} -E env ${CMAKE_COMMAND} -DWORK=${work} -DSEED=${ARG_CORPUS}
              -DFUZZER=$<TARGET_FILE:${target}> -DSECONDS=${SONAVEL_FUZZ_SECONDS}
              -P ${SONAVEL_CMAKE_DIR}/RunFuzzer.cmake)
    set_tests_properties(${target} PROPERTIES LABELS fuzz)
  else()
    # One replay driver, compiled once for every target.
    if(NOT TARGET sonavel_fuzz_replay)
      add_library(sonavel_fuzz_replay OBJECT ${SONAVEL_CMAKE_DIR}/FuzzReplay.cpp)
    endif()
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} sonavel_fuzz_replay)
    add_test(NAME ${target}_replay COMMAND ${target} ${ARG_CORPUS})
    set_tests_properties(${target}_replay PROPERTIES LABELS fuzz)
  endif()
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/Resources.cmake)

# sonavel_python_check(<test name> LABEL <area> PROBE <executable> SOURCES ... DEPS ... SCRIPT <file.py>)
# An outside check: a small probe prints what the library computes, and a script run by Debian's
# Python (with numpy and scipy) computes the same independently and compares (testing/python's
# probe_check runs the probe and compares). Not in the
# thread-sanitizer or fuzz builds.
function(sonavel_python_check name)
  cmake_parse_arguments(ARG "" "LABEL;PROBE;SCRIPT" "SOURCES;DEPS" ${ARGN})
  if(SONAVEL_SANITIZE MATCHES "^(thread|fuzz)$")
    return()
  endif()
  add_executable(${ARG_PROBE} ${ARG_SOURCES})
  target_link_libraries(${ARG_PROBE} PRIVATE ${ARG_DEPS})
  add_test(NAME ${name}
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SCRIPT} $<TARGET_FILE:${ARG_PROBE}>)
  set_tests_properties(${name} PROPERTIES LABELS ${ARG_LABEL}
    ENVIRONMENT PYTHONPATH=${PROJECT_SOURCE_DIR}/testing/python)
endfunction()
