// The stroke engine's side of brush scripts: one script context per symmetric copy
// (its interpreter and what its drawing touched), the state the script functions
// share with the engine, and the script statics.
//
// Threads: a script runs on the thread that drives its engine. The GUI thread (brush
// preview, queries) and the brush input thread may both run scripts, so the
// statics that describe "the script running now" are per thread, every engine has
// its own random generator for the scripts, and the host functions find their
// engine through their own interpreter, never through a shared pointer.
#pragma once

#include "zelk/core/bezier_path.h"
#include "zelk/core/dirty_rect.h"
#include "zelk/core/geometry.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/pixel.h"
#include "zelk/core/random.h"
#include "zelk/core/rect.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct lua_State;

namespace zelk {

class CVazavBrush;

class CVazavBrushLua {
public:
    CVazavBrushLua() = default;
    // Owns its interpreter: moved, never copied.
    CVazavBrushLua(CVazavBrushLua&& other) noexcept;
    CVazavBrushLua& operator=(CVazavBrushLua&& other) noexcept;
    CVazavBrushLua(const CVazavBrushLua&) = delete;
    CVazavBrushLua& operator=(const CVazavBrushLua&) = delete;
    ~CVazavBrushLua();

    // Null while closed; the script host opens and closes it.
    lua_State* m_state = nullptr;
    bool m_loaded = false;
    // Set up for the current stroke (every context is, at its copy's first dab).
    bool m_setUp = false;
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
    static constexpr int IMAGE_COUNT = 32;

    CVazavBrushProgramParam();
    ~CVazavBrushProgramParam();
    CVazavBrushProgramParam(const CVazavBrushProgramParam&) = delete;
    CVazavBrushProgramParam& operator=(const CVazavBrushProgramParam&) = delete;

    TBpp32 m_color = MakeBpp32(0xFF000000u);
    TBpp32 m_colorBG = MakeBpp32(0xFFFFFFFFu);
    // Diameter of the current dab, and the brush size at full and at zero pressure.
    double m_size = 1.0;
    double m_sizeMax = 1.0;
    double m_sizeMin = 0.5;
    double m_opacity = 1.0;
    bool m_aa = true;
    int m_param[PARAM_COUNT] = {};
    // The script's private 32-bit canvases, kept across strokes.
    CImageTile<CImage32> m_images[IMAGE_COUNT];
    // Unit vector of the stroke at the current dab, and it turned by +90 degrees.
    double m_dirX = 0.0;
    double m_dirY = 0.0;
    double m_normalX = 0.0;
    double m_normalY = 0.0;
    std::vector<CVector2<double>> m_polygon;
    CBezierPath m_bezier;
    // A canvas position the user chose; (-1, -1) when unset.
    double m_baseX = -1.0;
    double m_baseY = -1.0;
    // Scratch images of the script functions, sized to the target layer.
    std::unique_ptr<CImageTile<CImage32>> m_image32;
    std::unique_ptr<CImageTile<CImage8>> m_image8;
    std::unique_ptr<CImageTile<CImage1>> m_image1;
    // Message of the last failed load or run; empty when none.
    std::string m_error;
    // A limit stopped the script during this stroke or query.
    bool m_stopped = false;
    // The first error of a declaration function ("param1" ... "default_name") that the
    // script defines but that failed: the query counts it as not declared, the script
    // editor still tells it.
    std::string m_declarationError;
    // Milliseconds the failed calls of "main" took during this stroke together.
    uint64_t m_failedMilliseconds = 0;
    // The scripts' own generator (bs_srand, bs_rand, bs_grand): a preview on one
    // thread and a stroke on another never draw from one sequence.
    CRandom m_random;
};

// The script statics. Per thread: the GUI thread and the brush input thread may
// each have a script running.
class CVazavBrushProgram {
public:
    // Interface language code for bs_lang; set once at start-up.
    static inline std::string m_lang;
    // While the brush preview draws its sample stroke.
    static inline thread_local bool m_preview = false;
    // The engine whose script is running on this thread.
    static inline thread_local CVazavBrush* m_currentBrush = nullptr;
    // 0: the script paints colours; 1: densities like a pen or eraser; 2: straight
    // into the layer.
    static inline thread_local int m_mode = 0;
    // Stored by bs_setguide; nothing reads it.
    static inline thread_local int m_guide = 0;
    // Dab interval the script asked for; 0 keeps the brush spacing.
    static inline thread_local double m_interval = 0.0;
    // Strokes drawn with scripts since start-up, previews included.
    static inline std::atomic<int> m_count{0};

    // The engine's script becomes the one running; mode, guide and interval 0.
    static void Init(CVazavBrush* brush);
    // Installs the host functions of the script interface as globals of the state;
    // they work on the given engine. The renderer provides them with its draw
    // service (NBrushDrawService::registerScript); without it the state gets none.
    static void Register(lua_State* state, CVazavBrush* brush);
    // Reads a script brush's declarations into the record (its parameters, use of
    // the base point, and with the flags its default size and name). Returns the
    // error text of the last query, empty when every query ran; nothing for other
    // brush types. declarationError, when given, receives the first error of a
    // declaration function that is defined but failed, which counts as undeclared.
    static std::string SetParam(class CBrushInfo* info, bool setValues, bool setName,
                                std::string* declarationError = nullptr);
};

} // namespace zelk
