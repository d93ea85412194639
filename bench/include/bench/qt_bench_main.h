#pragma once
// The main of a benchmark over the Qt views: the program's application on
// Qt's offscreen platform, handed to the benchmarks while they run.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/ui/qt/application.h"

namespace bench {

// Runs the registered benchmarks with app pointing at the application.
inline int runOffscreenBenchmarks(int argc, char** argv, const char* name, platform::ui::qt::Application*& app)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::ui::qt::Application application(argc, argv, name);
    app = &application;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    app = nullptr;
    return 0;
}

}  // namespace bench
