// The stroke engine's side of brush scripts: one script context per symmetric copy
// (its interpreter and what its drawing touched), the state the script functions
// share with the engine, and the process-wide script statics. Only one engine runs
// scripts at a time.
#pragma once

#include "zelk/core/dirty_rect.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/pixel.h"
#include "zelk/core/rect.h"

#include <memory>
#include <string>
#include <vector>

struct lua_State;

namespace zelk {

class CVazavBrush;

class CVazavBrushLua {
public:
    // Null while closed; the script host opens and closes it.
    lua_State* m_state = nullptr;
    bool m_loaded = false;
    // What the script touched for the current dab.
    NRECT m_rect;
    // Cells touched since the last blit, over the target layer with 128-pixel cells.
    CDirtyRect m_dirty;
    // One blit of the stroke was wider or taller than 255 pixels.
    bool m_largeUpdate = false;
    std::vector<std::string> m_log;
};

// What the script functions read and write while a script draws.
class CVazavBrushProgramParam {
public:
    static constexpr int PARAM_COUNT = 10;

    TBpp32 m_color = MakeBpp32(0xFF000000u);
    TBpp32 m_colorBG = MakeBpp32(0xFFFFFFFFu);
    double m_size = 1.0;
    double m_sizeMax = 1.0;
    double m_sizeMin = 0.5;
    double m_opacity = 1.0;
    bool m_aa = true;
    int m_param[PARAM_COUNT] = {};
    // Scratch images of the script functions, sized to the target layer.
    std::unique_ptr<CImageTile<CImage32>> m_image32;
    std::unique_ptr<CImageTile<CImage8>> m_image8;
    std::unique_ptr<CImageTile<CImage1>> m_image1;
};

// Process-wide state of the script function set.
class CVazavBrushProgram {
public:
    // The engine whose script is running.
    static inline CVazavBrush* m_currentBrush = nullptr;
    // 1: the script draws densities like a pen or eraser; 0: colours.
    static inline int m_mode = 0;
    // Dab interval the script asked for; 0 keeps the brush spacing.
    static inline double m_interval = 0.0;
    // Strokes drawn with scripts.
    static inline int m_count = 0;
};

} // namespace zelk
