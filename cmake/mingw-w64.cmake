# Cross-building for 64-bit Windows with Debian's mingw-w64 (its posix
# thread model, for std::thread), linked statically so that the programs
# need no DLL beyond Windows' own: no libstdc++, libgcc or winpthread DLL. GMP and MPFR come from the prefix that
# tools/windows_deps.sh builds, named by the preset:
#   QUORVAND_WINDOWS_PREFIX   that prefix (include/, lib/, lib/pkgconfig/)
# The programs run under Wine, through tools/wine.sh.
# try_compile reads this file again, with these.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORVAND_WINDOWS_PREFIX)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${triplet} ${QUORVAND_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Hardened as Debian hardens its builds: the stack protector, and ASLR with
# high entropy and DEP (NX), stated though binutils makes them the
# default. No timestamp in the PE header, so that a build is reproducible;
# stripped, and no source path of this machine's in the program.
# The prefix map names the source folder as the compiler sees it, a
# resolved path: one with ".." in it would match nothing.
get_filename_component(quorvand_source "${CMAKE_CURRENT_LIST_DIR}/.." REALPATH)
set(CMAKE_CXX_FLAGS_INIT "-fstack-protector-strong -ffile-prefix-map=${quorvand_source}=.")
set(CMAKE_C_FLAGS_INIT "${CMAKE_CXX_FLAGS_INIT}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -fstack-protector-strong -Wl,--dynamicbase,--high-entropy-va,--nxcompat -Wl,--no-insert-timestamp -s")
set(QUORVAND_LINK_STATIC ON)
if(NOT EXISTS ${QUORVAND_WINDOWS_PREFIX}/lib/pkgconfig/mpfr.pc)
    message(FATAL_ERROR "No MPFR for Windows in ${QUORVAND_WINDOWS_PREFIX}: tools/windows_deps.sh builds it")
endif()
# pkg-config finds the prefix's GMP and MPFR alone.
set(ENV{PKG_CONFIG_LIBDIR} ${QUORVAND_WINDOWS_PREFIX}/lib/pkgconfig)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine.sh run)
