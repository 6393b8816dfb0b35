// The blend modes, their per-pixel formulas and the blend table in one include.
#pragma once

#include "zelk/blend/blend_formulas.h"
#include "zelk/blend/blend_math.h"
#include "zelk/blend/blend_mode.h"
#include "zelk/blend/blend_table.h"
#include "zelk/blend/colour_space.h"
#include "zelk/blend/pixel_mix.h"
