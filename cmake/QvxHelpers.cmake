# Shared compile settings and helpers for every folder of the project.

add_library(qvx_options INTERFACE)
target_compile_options(qvx_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
# GCC 12 reports std::string copies as overlapping at -O3 (a known false positive).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(qvx_options INTERFACE -Wno-restrict)
endif()
# The class library's window classes give their own Create overloads by design.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_options(qvx_options INTERFACE -Wno-overloaded-virtual)
endif()
if(QVX_WERROR)
  target_compile_options(qvx_options INTERFACE -Werror)
endif()
if(QVX_SANITIZE)
  target_compile_options(qvx_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(qvx_options INTERFACE -fsanitize=address,undefined)
endif()
if(QVX_FUZZ)
  target_compile_options(qvx_options INTERFACE -fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer)
  target_link_options(qvx_options INTERFACE -fsanitize=address)
endif()

# qvx_library(<name> SOURCES ... [DEPS ...]): a static library for one folder,
# named after its path (platform/core -> platform_core).
function(qvx_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    # A folder of headers only, so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE qvx_options ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC qvx_options ${ARG_DEPS})
endfunction()

# qvx_test(<name> SOURCES ... [DEPS ...]): the GoogleTest executable of one folder.
function(qvx_test name)
  if(NOT QVX_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE qvx_options ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QVX_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# qvx_bench(<name> SOURCES ... [DEPS ...]): a Google Benchmark program in bench/.
function(qvx_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE qvx_options ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# qvx_fuzzer(<name> SOURCES ... [DEPS ...]): a libFuzzer target, built only with clang and QVX_FUZZ.
# Name it <something>_fuzz: `make fuzz` runs every such program.
function(qvx_fuzzer name)
  if(NOT QVX_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE qvx_options ${ARG_DEPS})
endfunction()

# qvx_link_records(<target>): links the record classes that documents make only by their class name
# (turnout data, textures, snapshots, symbols, catenary, animation and rolling-stock records). Their
# objects go in whole: a static library member nothing names would be dropped by the linker.
function(qvx_link_records target)
  if(NOT TARGET ${target})
    return()
  endif()
  set(libraries track render3d scenery animation)
  foreach(library IN LISTS libraries)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${library}>)
  endforeach()
  target_link_libraries(${target} PRIVATE ${libraries})
endfunction()

# qvx_subfolders(): adds the folder's tests/ (with QVX_TESTS) and fuzz/ (with QVX_FUZZ) where they exist.
macro(qvx_subfolders)
  if(QVX_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/CMakeLists.txt)
    add_subdirectory(tests)
  endif()
  if(QVX_FUZZ AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/CMakeLists.txt)
    add_subdirectory(fuzz)
  endif()
endmacro()
