# Shared compile settings and helpers for every folder of the project.

add_library(qvx_options INTERFACE)
target_compile_options(qvx_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
# The program is threaded, and the windowing library's own flags compile its users with -pthread: every
# source does, so that one precompiled header serves them all (GCC refuses it where _REENTRANT differs).
target_compile_options(qvx_options INTERFACE -pthread)
target_link_options(qvx_options INTERFACE -pthread)
# GCC 12 reports std::string copies as overlapping at -O3 (a known false positive).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(qvx_options INTERFACE -Wno-restrict)
endif()
# The class library's window classes give their own Create overloads by design.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_options(qvx_options INTERFACE -Wno-overloaded-virtual)
endif()
# A unity build includes every source into a batch file, where GCC takes each file's own types for a
# header's and warns that they have internal linkage.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(qvx_options INTERFACE -Wno-subobject-linkage)
endif()
if(QVX_WERROR)
  target_compile_options(qvx_options INTERFACE -Werror)
endif()
if(QVX_SANITIZE)
  # Test programs' own code is checked for memory faults only: the undefined-behaviour checks double
  # the compile time of test sources and find faults in the code under test, which keeps them.
  set(qvx_sanitizers $<IF:$<BOOL:$<TARGET_PROPERTY:QVX_TEST_CODE>>,address,address$<COMMA>undefined>)
  # The dynamic-type check (vptr) is left out: it costs a third of the compile of the window and
  # class-library code, and the address checks already catch the freed objects it mostly finds.
  target_compile_options(qvx_options INTERFACE
    -fsanitize=${qvx_sanitizers} -fno-sanitize=vptr -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(qvx_options INTERFACE -fsanitize=address,undefined)
  # The checks keep a million pointers in each test program's data: linked at a fixed address, a
  # program needs no relocation for each of them, so it links a fifth faster and every start (tests
  # start programs hundreds of times) is a quarter of a second sooner.
  target_link_options(qvx_options INTERFACE -no-pie)
endif()
if(QVX_TSAN)
  if(QVX_SANITIZE)
    message(FATAL_ERROR "QVX_TSAN and QVX_SANITIZE cannot be combined")
  endif()
  target_compile_options(qvx_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(qvx_options INTERFACE -fsanitize=thread)
endif()
if(QVX_FUZZ)
  target_compile_options(qvx_options INTERFACE -fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer)
  target_link_options(qvx_options INTERFACE -fsanitize=address)
endif()

# The standard headers nearly every source includes: parsing them is a large share of most compiles,
# so a target of several sources parses them once, into a precompiled header. Rarer headers stay out:
# every compile loads the whole precompiled header, and a larger one costs more than it saves.
set(QVX_PRECOMPILED_HEADERS <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <memory>
  <string> <utility> <vector>)

# qvx_precompile(<target> <header>...): precompiles the standard headers and the given ones for a target
# of three sources or more (for fewer, building the header costs more than it saves). Configure with
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON to check that every file includes what it uses.
function(qvx_precompile target)
  get_target_property(sources ${target} SOURCES)
  list(LENGTH sources count)
  if(count LESS 3)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${QVX_PRECOMPILED_HEADERS} ${ARGN})
endfunction()

# qvx_shared_precompile(<target> <kind>): takes the one precompiled header that every target of a kind
# (library or test) shares. Each built its own before, the same headers with the same flags: about five
# CPU-seconds a target, several minutes of a cold build on two cores. The header's target compiles an
# empty file with the kind's flags; GCC refuses (-Winvalid-pch, an error here) a header built otherwise.
function(qvx_shared_precompile target kind)
  set(shared qvx_${kind}_pch)
  if(NOT TARGET ${shared})
    set(anchor ${PROJECT_BINARY_DIR}/${shared}.cpp)
    if(NOT EXISTS ${anchor})
      file(WRITE ${anchor} "")
    endif()
    add_library(${shared} OBJECT ${anchor})
    target_link_libraries(${shared} PRIVATE qvx_options)
    if(kind STREQUAL "test")
      target_link_libraries(${shared} PRIVATE GTest::gtest)
      set_target_properties(${shared} PROPERTIES QVX_TEST_CODE ON)
      if(CMAKE_BUILD_TYPE STREQUAL "Debug")
        target_compile_options(${shared} PRIVATE -O0)
      endif()
      target_precompile_headers(${shared} PRIVATE ${QVX_PRECOMPILED_HEADERS} <gtest/gtest.h>)
    else()
      target_precompile_headers(${shared} PRIVATE ${QVX_PRECOMPILED_HEADERS})
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${shared})
endfunction()

# qvx_library(<name> SOURCES ... [DEPS ...]): a static library for one folder,
# named after its path (platform/core -> platform_core).
function(qvx_library name)
  cmake_parse_arguments(ARG "" "SECONDS;SHARDS" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    # A folder of headers only, so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE qvx_options ${ARG_DEPS})
    qvx_layer_target(${name} library)
    return()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC qvx_options ${ARG_DEPS})
  qvx_shared_precompile(${name} library)
  qvx_layer_target(${name} library)
endfunction()

# qvx_layer_target(<target> <kind>): lists a target for the layer check (kind: library, test or program).
function(qvx_layer_target name kind)
  set_property(GLOBAL APPEND PROPERTY QVX_LAYER_TARGETS ${name})
  set_target_properties(${name} PROPERTIES QVX_LAYER_KIND ${kind} QVX_LAYER_DIR ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# qvx_sanitizer_defaults(): links the sanitizer runtime's default options (cmake/SanitizerDefaults.cpp)
# into every program built with the sanitizers (those reaching qvx_options), however it is started.
# The runtime reads them before it is set up, so they are not instrumented. Call once every folder
# is added.
function(qvx_sanitizer_defaults)
  add_library(qvx_sanitizer_defaults OBJECT ${PROJECT_SOURCE_DIR}/cmake/SanitizerDefaults.cpp)
  target_compile_options(qvx_sanitizer_defaults PRIVATE -Wall -Wextra $<$<BOOL:${QVX_WERROR}>:-Werror> -fno-sanitize=all)
  set(todo ${PROJECT_SOURCE_DIR})
  while(todo)
    list(POP_FRONT todo dir)
    get_directory_property(subdirs DIRECTORY ${dir} SUBDIRECTORIES)
    list(APPEND todo ${subdirs})
    get_directory_property(targets DIRECTORY ${dir} BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      get_target_property(links ${target} LINK_LIBRARIES)
      qvx_reaches(sanitized qvx_options ${links})
      if(type STREQUAL "EXECUTABLE" AND sanitized)
        target_sources(${target} PRIVATE $<TARGET_OBJECTS:qvx_sanitizer_defaults>)
      endif()
    endforeach()
  endwhile()
endfunction()

# qvx_write_layer_manifest(<file>): writes, per listed target, its kind, folder, sources and the project
# libraries it links, for scripts/layer_check.py. Call once every folder is added.
function(qvx_write_layer_manifest file)
  get_property(targets GLOBAL PROPERTY QVX_LAYER_TARGETS)
  list(JOIN QVX_FOLDERS " " order)
  set(lines "order ${order}\n")
  foreach(target IN LISTS targets)
    get_target_property(kind ${target} QVX_LAYER_KIND)
    get_target_property(source_dir ${target} QVX_LAYER_DIR)
    file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${source_dir})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
      set(sources "")
    else()
      get_target_property(links ${target} LINK_LIBRARIES)
      get_target_property(sources ${target} SOURCES)
    endif()
    set(deps "")
    foreach(link IN LISTS links sources)
      if(link MATCHES "^\\$<TARGET_OBJECTS:([^>]+)>$")
        set(link ${CMAKE_MATCH_1})
      endif()
      if(link IN_LIST targets)
        list(APPEND deps ${link})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES deps)
    list(FILTER sources EXCLUDE REGEX "^\\$<")
    set(files "")
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE)
      # A source the build makes (the button pictures' pixels) is no part of the tree the check reads.
      cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${source} NORMALIZE generated)
      if(generated)
        continue()
      endif()
      file(RELATIVE_PATH source ${PROJECT_SOURCE_DIR} ${source})
      list(APPEND files ${source})
    endforeach()
    list(JOIN deps " " deps)
    list(JOIN files " " files)
    string(APPEND lines "target ${kind} ${target} ${dir}\n  links ${deps}\n  files ${files}\n")
  endforeach()
  file(WRITE ${file} ${lines})
