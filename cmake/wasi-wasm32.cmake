# Build for WebAssembly: WASI command modules (tarvel.wasm,
# tarvel-diagram.wasm) with Debian's clang 14, wasi-libc, libc++ for wasm32
# and wasm-ld.  Each module runs under any WASI runtime, e.g. Node's
# node:wasi through tools/wasi-run.mjs.
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/wasi-wasm32.cmake
# There is no CPU-specific arithmetic here: the extended type is the
# software one, as on every target but x86-64.
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_VERSION 1)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
# CMake 3.25 knows no WASI platform; cmake/Platform/WASI.cmake tells it.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})

set(TARVEL_WASI_TARGET wasm32-wasi)
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET ${TARVEL_WASI_TARGET})
set(CMAKE_CXX_COMPILER_TARGET ${TARVEL_WASI_TARGET})
# The libraries' archives need LLVM's archiver: GNU ar cannot index wasm
# objects, and wasm-ld refuses an archive without an index.
set(CMAKE_AR llvm-ar-14)
set(CMAKE_RANLIB llvm-ranlib-14)
# Debian's wasi-libc and libc++ live beside the host's under the target's
# triple, where clang finds them for this target by itself; the linker is
# wasm-ld from lld, which clang calls for it.
set(CMAKE_FIND_ROOT_PATH /usr/lib/${TARVEL_WASI_TARGET} /usr/include/${TARVEL_WASI_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Debian's libc++ for wasm32 is built without the exception run-time: the
# test programs (and GoogleTest) do without exceptions too, as the
# program's own code always does.
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions")
# A test compile must not try to run what it built.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# The page downloads the modules: optimised for size (no slower than -O2
# here, see docs/web-build.md), and linked without the C library's debug
# sections or the function names.
set(TARVEL_WASI_OPT -Oz CACHE STRING "Optimisation of the WebAssembly modules")
set(CMAKE_C_FLAGS_RELEASE "${TARVEL_WASI_OPT} -DNDEBUG" CACHE STRING "")
set(CMAKE_CXX_FLAGS_RELEASE "${TARVEL_WASI_OPT} -DNDEBUG" CACHE STRING "")
# The stack (wasm-ld's 64 KiB) goes first in linear memory, below the
# data: WebAssembly has no guard page, and a stack that ran over its end
# would otherwise write over the data unseen; at the bottom of memory it
# leaves the module's address range and traps.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--strip-all -Wl,--stack-first")

# The test programs are modules too, run (and listed) under Node's
# node:wasi as if they were native programs; the Linux build's end-to-end
# tests run the program modules the same way (tests/CMakeLists.txt).
find_program(TARVEL_NODE NAMES node nodejs)
if(TARVEL_NODE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TARVEL_NODE} ${CMAKE_CURRENT_LIST_DIR}/../tools/wasi-run.mjs)
endif()
