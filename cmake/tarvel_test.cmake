# tarvel_test.cmake - every test of the project is declared through
# tarvel_test(): its program's sources and only the libraries it uses, the
# commands it starts as children, its label, and a timeout that fits it.
#
#   tarvel_test(NAME field_test SOURCES field_test.cpp LABEL unit LIBRARIES tarvel_textio)
#   tarvel_test(NAME e2e_run_test SOURCES e2e_run_test.cpp LABEL e2e RUNS tarvel)
#   tarvel_test(NAME diagram_svg_posix_test SOURCES diagram_svg_posix_test.cpp LABEL diagram
#               RUNS tarvel-diagram NEEDS json png chromium xmllint)
#   tarvel_test(NAME docs COMMAND bash docs_test.sh ... LABEL e2e)
#
#   NAME name           the test program's target (SOURCES), or the CTest test (COMMAND)
#   SOURCES file...     a GoogleTest program; each of its cases is one CTest test
#   COMMAND word...     a script or program run as one CTest test
#   LABEL label         unit (in the process, fast: make test-unit), e2e (whole
#                       runs of the commands as children), diagram (tarvel-diagram's
#                       picture and JSON), packaging, fuzz; a cross build's tests
#                       also carry windows, arm64 or wasm
#   TIMEOUT seconds     each CTest test's limit; by default its label's: unit 30,
#                       e2e and diagram 120 (whole runs), packaging 300; 300 for
#                       a test that needs a browser
#   LIBRARIES lib...    what its program links besides GoogleTest
#   RUNS command...     the commands its program starts: built first, their paths in
#                       TARVEL_EXE, TARVEL_DIAGRAM_EXE, TARVEL_TABLE_EXE
#   NEEDS part...       optional parts it cannot do without (tarvel_test_part)
#   DEPENDS target...   more targets built first (a fixture program)
#   DEFINITIONS def...  more compile definitions
#   ENVIRONMENT var=value...   its environment (COMMAND tests)
#   EMULATOR word...    what runs the program in a cross build, instead of the
#                       toolchain's emulator
#   PROCESSORS n, SKIP_RETURN_CODE n   as the CTest properties
#
# Platform-bound programs are named for it and built only there:
#   *_posix_test  POSIX calls (fork, pipes, terminals): not for Windows or WebAssembly
#   *_win32_test  Win32 calls: only for Windows
# and a WebAssembly build leaves out a program whose source includes
# <filesystem> (libc++ for wasm32 has none).
#
# Every program goes to tests/ of the build directory, where the cross
# builds find the Linux build's (tarvel_cross_rerun).
include_guard(GLOBAL)
include(GoogleTest)

# Without it, a test whose optional part is missing is left out with a
# message at configure time (make test-unit, on a machine with no browser);
# with it, that is an error (make test, make test-linux: their packages are
# installed first, so nothing is skipped unseen).
option(TARVEL_REQUIRE_ALL_TESTS "Fail the configure where a test's optional part is missing" OFF)

# The optional parts: tarvel_test_part(part) looks for one (once in a
# configure) and sets the global property TARVEL_PART_<part> to what a
# program that needs it links (a target) or is told (TARVEL_<PART>, the
# program's path), or to "" when it is missing; TARVEL_PART_<part>_PACKAGE
# names the Debian package that brings it.
#   json      nlohmann's JSON reader                   nlohmann-json3-dev
#   png       libpng, to read screenshots              libpng-dev
#   chromium  headless Chromium (TARVEL_CHROMIUM)      chromium
#   xmllint   an XML checker (TARVEL_XMLLINT)           libxml2-utils
#   node      Node (TARVEL_NODE)                       nodejs
#   npm       npm, to install tests/browser/ (TARVEL_NPM)   npm
#   clang_format  the layout checker (TARVEL_CLANG_FORMAT)  clang-format
function(tarvel_test_part part)
  get_property(known GLOBAL PROPERTY TARVEL_PART_${part} SET)
  if(known)
    return()
  endif()
  set(found "")
  set(CMAKE_FIND_PACKAGE_TARGETS_GLOBAL ON) # for every directory's programs
  if(part STREQUAL "json")
    set(package nlohmann-json3-dev)
    find_package(nlohmann_json 3 QUIET)
    if(TARGET nlohmann_json::nlohmann_json)
      set(found nlohmann_json::nlohmann_json)
    endif()
  elseif(part STREQUAL "png")
    set(package libpng-dev)
    find_package(PNG QUIET)
    if(TARGET PNG::PNG)
      set(found PNG::PNG)
    endif()
  else()
    set(programs_chromium chromium chromium-browser)
    set(programs_xmllint xmllint)
    set(programs_node node nodejs)
    set(programs_npm npm)
    set(programs_clang_format clang-format clang-format-14)
    set(package_chromium chromium)
    set(package_xmllint libxml2-utils)
    set(package_node nodejs)
    set(package_npm npm)
    set(package_clang_format clang-format)
    if(NOT DEFINED programs_${part})
      message(FATAL_ERROR "tarvel_test: no optional part '${part}' (json, png, chromium, xmllint, node, npm, clang_format)")
    endif()
    set(package ${package_${part}})
    string(TOUPPER ${part} upper)
    find_program(TARVEL_${upper} NAMES ${programs_${part}})
    if(TARVEL_${upper})
      set(found TARVEL_${upper}="${TARVEL_${upper}}")
    endif()
  endif()
  set_property(GLOBAL PROPERTY TARVEL_PART_${part} "${found}")
  set_property(GLOBAL PROPERTY TARVEL_PART_${part}_PACKAGE ${package})
