// The imaging table of the image classes (zelk/core/image_service.h): the blend
// floor's kernels behind their blits, fills, spans and filters.
#pragma once

#include "zelk/core/image_service.h"

namespace zelk {

// Installs the table; every composition root calls it once at start, before the
// first image is drawn.
void InstallImagingServices();

// The parts of the table, each from the file holding its kernels' drivers.
void AddPlainImaging(NImagingService* service);
void AddPixelImaging(NImagingService* service);
void AddTileImaging(NImagingService* service);

} // namespace zelk
