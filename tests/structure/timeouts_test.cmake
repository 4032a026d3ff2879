# timeouts_test.cmake - every test that CTest lists for a build directory
# has a label and a timeout of its own, so that a test that hangs ends in
# its time instead of at CTest's default of 1500 seconds, and `ctest -L`
# finds every test in some part of the suite.
#
#   cmake -DBUILD_DIR=build-tests -DCTEST=ctest -P tests/structure/timeouts_test.cmake
#
# A placeholder test *_NOT_BUILT stands for a GoogleTest program not built
# yet (make test-unit builds only the unit tests' programs): it is no test
# of its own and is counted apart.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${CTEST} --test-dir ${BUILD_DIR} --show-only=json-v1
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest --show-only=json-v1 in ${BUILD_DIR} failed (${status}): ${errors}")
endif()
string(JSON tests GET "${listing}" tests)
string(JSON count LENGTH "${tests}")
if(count EQUAL 0)
  message(FATAL_ERROR "ctest lists no tests in ${BUILD_DIR}")
endif()

set(faults 0)
set(placeholders 0)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON test GET "${tests}" ${i})
  string(JSON name GET "${test}" name)
  if(name MATCHES "_NOT_BUILT$")
    math(EXPR placeholders "${placeholders} + 1")
    continue()
  endif()
  set(timeout "")
  set(labels "")
  string(JSON properties ERROR_VARIABLE none GET "${test}" properties)
  if(NOT none)
    string(JSON n LENGTH "${properties}")
    if(n GREATER 0)
      math(EXPR n "${n} - 1")
      foreach(j RANGE ${n})
        string(JSON property GET "${properties}" ${j} name)
        if(property STREQUAL "TIMEOUT")
          string(JSON timeout GET "${properties}" ${j} value)
        elseif(property STREQUAL "LABELS")
          string(JSON labels GET "${properties}" ${j} value)
        endif()
      endforeach()
    endif()
  endif()
  if(NOT timeout OR timeout LESS_EQUAL 0)
    message(SEND_ERROR "${name}: no timeout")
    math(EXPR faults "${faults} + 1")
  endif()
  if(labels STREQUAL "" OR labels STREQUAL "[]")
    message(SEND_ERROR "${name}: no label")
    math(EXPR faults "${faults} + 1")
  endif()
endforeach()
math(EXPR real "${count} - ${placeholders}")
if(faults GREATER 0)
  message(FATAL_ERROR "${real} tests in ${BUILD_DIR}: ${faults} label(s) or timeout(s) missing")
endif()
message(STATUS "${real} tests in ${BUILD_DIR}, each with a label and a timeout; "
  "${placeholders} programs not built yet")
