# Precompiled headers (QUORVEL_PCH): the standard and Qt headers nearly every file includes,
# parsed once per kind of target and reused by all of that kind. Each file pays for loading the
# whole header, so only headers most files of the kind include anyway are in it. The header is
# made with the fewest definitions its kind has (GCC and clang refuse a header made with a
# definition the file lacks) and holds only <...> headers, so it is the same in every clone
# and ccache can share it and the results of the files that use it.
set(QUORVEL_PCH_CORE
  <algorithm> <array> <cmath> <cstdint> <functional> <map> <memory> <optional> <set> <string>
  <unordered_map> <utility> <vector>
  <QByteArray> <QHash> <QList> <QMap> <QObject> <QSet> <QString> <QStringList> <QVariant>)
set(QUORVEL_PCH_WIDGETS ${QUORVEL_PCH_CORE} <QWidget>)
set(QUORVEL_PCH_TESTS ${QUORVEL_PCH_CORE} <gtest/gtest.h>)

# quorvel_use_pch(<target> CORE|WIDGETS|TESTS)
# The target's files use the precompiled header of that kind (made once, by quorvel_pch_<kind>).
# A file compiled for another language standard cannot, and is left out.
function(quorvel_use_pch target kind)
  if(NOT QUORVEL_PCH)
    return()
  endif()
  string(TOLOWER ${kind} name)
  set(owner quorvel_pch_${name})
  if(NOT TARGET ${owner})
    add_library(${owner} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
    set_target_properties(${owner} PROPERTIES AUTOMOC OFF)
    if(kind STREQUAL "CORE")
      target_link_libraries(${owner} PRIVATE Qt6::Core)
    elseif(kind STREQUAL "WIDGETS")
      target_link_libraries(${owner} PRIVATE Qt6::Widgets)
    else()
      target_link_libraries(${owner} PRIVATE Qt6::Core GTest::gtest)
    endif()
    target_precompile_headers(${owner} PRIVATE ${QUORVEL_PCH_${kind}})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      # Clang refuses a header whose input files are newer than it; one ccache hands to a fresh
      # build folder is older than that folder's copy of the header list.
      target_compile_options(${owner} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
  get_target_property(sources ${target} SOURCES)
  foreach(src ${sources})
    get_source_file_property(options ${src} COMPILE_OPTIONS)
    if(options MATCHES "-std=")
      set_source_files_properties(${src} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# quorvel_library(<target> [QT <components>...] [DEPS <targets>...] SOURCES <files>...)
# A static library for one folder; the folder's parent (src/) is the include root,
# so headers are included as "shell/core/log.h".
function(quorvel_library target)
  cmake_parse_arguments(ARG "" "" "QT;DEPS;SOURCES" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  foreach(c ${ARG_QT})
    target_link_libraries(${target} PUBLIC Qt6::${c})
  endforeach()
  if(ARG_DEPS)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  endif()
  if("Widgets" IN_LIST ARG_QT)
    quorvel_use_pch(${target} WIDGETS)
  else()
    quorvel_use_pch(${target} CORE)
  endif()
endfunction()

# quorvel_test(<name> [GUI] LIBS <targets>... SOURCES <files>...)
# One test executable = one CTest entry; GUI tests run on the offscreen platform.
function(quorvel_test name)
  cmake_parse_arguments(ARG "GUI" "" "LIBS;SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE QUORVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} quorvel_test_main GTest::gtest GTest::gmock)
  quorvel_use_pch(${name} TESTS)
  add_test(NAME ${name} COMMAND ${name})
  # The shared main ends with 77 when a case skipped (tests/support/test_main.cpp). The time
  # allowed is five of the tests' wait limits (WaitLimitMs, tests/support/process_until.h), so
  # waits that run out fail and say why before CTest kills the program.
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUORVEL_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data"
    TIMEOUT 600 SKIP_RETURN_CODE 77)
endfunction()

# Takes a case out of the program's own entry (its GTEST_FILTER leaves out every case taken so
# far); the environment the program's entries share.
function(quorvel_take_case_out program case env_out)
  get_property(out GLOBAL PROPERTY QUORVEL_CASES_OUT_OF_${program})
  list(APPEND out ${case})
  set_property(GLOBAL PROPERTY QUORVEL_CASES_OUT_OF_${program} "${out}")
  get_test_property(${program} ENVIRONMENT env)
  list(FILTER env EXCLUDE REGEX "^GTEST_FILTER=")
  list(JOIN out ":" filter)
  set_tests_properties(${program} PROPERTIES ENVIRONMENT "${env};GTEST_FILTER=-${filter}")
  set(${env_out} "${env}" PARENT_SCOPE)
endfunction()

# quorvel_test_in_parts(<program> [NAME <name>] CASE <suite.case> PARTS <n>)
# A case that walks a long table runs as <n> CTest entries of its own (<program>_part_<k>, or
# <program>_<name>_part_<k> where a program has more than one such case), each
# given QUORVEL_TEST_PART=k/n to run its share of the rows (tests/support/test_part.h: every n-th
# row, or rows shared out by what they cost, as the case chooses), so that no entry nears its
# time limit on a busy machine; the program's own entry runs its other cases. A part
# that finds no case to run (the case renamed) fails.
function(quorvel_test_in_parts program)
  cmake_parse_arguments(ARG "" "NAME;CASE;PARTS" "" ${ARGN})
  quorvel_take_case_out(${program} ${ARG_CASE} env)
  get_test_property(${program} TIMEOUT timeout)
  set(entry ${program})
  if(ARG_NAME)
    set(entry ${program}_${ARG_NAME})
  endif()
  foreach(k RANGE 1 ${ARG_PARTS})
    add_test(NAME ${entry}_part_${k} COMMAND ${program})
    set_tests_properties(${entry}_part_${k} PROPERTIES
      ENVIRONMENT "${env};GTEST_FILTER=${ARG_CASE};QUORVEL_TEST_PART=${k}/${ARG_PARTS}"
      TIMEOUT ${timeout} SKIP_RETURN_CODE 77 FAIL_REGULAR_EXPRESSION "0 tests from 0 test suites ran")
  endforeach()
endfunction()

# quorvel_test_apart(<program> <name> CASE <suite.case>)
# A long case runs as a CTest entry of its own (<program>_<name>) beside the program's other
# cases, so that neither nears its time limit on a busy machine. An entry that finds no case to
# run (the case renamed) fails.
function(quorvel_test_apart program name)
  cmake_parse_arguments(ARG "" "CASE" "" ${ARGN})
  quorvel_take_case_out(${program} ${ARG_CASE} env)
  get_test_property(${program} TIMEOUT timeout)
  add_test(NAME ${program}_${name} COMMAND ${program})
  set_tests_properties(${program}_${name} PROPERTIES ENVIRONMENT "${env};GTEST_FILTER=${ARG_CASE}"
    TIMEOUT ${timeout} SKIP_RETURN_CODE 77 FAIL_REGULAR_EXPRESSION "0 tests from 0 test suites ran")
endfunction()

# quorvel_test_needs_staged_data(<target> FILES <paths>...)
# The program's cases read these files or folders of the staged data (relative to the program
# data folder): without them the shared main stops it at once and names what is missing.
function(quorvel_test_needs_staged_data target)
  cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
  list(JOIN ARG_FILES "|" files)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/staged_data.cpp)
  target_compile_definitions(${target} PRIVATE QUORVEL_STAGED_DATA_FILES="${files}")
endfunction()

# quorvel_folder_library(<target> DIRS <dirs>... [QT ...] [DEPS ...])
# A library of every .cpp in the given folders (relative to the current source dir), so
# adding a file needs no edit of a shared CMakeLists.txt.
function(quorvel_folder_library target)
  cmake_parse_arguments(ARG "" "" "DIRS;QT;DEPS" ${ARGN})
  set(sources)
  foreach(d ${ARG_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.h)
    list(APPEND sources ${found})
  endforeach()
  quorvel_library(${target} QT ${ARG_QT} DEPS ${ARG_DEPS} SOURCES ${sources})
endfunction()

# quorvel_folder_test(<name> DIR <dir> LIBS <targets>...)
# One test executable of every .cpp in the folder.
function(quorvel_folder_test name)
  cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.h)
  if(sources)
    quorvel_test(${name} LIBS ${ARG_LIBS} SOURCES ${sources})
  endif()
endfunction()
