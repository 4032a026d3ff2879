# The language and the floating-point discipline every part of the program is
# compiled under, whether built whole or (extended/) on its own.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()

# The arithmetic is x87 extended precision written out operation by operation:
# nothing may reorder, contract or fold it under a different rounding mode.
add_compile_options(-Wall -Wextra -ffp-contract=off -fno-fast-math)
# WebAssembly has one rounding mode, to nearest, and no way to change it at
# run time: there is nothing for -frounding-math to keep (clang warns that
# the target does not support it).
if(NOT CMAKE_SYSTEM_NAME STREQUAL "WASI")
  add_compile_options(-frounding-math)
endif()
