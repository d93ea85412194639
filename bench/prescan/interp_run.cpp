// Runs the interpreter once over a PDF at 600 dpi into the counting device,
// as one process, for the run script's wall time, CPU time and peak memory
// beside a peer's: the output pass alone, the colour-only pre-scan alone,
// or both as a job runs them.
//
//   prescan_interp_run PDF [output|prescan|both]

#include <cstdio>
#include <cstring>

#include "filter/core/gstring.h"
#include "passes.h"

int main(int argc, char** argv)
{
    const char* passes = argc == 3 ? argv[2] : "output";
    const bool prescan = std::strcmp(passes, "prescan") == 0 || std::strcmp(passes, "both") == 0;
    const bool output = std::strcmp(passes, "output") == 0 || std::strcmp(passes, "both") == 0;
    if (argc < 2 || argc > 3 || !(prescan || output)) {
        std::fprintf(stderr, "usage: %s PDF [output|prescan|both]\n", argv[0]);
        return 2;
    }
    GString name(argv[1]);
    PDFReference doc(&name, nullptr, nullptr, nullptr);
    if (doc.isOk() == 0) {
        std::fprintf(stderr, "%s: cannot open %s\n", argv[0], argv[1]);
        return 1;
    }
    const int32_t pages = doc.GetNumPages();
    prescan_bench::Job job(pages);
    filter::prescan::TwoPass twoPass(1, pages, job.colourOnly(), job.params.get());
    if (prescan) {
        prescan_bench::prescanPass(doc, twoPass, job, pages);
    }
    unsigned long long calls = 0;
    if (output) {
        calls = prescan_bench::outputPass(doc, prescan ? &twoPass : nullptr, pages);
    }
    std::printf("%d pages, %llu device calls\n", pages, calls);
    return 0;
}
