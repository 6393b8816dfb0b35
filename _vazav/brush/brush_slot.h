// The numbered integer parameters of a brush (the slots, whose meaning depends on
// the brush type) and the few settings only one type uses. The editor shows one
// row per slot in use; the dab renderer reads the values by index.
#pragma once

#include "_vazav/brush/brush_param_type.h"

#include <string>

namespace zelk {

class CBrushProperty {
public:
    static constexpr int SLOT_COUNT = 10;

    CBrushProperty() { Clear(); }

    // Count 0, every slot cleared, dot size 1, script overrides unset, dither off;
    // the file name and the liquify settings are kept.
    void Clear();
    // One slot back to label "name", 50 in 0..100; outside 0..9 ignored.
    void Clear(int i);
    // Range, default and value of slot i; the label is kept. Outside 0..9 ignored.
    void Init(int i, int min, int max, int def);
    // Every value into its own range. Brush files may hold anything, so every
    // reading path ends here.
    void ForceValue();

    // A slot with range 0..1 is shown as a check box.
    bool TypeCheck(int i) const;
    bool IsChecked(int i) const;
    // The value of slot i, 0 outside 0..9.
    int Value(int i) const { return Valid(i) ? m_value[i] : 0; }

    bool ScriptBaseEnabled(TBrushType type) const { return type == BrushProgram && m_scriptBase; }
    bool ScriptBaseSet(TBrushType type) const
    {
        return ScriptBaseEnabled(type) && (m_scriptBaseX != -1.0 || m_scriptBaseY != -1.0);
    }

    static bool Valid(int i) { return i >= 0 && i < SLOT_COUNT; }

    int m_count = 0;
    std::wstring m_label[SLOT_COUNT];
    std::wstring m_tooltip[SLOT_COUNT];
    int m_value[SLOT_COUNT];
    int m_min[SLOT_COUNT];
    int m_max[SLOT_COUNT];
    int m_default[SLOT_COUNT];
    int m_offset[SLOT_COUNT];   // the editor shows value + offset
    int m_link[SLOT_COUNT];     // check-box slot that must be on, or -1
    bool m_needMaterials[SLOT_COUNT];
    int m_dotSize = 1;
    // Liquify: four ints the dab renderer reads, and erase-through at stroke start.
    int m_liquify[4] = {0, 0, 0, 0};
    bool m_liquifyThrough = false;
    std::wstring m_fileName;
    // The script asks for a base point; the canvas point chosen by Control-click,
    // (-1, -1) while none is.
    bool m_scriptBase = false;
    double m_scriptBaseX = -1.0;
    double m_scriptBaseY = -1.0;
    // Where the pointer last hovered while the script asked for a base point (canvas
    // pixels); (-1, -1) until then. Not stored with the brush.
    double m_scriptCursorX = -1.0;
    double m_scriptCursorY = -1.0;
    bool m_dither = false;
};

// Older layouts of four types (before the rotation-angle slot) rewritten into the
// current ones; only values change, labels and ranges come from the type switch.
void ConvertBrushPropBitmap(CBrushProperty& prop);
void ConvertBrushPropBitmapWc(CBrushProperty& prop);
void ConvertBrushPropScatter(CBrushProperty& prop);
void ConvertBrushPropScatterWc(CBrushProperty& prop);

} // namespace zelk
