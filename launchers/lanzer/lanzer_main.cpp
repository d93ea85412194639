// Lanzer: brings the printer's status monitor up while a print job starts.
// Command-line arguments are not read.

#include "lanzer.h"

int main()
{
    return lanzer::lanzerMain();
}
