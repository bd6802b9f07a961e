# Cross-building with one of Debian's cross compilers, against the target's
# libraries that Debian installs beside the machine's own (multiarch), or
# linked statically so that the programs need none of them. They run
# natively where the CPU can, else under qemu-user. The preset names the
# target:
#   QUORVAND_CROSS_TRIPLET    the compiler's prefix, e.g. i686-linux-gnu
#   QUORVAND_CROSS_MULTIARCH  Debian's library folder, e.g. i386-linux-gnu
#   QUORVAND_CROSS_PROCESSOR  CMAKE_SYSTEM_PROCESSOR, e.g. i686
#   QUORVAND_CROSS_EMULATED   ON where this CPU cannot run the programs: qemu-user runs them
#   QUORVAND_CROSS_STATIC     ON to link statically
# try_compile reads this file again, with these.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORVAND_CROSS_TRIPLET QUORVAND_CROSS_MULTIARCH
     QUORVAND_CROSS_PROCESSOR QUORVAND_CROSS_EMULATED QUORVAND_CROSS_STATIC)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${QUORVAND_CROSS_PROCESSOR})
set(CMAKE_CXX_COMPILER ${QUORVAND_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${QUORVAND_CROSS_MULTIARCH})
if(QUORVAND_CROSS_STATIC)
    set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
    set(QUORVAND_LINK_STATIC ON)
endif()
# pkg-config finds the target's libraries, not the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${QUORVAND_CROSS_MULTIARCH}/pkgconfig:/usr/share/pkgconfig)
if(QUORVAND_CROSS_EMULATED)
    execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../tools/emulator.sh ${QUORVAND_CROSS_PROCESSOR}
                    OUTPUT_VARIABLE emulator OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${emulator})
endif()