endfunction()

# qvx_test(<name> SOURCES ... [DEPS ...] [SECONDS <n>] [SHARDS <n>]): the GoogleTest executable of one
# folder; a program whose entries run long gives their SECONDS and may ask for more SHARDS
# (qvx_add_gtest_run).
function(qvx_test name)
  if(NOT QVX_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SECONDS;SHARDS" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  qvx_test_main(main)
  target_link_libraries(${name} PRIVATE qvx_options ${ARG_DEPS} testsupport GTest::gtest GTest::gmock ${main})
  # Test code compiles about a third faster unoptimised, and its own speed hardly matters: the code
  # under test keeps the build's optimisation. Half of a cold build's compiling is tests.
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${name} PRIVATE -O0)
  endif()
  set_target_properties(${name} PROPERTIES QVX_TEST_CODE ON)
  qvx_shared_precompile(${name} test)
  qvx_layer_target(${name} test)
  qvx_add_gtest_run(${name} "${ARG_SECONDS}" "${ARG_SHARDS}")
endfunction()

# qvx_private_tmp(<entry> <out>): TMPDIR=<a folder of the entry's own>, for its ENVIRONMENT. Tests name
# their temporary files after the test, so shards of one program, or two builds tested at once on one
# machine, would otherwise write the same files in /tmp.
function(qvx_private_tmp entry out)
  set(folder ${CMAKE_BINARY_DIR}/test-tmp/${entry})
  file(MAKE_DIRECTORY ${folder})
  set(${out} "TMPDIR=${folder}" PARENT_SCOPE)
