// The benchmarks' composition root: like the program's main, it installs the engine's
// services once, before the first benchmark makes a document or draws a stroke.
#include "_vazav/heron/engine_services.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    zelk::InstallEngineServices();
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
