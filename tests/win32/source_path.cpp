// Prints the path this file was compiled as: with the build's prefix map,
// relative to the source folder, so that no path of the building machine
// reaches a program.
#include <cstdio>

int main()
{
    std::puts(__FILE__);
}
