// One fresh-process measurement for fonts_bench: getNameToGID once on a font
// file, or the baseline of faulting in 1,000 new pages; prints the wall time
// in nanoseconds and the minor page faults of that step alone.
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "filter/core/ghash.h"
#include "filter/fonts/truetype_font_file.h"

namespace {

// Runs a single measured step in its own process and reports it on standard output as two numbers,
// which runOnce in the font programs benchmark reads back with sscanf. Loading the font or mapping
// the pages happens before the clock starts, so only the step itself counts. A nonzero exit code
// tells the caller to drop the round.
long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: name_to_gid_once FONT.ttf | --pages\n");
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    long faults = 0;
    Clock::duration took{};
    if (std::strcmp(argv[1], "--pages") == 0) {
        constexpr size_t kPages = 1000;
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        // Mapping only reserves addresses; the kernel supplies each page at its first write,
        // inside the timed loop.
        void* p = mmap(nullptr, kPages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            return 1;
        // The fault counter is read outside the clocked span on both sides, so getrusage adds
        // nothing to the time.
        const long before = minorFaults();
        const Clock::time_point start = Clock::now();
        for (size_t i = 0; i < kPages; ++i)
            static_cast<volatile char*>(p)[i * page] = 1;
        took = Clock::now() - start;
        faults = minorFaults() - before;
    } else {
        std::ifstream in(argv[1], std::ios::binary);
        const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        TrueTypeFontFile reader(data.data(), static_cast<int>(data.size()));
        const long before = minorFaults();
        const Clock::time_point start = Clock::now();
        std::unique_ptr<GHash> names(reader.getNameToGID());
        took = Clock::now() - start;
        faults = minorFaults() - before;
        // Checked after measuring, so an empty map gives a failure rather than a misleadingly
        // short time.
        if (!names || names->getLength() == 0)
            return 1;
    }
    std::printf("%lld %ld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(took).count()), faults);
    return 0;
}
