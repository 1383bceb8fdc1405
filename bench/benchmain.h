#pragma once

#include <QtGlobal>

#include <benchmark/benchmark.h>

// Runs the registered benchmarks inside a Qt application of type App (offscreen unless the
// environment names a platform).
template <typename App>
int RunBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