endfunction()

# Sets `out` to the parts of ARGN that are missing, and `packages` to the
# Debian packages that bring them.
function(tarvel_test_missing_parts out packages)
  set(missing)
  set(wanted)
  foreach(part IN LISTS ARGN)
    tarvel_test_part(${part})
    get_property(found GLOBAL PROPERTY TARVEL_PART_${part})
    if(NOT found)
      get_property(package GLOBAL PROPERTY TARVEL_PART_${part}_PACKAGE)
      list(APPEND missing ${part})
      list(APPEND wanted ${package})
    endif()
  endforeach()
  set(${out} "${missing}" PARENT_SCOPE)
  set(${packages} "${wanted}" PARENT_SCOPE)
endfunction()

# Every test of a cross build also carries its platform's label (ctest -L
# windows, arm64, wasm), set on the declaring directory as a whole: gtest
# discovery would split a list of labels given per test.
function(tarvel_label_cross_build_tests)
  if(WIN32)
    set_property(DIRECTORY PROPERTY LABELS windows)
  elseif(WASI)
    set_property(DIRECTORY PROPERTY LABELS wasm)
  elseif(CMAKE_CROSSCOMPILING)
    set_property(DIRECTORY PROPERTY LABELS arm64)
  endif()
endfunction()

# Sets `out` to FALSE when the platform rule leaves the program `name`
# with its first source `src` out of this build.
function(tarvel_test_fits_platform out name src)
  set(fits TRUE)
  if(name MATCHES "_posix_test$" AND (WIN32 OR WASI))
    set(fits FALSE)
  elseif(name MATCHES "_win32_test$" AND NOT WIN32)
    set(fits FALSE)
  elseif(WASI)
    file(READ ${src} text)
    if(text MATCHES "#include <filesystem>")
      set(fits FALSE)
    endif()
  endif()
  set(${out} ${fits} PARENT_SCOPE)
endfunction()

function(tarvel_test_default_timeout out label needs)
  set(unit 30)
  set(e2e 120)
  set(diagram 120)
  set(packaging 300)
  set(fuzz 300)
  if(NOT DEFINED ${label})
    message(FATAL_ERROR "tarvel_test: no label '${label}' (unit, e2e, diagram, packaging, fuzz)")
  endif()
  set(timeout ${${label}})
  if("chromium" IN_LIST needs)
    set(timeout 300)
  endif()
  set(${out} ${timeout} PARENT_SCOPE)
endfunction()

