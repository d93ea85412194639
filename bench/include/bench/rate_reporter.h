#pragma once
// A console reporter that also keeps each benchmark's rate (items a second,
// in millions; the median of repeated runs), so a benchmark can print its
// ratios to the peers measured in the same run, each beside its target.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const auto it = run.counters.find("items_per_second");
            if (it == run.counters.end() || run.error_occurred) {
                continue;
            }
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") {
                continue;
            }
            rates[run.run_name.str()] = it->second.value / 1e6;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> rates;
};

// A subject's rate against a baseline's and the ratio it must reach; 0 shows the ratio without a target.
struct RatioTarget {
    std::string subject;
    std::string baseline;
    double target = 0;
};

// Prints each ratio of the run beside its target, "met" or "MISSED"; rows whose rates the run lacks are left out.
inline void printRatioTargets(const std::map<std::string, double>& rates, const std::vector<RatioTarget>& rows)
{
    int subjectWidth = 4;
    int baselineWidth = 8;
    for (const RatioTarget& row : rows) {
        subjectWidth = std::max(subjectWidth, static_cast<int>(row.subject.size()));
        baselineWidth = std::max(baselineWidth, static_cast<int>(row.baseline.size()));
    }
    std::printf("\n%-*s %-*s %10s %10s %7s %s\n", subjectWidth, "case", baselineWidth, "baseline", "Mpx/s", "base",
                "ratio", "target");
    for (const RatioTarget& row : rows) {
        const auto a = rates.find(row.subject);
        const auto b = rates.find(row.baseline);
        if (a == rates.end() || b == rates.end() || b->second <= 0) {
            continue;
        }
        const double ratio = a->second / b->second;
        std::printf("%-*s %-*s %10.0f %10.0f %6.2fx", subjectWidth, row.subject.c_str(), baselineWidth,
                    row.baseline.c_str(), a->second, b->second, ratio);
        if (row.target > 0) {
            std::printf(" >= %.2fx %s\n", row.target, ratio >= row.target ? "met" : "MISSED");
        } else {
            std::printf(" -\n");
        }
    }
}

// Runs the benchmarks the command line selects under a RateReporter, then
// hands the median rates to `report` for the run's ratios.
template <class Report>
int runWithRates(int argc, char** argv, Report&& report)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    report(reporter.rates);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
