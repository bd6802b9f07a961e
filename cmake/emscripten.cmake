# Building for the browser with Debian's emscripten, offline from the
# library cache it ships. GMP and MPFR come from the prefix that
# tools/gmp_mpfr.sh wasm builds, named by the preset:
#   QUORVAND_WASM_PREFIX   that prefix (include/, lib/, lib/pkgconfig/)
# Programs built for node (the tests) run under node.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORVAND_WASM_PREFIX)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
# Emscripten's own tools find their node modules where Debian puts them,
# whichever node runs them: the web preset sets NODE_PATH.
# The core reports an overflow with a C++ exception, which emscripten
# leaves out unless asked. No source path of this machine's in the output.
# The prefix map names the source folder as the compiler sees it, a
# resolved path: one with ".." in it would match nothing.
get_filename_component(quorvand_source "${CMAKE_CURRENT_LIST_DIR}/.." REALPATH)
set(CMAKE_CXX_FLAGS_INIT "-fexceptions -ffile-prefix-map=${quorvand_source}=.")
set(CMAKE_C_FLAGS_INIT "${CMAKE_CXX_FLAGS_INIT}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions -sALLOW_MEMORY_GROWTH=1")
set(QUORVAND_LINK_STATIC ON)
if(NOT EXISTS ${QUORVAND_WASM_PREFIX}/lib/pkgconfig/mpfr.pc)
    message(FATAL_ERROR "No MPFR for wasm in ${QUORVAND_WASM_PREFIX}: tools/gmp_mpfr.sh wasm builds it")
endif()
# pkg-config finds the prefix's GMP and MPFR: through the prefix path,
# since emscripten's platform file, which project() reads again after this
# file, points PKG_CONFIG_LIBDIR at its own sysroot (emscripten 3.1.69).
set(ENV{PKG_CONFIG_LIBDIR} ${QUORVAND_WASM_PREFIX}/lib/pkgconfig)
list(APPEND CMAKE_PREFIX_PATH ${QUORVAND_WASM_PREFIX})
set(PKG_CONFIG_USE_CMAKE_PREFIX_PATH ON)
set(CMAKE_FIND_ROOT_PATH ${CMAKE_FIND_ROOT_PATH} ${QUORVAND_WASM_PREFIX})
# emscripten 3.1.6's glue takes node 18's fetch for a browser's and fails.
find_program(QUORVAND_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORVAND_NODE};--no-experimental-fetch)
