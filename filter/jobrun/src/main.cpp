// pdftoklxpage: the CUPS filter that prints a PDF job on the printer.

#include "filter/jobrun/job_run.h"

int main(int argc, char** argv)
{
    return filter::jobrun::filterMain(argc, argv);
}
