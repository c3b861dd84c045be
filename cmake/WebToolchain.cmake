# The web platform of the one build: the game compiled to WebAssembly by Debian's Emscripten for a browser page.
# scripts/web configures with it:
#   cmake -S . -B build-wasm -DCMAKE_TOOLCHAIN_FILE=cmake/WebToolchain.cmake -DVORLO_WEB_PREFIX=DIR
# VORLO_WEB_PREFIX is the folder of the libraries built for the web (scripts/web-libraries, CACHE/prefix).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(VORLO_WEB_PREFIX "$ENV{VORLO_WEB_PREFIX}" CACHE PATH "The web libraries' folder (scripts/web-libraries)")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VORLO_WEB_PREFIX)
if(NOT VORLO_WEB_PREFIX)
  message(FATAL_ERROR "The web build needs -DVORLO_WEB_PREFIX=DIR (scripts/web sets it)")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${VORLO_WEB_PREFIX})
list(APPEND CMAKE_PREFIX_PATH ${VORLO_WEB_PREFIX})
# pkg-config reads only the web libraries' files, never the host's.
set(ENV{PKG_CONFIG_LIBDIR} ${VORLO_WEB_PREFIX}/lib/pkgconfig:${VORLO_WEB_PREFIX}/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
# Node 20 rejects the flag Emscripten's own emulator setting passes.
set(CMAKE_CROSSCOMPILING_EMULATOR "/usr/bin/node;--no-experimental-fetch" CACHE STRING "" FORCE)
# WebAssembly's SIMD (every browser of the last years has it): the drawer's SSE2 rows are compiled to it, as
# Emscripten maps SSE2 onto it, and loops the compiler vectorises use it too.
set(CMAKE_C_FLAGS_INIT "-pthread -msimd128 -msse2")
set(CMAKE_CXX_FLAGS_INIT "-pthread -fexceptions -msimd128 -msse2")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-pthread -fexceptions")
