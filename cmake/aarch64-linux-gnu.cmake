# Cross build for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu:
# one static program, run (and tested) under qemu-user.
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(TARVEL_AARCH64_PREFIX aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${TARVEL_AARCH64_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${TARVEL_AARCH64_PREFIX}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${TARVEL_AARCH64_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The program links statically as on every Linux build (TARVEL_STATIC), so
# it runs under qemu-user as it is.  The test programs link the cross
# toolchain's own aarch64 libraries, which qemu-user loads from the root
# that -L names; they, and gtest's listing of them, run under it.
find_program(TARVEL_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64 NO_CMAKE_FIND_ROOT_PATH)
if(NOT TARVEL_QEMU_AARCH64)
  message(FATAL_ERROR "qemu-aarch64-static not found: the aarch64 tests cannot run (install qemu-user-static)")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${TARVEL_QEMU_AARCH64} -L ${CMAKE_FIND_ROOT_PATH})
