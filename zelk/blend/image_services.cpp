/*
 * Builds one imaging table from three contributors and registers its address, kept valid by a
 * function-local static that later calls reuse.
 */
#include "zelk/blend/image_services.h"

namespace zelk {

namespace {

NImagingService MakeImagingService()
{
    NImagingService service;
    AddPlainImaging(&service);
    AddPixelImaging(&service);
    AddTileImaging(&service);
    return service;
}

} // namespace

void InstallImagingServices()
{
    static const NImagingService service = MakeImagingService();
    SetImagingService(&service);
}

} // namespace zelk
