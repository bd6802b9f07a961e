// The calculation core's tables, run without any toolkit.
#include "table_runner.h"

int main()
{
    tables::Runner runner;
    tables::readNumberRows(runner);
    tables::readNumberRowsInCommaLocale(runner);
    tables::pressRows(runner);
    tables::cosineRows(runner);
    tables::overflowRows(runner);
    tables::writeSingleRows(runner);
    return runner.finish();
}
