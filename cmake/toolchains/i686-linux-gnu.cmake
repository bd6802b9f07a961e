# 32-bit x86, Debian's cross compiler, linked statically so that the tests
# run natively without i386 shared libraries installed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(QUORVAND_LINK_STATIC ON)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
