// Lanzer2: opens the status monitor, the remote panel or the lite panel for
// a print queue: `Lanzer2 -P queue [--panel]`, or by the open event that
// names the queue.

#include "lanzer2.h"

int main(int argc, char** argv)
{
    return lanzer2::lanzer2Main(argc, argv);
}
