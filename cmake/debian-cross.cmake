# Cross-building the core and its tables with one of Debian's cross
# compilers, linked statically so that they run without the target's shared
# libraries: natively where the CPU can, else under qemu-user. The preset
# names the target:
#   QUORVAND_CROSS_TRIPLET    the compiler's prefix, e.g. i686-linux-gnu
#   QUORVAND_CROSS_MULTIARCH  Debian's library folder, e.g. i386-linux-gnu
#   QUORVAND_CROSS_PROCESSOR  CMAKE_SYSTEM_PROCESSOR, e.g. i686
#   QUORVAND_CROSS_EMULATOR   what runs the programs, if the CPU cannot
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${QUORVAND_CROSS_PROCESSOR})
set(CMAKE_CXX_COMPILER ${QUORVAND_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${QUORVAND_CROSS_MULTIARCH})
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(QUORVAND_LINK_STATIC ON)
if(QUORVAND_CROSS_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORVAND_CROSS_EMULATOR})
endif()
