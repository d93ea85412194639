// The status list: a 600-row list's three parts loaded and the row of a
// status chosen, beside pugixml's own parse of the same parts, and the nine
// values of that status read from the loaded list.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <pugixml.hpp>
#include <string>

#include "bench/rate_reporter.h"
#include "statuslib/status_list.h"

namespace {

using statlet::ST_cca_openXMLCtrl;
using statlet::ST_cca_openXMLParser;

// Status 1150 is described by three rows near the list's end, which the
// set bits narrow down to one.
constexpr int16_t kStatus = 1150;
constexpr uint64_t kWarningBits = 0x38;  // bits 3, 4 and 5
constexpr const char* kPartNames[] = {"sheet1.xml", "sheet2.xml", "sharedStrings.xml"};

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct BigList {
    std::string folder = std::string(VORNA_STATUS_LISTS) + "/big/";
    std::string parts[3] = {fileBytes(folder + kPartNames[0]), fileBytes(folder + kPartNames[1]),
                            fileBytes(folder + kPartNames[2])};
};

const BigList& bigList()
{
    static const BigList list;
    return list;
}

// Peer: pugixml's default parse of the three parts from memory.
void BM_PugixmlParse(benchmark::State& state)
{
    const BigList& list = bigList();
    for (auto _ : state) {
        for (const std::string& part : list.parts) {
            pugi::xml_document document;
            if (!document.load_buffer(part.data(), part.size())) {
                state.SkipWithError("a part does not parse");
                return;
            }
            benchmark::DoNotOptimize(document.first_child().internal_object());
        }
    }
    state.SetItemsProcessed(state.iterations());  // lists
}
BENCHMARK(BM_PugixmlParse)->Unit(benchmark::kMillisecond);

ST_cca_openXMLParser freshReader()
{
    ST_cca_openXMLParser reader;
    reader.st_SetStatusCode(kStatus);
    reader.st_SetBit(kWarningBits, 0);
    return reader;
}

// The same parts (copied, as pugixml copies them) loaded and the row chosen.
void BM_LoadAndChooseRow(benchmark::State& state)
{
    const BigList& list = bigList();
    for (auto _ : state) {
        ST_cca_openXMLParser reader = freshReader();
        if (reader.parseParts(list.parts[0], list.parts[1], list.parts[2]) != 0) {
            state.SkipWithError("the list does not load");
            return;
        }
        benchmark::DoNotOptimize(reader.currentRowSheet1());
    }
    state.SetItemsProcessed(state.iterations());  // lists
}
BENCHMARK(BM_LoadAndChooseRow)->Unit(benchmark::kMillisecond);

// The same from the files, as a lookup does it.
void BM_LoadFilesAndChooseRow(benchmark::State& state)
{
    const BigList& list = bigList();
    for (auto _ : state) {
        ST_cca_openXMLParser reader = freshReader();
        if (reader.parseFolder(list.folder) != 0) {
            state.SkipWithError("the list does not load");
            return;
        }
        benchmark::DoNotOptimize(reader.currentRowSheet1());
    }
}
BENCHMARK(BM_LoadFilesAndChooseRow)->Unit(benchmark::kMillisecond);

// The nine values of the status from the loaded list.
void BM_NineValues(benchmark::State& state)
{
    const BigList& list = bigList();
    ST_cca_openXMLParser reader = freshReader();
    if (reader.parseParts(list.parts[0], list.parts[1], list.parts[2]) != 0) {
        state.SkipWithError("the list does not load");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(ST_cca_openXMLCtrl::st_getStatusCode(reader, kStatus, kWarningBits, 0));
        benchmark::DoNotOptimize(ST_cca_openXMLCtrl::st_getOutlineString(reader, kStatus, kWarningBits, 0));
        benchmark::DoNotOptimize(ST_cca_openXMLCtrl::st_getMainString(reader, kStatus, kWarningBits, 0));
        benchmark::DoNotOptimize(ST_cca_openXMLCtrl::st_getBitList(reader, kStatus, kWarningBits, 0));
        benchmark::DoNotOptimize(ST_cca_openXMLCtrl::st_getImageCode(reader, kStatus, kWarningBits, 0));
        benchmark::DoNotOptimize(ST_cca_openXMLCtrl::st_getIconCode(reader, kStatus, kWarningBits, 0));
        benchmark::DoNotOptimize(ST_cca_openXMLCtrl::st_getArrowCode(reader, kStatus, kWarningBits, 0));
        benchmark::DoNotOptimize(ST_cca_openXMLCtrl::st_getVoiceCode(reader, kStatus, kWarningBits, 0));
        benchmark::DoNotOptimize(ST_cca_openXMLCtrl::st_getMonitoringCode(reader, kStatus, kWarningBits, 0));
    }
}
BENCHMARK(BM_NineValues)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::runWithRates(argc, argv, [](const std::map<std::string, double>& rates) {
        // Loading and choosing at most 2x the parse's time: its rate at least half the parse's.
        bench::printRatioTargets(rates, {{"BM_LoadAndChooseRow", "BM_PugixmlParse", 0.5}});
    });
}
