# Shared build settings: warnings, sanitizers, and helpers that make one static
# library per folder and one test executable per folder.

add_library(kevul_options INTERFACE)
target_compile_options(kevul_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
# GCC 12 warns -Wrestrict, wrongly, where an optimised build inlines the
# joining of a literal and a std::string (GCC bug 105329, mended in 13):
# the Release build shows no warning the code does not have.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(kevul_options INTERFACE -Wno-restrict)
endif()
if(KEVUL_WERROR)
  target_compile_options(kevul_options INTERFACE -Werror)
endif()
# The libFuzzer build: everything instrumented for coverage and both
# sanitizers, and every sanitizer report ends the run (fuzz/long_run.sh).
if(KEVUL_FUZZER)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KEVUL_FUZZER needs clang (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  target_compile_options(kevul_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                                                 -fno-omit-frame-pointer)
  target_link_options(kevul_options INTERFACE -fsanitize=address,undefined)
endif()
if(KEVUL_SANITIZE)
  target_compile_options(kevul_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(kevul_options INTERFACE -fsanitize=address,undefined)
endif()

# kevul_library(NAME <target> [DEPS ...] [PRIVATE_DEPS ...])
# Sources are src/*.cpp of the calling folder; public headers live in include/.
function(kevul_library)
  cmake_parse_arguments(K "" "NAME" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  add_library(${K_NAME} STATIC ${srcs})
  target_include_directories(${K_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                       PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${K_NAME} PUBLIC kevul_options ${K_DEPS} PRIVATE ${K_PRIVATE_DEPS})
endfunction()

# kevul_tests(NAME <target> DEPS ...): tests/*.cpp of the calling folder, one executable.
function(kevul_tests)
  cmake_parse_arguments(K "" "NAME" "DEPS" ${ARGN})
  if(NOT KEVUL_TESTS)
    return()
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${K_NAME} ${srcs})
  target_include_directories(${K_NAME} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(${K_NAME} PRIVATE ${K_DEPS} kevul_testsupport GTest::gtest GTest::gtest_main)
  set_target_properties(${K_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${K_NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "KEVUL_BIN_DIR=${CMAKE_BINARY_DIR}/bin;KEVUL_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# The suite's programs start each other on every chain, so their start is
# on the operator's path: linked statically, a program starts without the
# dynamic loader mapping and relocating the C++ runtime, the terminal
# library and the C library (about three quarters of a start). The
# sanitizers need the dynamic runtime, so their builds link as usual. A
# static position-independent executable keeps the programs' addresses
# random at a small cost a start.
option(KEVUL_STATIC_PROGRAMS "Link the suite's executables statically" ON)
if(KEVUL_SANITIZE OR KEVUL_FUZZER)
  set(KEVUL_STATIC_PROGRAMS OFF)
endif()

# kevul_program(NAME <exe> SOURCES ... DEPS ...): one executable of the suite.
function(kevul_program)
  cmake_parse_arguments(K "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${K_NAME} ${K_SOURCES})
  target_link_libraries(${K_NAME} PRIVATE kevul_options ${K_DEPS})
  if(KEVUL_STATIC_PROGRAMS)
    target_link_options(${K_NAME} PRIVATE -static-pie)
  endif()
endfunction()
