// The composition root of the fuzz targets of the imaging library alone: libFuzzer
// calls this once before the first input.
#include "zelk/blend/image_services.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    zelk::InstallImagingServices();
    return 0;
}
