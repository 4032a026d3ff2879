# Cross build of tarvel.exe for 64-bit Windows with MinGW-w64 (Debian's
# posix-thread variants, which GoogleTest needs), run under Wine.
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARVEL_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TARVEL_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARVEL_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TARVEL_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TARVEL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained .exe: no libgcc, libstdc++ or winpthread DLLs to ship.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run under the 64-bit Wine loader through the launcher
# script <build>/wine-run (made from cmake/wine-run.in by the tests), in a
# prefix of the build's own that is created on first use; ctest runs them
# through <build>/wine-test (cmake/wine-test.in), which tries one again
# only when Wine failed to start it.  Debian keeps the loader outside PATH;
# its /usr/bin/wine wrapper prefers a 32-bit Wine.
find_program(TARVEL_WINE NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine NO_CMAKE_FIND_ROOT_PATH)
if(NOT TARVEL_WINE)
  find_program(TARVEL_WINE NAMES wine NO_CMAKE_FIND_ROOT_PATH)
endif()
# Only the tests run Windows programs: tarvel.exe and its zip build without.
if(TARVEL_WINE)
  set(TARVEL_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-test)
elseif(TARVEL_TESTS)
  message(FATAL_ERROR "Wine (wine64) not found: the Windows tests cannot run (install wine64)")
endif()
