// The fuzz targets' composition root: libFuzzer calls this once before the first
// input, so every target of the engine runs with the services the program has.
#include "_vazav/heron/engine_services.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    zelk::InstallEngineServices();
    return 0;
}