# The program of a SOURCES test: its libraries, the commands it runs, the
# parts it needs, the fixtures' headers (tests/support/).
function(tarvel_test_program name)
  cmake_parse_arguments(PARSE_ARGV 1 T "" "" "SOURCES;LIBRARIES;RUNS;NEEDS;DEPENDS;DEFINITIONS;EMULATOR")
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${TARVEL_TEST_SUPPORT_DIR})
  target_link_libraries(${name} PRIVATE ${T_LIBRARIES} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE TARVEL_SOURCE_DIR="${TARVEL_TEST_SOURCE_ROOT}"
    TARVEL_VERSION="${PROJECT_VERSION}" ${T_DEFINITIONS})
  foreach(command IN LISTS T_RUNS)
    string(TOUPPER ${command} macro)
    string(REPLACE "-" "_" macro ${macro})
    target_compile_definitions(${name} PRIVATE ${macro}_EXE="$<TARGET_FILE:${command}>")
    add_dependencies(${name} ${command})
  endforeach()
  foreach(part IN LISTS T_NEEDS)
    get_property(found GLOBAL PROPERTY TARVEL_PART_${part})
    if(TARGET ${found})
      target_link_libraries(${name} PRIVATE ${found})
    else()
      target_compile_definitions(${name} PRIVATE ${found})
    endif()
  endforeach()
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  if(T_EMULATOR)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${T_EMULATOR}")
  endif()
endfunction()

function(tarvel_test)
  cmake_parse_arguments(PARSE_ARGV 0 T "" "NAME;LABEL;TIMEOUT;PROCESSORS;SKIP_RETURN_CODE"
    "SOURCES;COMMAND;LIBRARIES;RUNS;NEEDS;DEPENDS;DEFINITIONS;ENVIRONMENT;EMULATOR")
  if(NOT T_NAME OR NOT T_LABEL OR (NOT T_SOURCES AND NOT T_COMMAND))
    message(FATAL_ERROR "tarvel_test: NAME, LABEL and SOURCES or COMMAND are required")
  endif()
  if(T_SOURCES)
    list(GET T_SOURCES 0 first)
    tarvel_test_fits_platform(fits ${T_NAME} ${CMAKE_CURRENT_SOURCE_DIR}/${first})
    if(NOT fits)
      return()
    endif()
  endif()
  tarvel_test_missing_parts(missing packages ${T_NEEDS})
  if(missing)
    list(JOIN missing ", " missing)
    list(JOIN packages " " packages)
    if(TARVEL_REQUIRE_ALL_TESTS)
      message(FATAL_ERROR "The test ${T_NAME} needs ${missing}, not found: install ${packages} "
        "(tools/install-deps, or configure with -DTARVEL_REQUIRE_ALL_TESTS=OFF to leave it out)")
    endif()
    message(STATUS "Left out: test ${T_NAME}, for want of ${missing} (Debian: ${packages})")
    return()
  endif()
  tarvel_label_cross_build_tests()
  set(timeout ${T_TIMEOUT})
  if(NOT timeout)
    tarvel_test_default_timeout(timeout ${T_LABEL} "${T_NEEDS}")
  endif()
  set(properties LABELS ${T_LABEL} TIMEOUT ${timeout})
  foreach(p PROCESSORS SKIP_RETURN_CODE)
    if(T_${p})
      list(APPEND properties ${p} ${T_${p}})
    endif()
  endforeach()
  if(T_COMMAND)
    add_test(NAME ${T_NAME} COMMAND ${T_COMMAND})
    set_tests_properties(${T_NAME} PROPERTIES ${properties})
    if(T_ENVIRONMENT)
      set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${T_ENVIRONMENT}")
    endif()
    return()
  endif()
  tarvel_test_program(${T_NAME} SOURCES ${T_SOURCES} LIBRARIES ${T_LIBRARIES} RUNS ${T_RUNS} NEEDS ${T_NEEDS}
    DEPENDS ${T_DEPENDS} DEFINITIONS ${T_DEFINITIONS} EMULATOR ${T_EMULATOR})
  if(T_LABEL STREQUAL "unit")
    set_property(GLOBAL APPEND PROPERTY TARVEL_UNIT_TEST_PROGRAMS ${T_NAME})
  endif()
  # Listing a cross build's cases means running its program under the
  # emulator, so it is done when ctest starts rather than after every link.
  set(discovery)
  if(CMAKE_CROSSCOMPILING)
    set(discovery DISCOVERY_MODE PRE_TEST)
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 ${discovery} PROPERTIES ${properties})
endfunction()

# The tests' own sources: tests/support/ holds the shared fixtures.
set(TARVEL_TEST_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
cmake_path(NORMAL_PATH TARVEL_TEST_SOURCE_ROOT)
string(REGEX REPLACE "/$" "" TARVEL_TEST_SOURCE_ROOT "${TARVEL_TEST_SOURCE_ROOT}")
set(TARVEL_TEST_SUPPORT_DIR ${TARVEL_TEST_SOURCE_ROOT}/tests/support)
