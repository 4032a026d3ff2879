# The WebAssembly build's suite: the Linux build's end-to-end test programs
# (and the diagram JSON comparison), run against tarvel.wasm and
# tarvel-diagram.wasm under Node's node:wasi through tools/wasi-run.mjs, as
# the aarch64 suite runs them against its program under qemu-user.  The
# tests are named wasm.*; the cases that cannot hold for a module (see
# e2e::wasi_program) skip themselves with the reason.
# TARVEL_HOST_BUILD_DIR names that Linux build.
set(TARVEL_HOST_BUILD_DIR "" CACHE PATH "Linux build whose e2e_*_test programs check the WebAssembly modules")
if(NOT TARVEL_HOST_BUILD_DIR)
  message(FATAL_ERROR "the WebAssembly suite reruns a Linux build's tests: set TARVEL_HOST_BUILD_DIR")
endif()
find_program(TARVEL_NODE NAMES node nodejs REQUIRED)
set(TARVEL_WASI_LAUNCHER "${TARVEL_NODE} ${PROJECT_SOURCE_DIR}/tools/wasi-run.mjs")

file(GLOB TARVEL_E2E_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/e2e_*_test.cpp)
foreach(src IN LISTS TARVEL_E2E_SOURCES)
  get_filename_component(name ${src} NAME_WE)
  add_test(NAME wasm.${name} COMMAND ${TARVEL_HOST_BUILD_DIR}/tests/${name})
  set_tests_properties(wasm.${name} PROPERTIES ENVIRONMENT
    "TARVEL_EXE=$<TARGET_FILE:tarvel>;TARVEL_LAUNCHER=${TARVEL_WASI_LAUNCHER}")
endforeach()
# The module's tarvel-diagram writes the same JSON, byte for byte, as the
# Linux build's.
add_test(NAME wasm.diagram_json COMMAND ${TARVEL_HOST_BUILD_DIR}/tests/diagram_json_posix_test
  --gtest_filter=CrossBuild.*)
set_tests_properties(wasm.diagram_json PROPERTIES ENVIRONMENT
  "TARVEL_DIAGRAM_EXE=$<TARGET_FILE:tarvel-diagram>;TARVEL_LAUNCHER=${TARVEL_WASI_LAUNCHER}")