endfunction()

# qvx_add_gtest_run(<target> [<seconds> [<shards>]]): one ctest entry per test program instead of one
# process per test: each process loads a large sanitizer binary, and listing the tests ran every program
# once more. A program of many sources runs as a few shards (<target>.shard<i>), so that no single entry
# holds up the end of a run on two cores; a program whose tests run long asks for more, so that a shard
# on a crowded machine stays far within the timeout. A failing entry's output (ctest --output-on-failure) shows only the
# failed tests. The seconds an entry takes are its COST: without timings of an earlier run ctest
# starts the dearest first, and a long entry started last would end the run alone.
function(qvx_add_gtest_run name)
  set(seconds 0)
  if(ARGC GREATER 1 AND NOT ARGV1 STREQUAL "")
    set(seconds ${ARGV1})
  endif()
  get_target_property(sources ${name} SOURCES)
  list(LENGTH sources count)
  math(EXPR shards "1 + ${count} / 16")
  if(ARGC GREATER 2 AND NOT ARGV2 STREQUAL "")
    set(shards ${ARGV2})
  endif()
  if(shards EQUAL 1)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    qvx_private_tmp(${name} tmp)
    set_tests_properties(${name} PROPERTIES COST ${seconds} ENVIRONMENT "QVX_SOURCE_DIR=${PROJECT_SOURCE_DIR};${tmp}")
    return()
  endif()
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}.shard${shard} COMMAND ${name} --gtest_brief=1)
    qvx_private_tmp(${name}.shard${shard} tmp)
    set_tests_properties(${name}.shard${shard} PROPERTIES COST ${seconds} ENVIRONMENT
      "QVX_SOURCE_DIR=${PROJECT_SOURCE_DIR};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard};${tmp}")
  endforeach()
endfunction()

# qvx_test_main(<out>): the main of the current folder's tests. The folders from track up (not the separate
# programs in tools/) register the program's kinds before their tests run (track/testsupport); the others
# take GoogleTest's main.
function(qvx_test_main out)
  set(main GTest::gtest_main)
  file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(rank -1)
  foreach(folder IN LISTS QVX_FOLDERS)
    if(dir STREQUAL folder OR dir MATCHES "^${folder}/")
      list(FIND QVX_FOLDERS ${folder} rank)
      break()
    endif()
  endforeach()
  list(FIND QVX_FOLDERS track lowest)
  if(TARGET track_test_main AND rank GREATER_EQUAL lowest AND NOT dir MATCHES "^tools/")
    set(main track_test_main)
  endif()
  set(${out} ${main} PARENT_SCOPE)
endfunction()

