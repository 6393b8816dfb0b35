// The divisions by full scale of the kernel and blend arithmetic; they live with
// the pixel types, so that the image classes share them.
#pragma once

#include "zelk/core/full_scale.h"
