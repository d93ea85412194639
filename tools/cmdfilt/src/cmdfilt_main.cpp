// The CUPS command filter Cmdfilt.

#include "command_filter.h"

int main(int argc, char** argv)
{
    return cmdfilt::commandFilterMain(argc, argv);
}