# qvx_bench(<name> SOURCES ... [DEPS ...]): a Google Benchmark program in bench/.
function(qvx_bench name)
  cmake_parse_arguments(ARG "" "SECONDS;SHARDS" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  # Benchmarks that reach track register the program's kinds first.
  set(main benchmark::benchmark_main)
  qvx_reaches(reaches track ${ARG_DEPS})
  if(reaches)
    set(main track_bench_main)
  endif()
  target_link_libraries(${name} PRIVATE qvx_options ${ARG_DEPS} benchmark::benchmark ${main})
  qvx_precompile(${name})
  qvx_layer_target(${name} program)
endfunction()

# qvx_reaches(<out> <target> <deps>...): whether <target> is among the deps or the libraries they link.
function(qvx_reaches out wanted)
  set(todo ${ARGN})
  set(seen "")
  while(todo)
    list(POP_FRONT todo target)
    if(target STREQUAL wanted)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${target} OR target IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${target})
    get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
    if(links)
      list(APPEND todo ${links})
    endif()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# qvx_fuzzer(<name> SOURCES ... [DEPS ...]): a libFuzzer target, built with clang and QVX_FUZZ.
# Name it <something>_fuzz: `make fuzz` runs every such program. With the tests instead, the target's
# objects join its folder's fuzz runner, a plain program that runs the entry function over the kept
# inputs in <folder>/tests/regressions/<name>/: one program per folder, since each link of a large
# sanitizer program costs seconds. The target's name stays an object library, for its own settings.
function(qvx_fuzzer name)
  cmake_parse_arguments(ARG "" "SECONDS;SHARDS" "SOURCES;DEPS" ${ARGN})
  if(QVX_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE qvx_options ${ARG_DEPS})
    qvx_layer_target(${name} program)
  elseif(QVX_TESTS)
    add_library(${name} OBJECT ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC qvx_options ${ARG_DEPS})
    # Each target's entry functions get names of their own, so one runner holds them all.
    target_compile_definitions(${name} PRIVATE LLVMFuzzerTestOneInput=qvxFuzzRun_${name}
      LLVMFuzzerInitialize=qvxFuzzInit_${name})
    qvx_layer_target(${name} test)
    qvx_fuzz_runner(runner)
    set_target_properties(${name} PROPERTIES QVX_FUZZ_RUNNER ${runner})
    set_property(TARGET ${runner} APPEND PROPERTY QVX_FUZZ_TARGETS ${name})
    target_link_libraries(${runner} PRIVATE ${name})
    cmake_path(GET CMAKE_CURRENT_SOURCE_DIR PARENT_PATH folder)
    add_test(NAME ${name}.regressions COMMAND ${runner} ${name} ${folder}/tests/regressions/${name})
    qvx_private_tmp(${name}.regressions tmp)
    set_tests_properties(${name}.regressions PROPERTIES ENVIRONMENT "${tmp}")
  endif()
endfunction()

# qvx_fuzz_runner(<out>): the current folder's fuzz runner (platform/core/fuzz -> platform_core_fuzz_runner),
# made on first use. Its table of targets is written when the build files are, from the targets joined.
function(qvx_fuzz_runner out)
  file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" runner "${dir}_runner")
  set(${out} ${runner} PARENT_SCOPE)
  if(TARGET ${runner})
    return()
  endif()
  set(table ${CMAKE_CURRENT_BINARY_DIR}/${runner}_table.cpp)
  set(targets "$<TARGET_PROPERTY:${runner},QVX_FUZZ_TARGETS>")
  file(GENERATE OUTPUT ${table} CONTENT "#define QVX_FUZZ_TARGETS(X) X($<JOIN:${targets},) X(>)
#include \"testsupport/FuzzTargetTable.inc\"
")
  add_executable(${runner} ${table})
  target_link_libraries(${runner} PRIVATE qvx_options testsupport_fuzz_main)
  qvx_layer_target(${runner} test)
endfunction()

# qvx_link_records(<target>): links the record classes that documents make only by their class name
# (turnout data, textures, snapshots, symbols, catenary, animation and rolling-stock records). Their
# objects go in whole: a static library member nothing names would be dropped by the linker.
function(qvx_link_records target)
  if(NOT TARGET ${target})
    return()
  endif()
  # A fuzz target of the tests is linked by its folder's runner.
  get_target_property(runner ${target} QVX_FUZZ_RUNNER)
  if(runner)
    set(target ${runner})
  endif()
  set(libraries track terrain render3d scenery animation)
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
  if((QVX_FUZZ OR QVX_TESTS) AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/CMakeLists.txt)
    add_subdirectory(fuzz)
  endif()
endmacro()
