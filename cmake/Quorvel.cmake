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
  add_test(NAME ${name} COMMAND ${name})
  # The shared main ends with 77 when a case skipped (tests/support/test_main.cpp). The time
  # allowed is five of the tests' wait limits (WaitLimitMs, tests/support/process_until.h), so
  # waits that run out fail and say why before CTest kills the program.
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUORVEL_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data"
    TIMEOUT 600 SKIP_RETURN_CODE 77)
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
