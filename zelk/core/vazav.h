// Process-wide engine switches: the blend-gamma switch of the brush and layer blits,
// partial screen update, dark mode, debug layer IDs, and the interface scale, by which
// every interface-sized part the engine draws (rulers, handles, margins) is enlarged;
// beside them the small drag-rectangle, size and merge-kind helpers every subsystem
// shares.
//
// The scale is the screen's device pixel ratio, its logical DPI over 96, so a
// normal screen gives 1.0 and a 192-DPI one 2.0. It is set once at start-up,
// before any view exists, and only read afterwards. The statics are written on the
// GUI thread between operations and read anywhere without a lock.
#pragma once

#include "zelk/core/pixel.h"

#include <string>

namespace zelk {

class CDirtyRect;
class CImage32;

class CVazav {
public:
    // Logical DPI over 96; 1.0 for a DPI that is not a positive finite number.
    static double UIMagForDpi(double logicalDpi);
    // The scale of the primary screen; 1.0 without a GUI application or screen.
    static double ScreenUIMag();

    // Non-finite or non-positive values store 1.0; others are kept within 0.1 ... 3.0.
    static void SetUIMag(double scale);
    static double UIMag() { return m_uiMag; }
    // n interface pixels at the scale, rounded up.
    static int MagInt(int n);
    static double MagDouble(double v) { return v * m_uiMag; }
    // n doubled once for each of the scales 2, 4 and 8 that the interface reaches.
    static int MagShift(int n)
    {
        return m_uiMag >= 8.0 ? n * 8 : m_uiMag >= 4.0 ? n * 4 : m_uiMag >= 2.0 ? n * 2 : n;
    }
    // A line width at the scale: truncated, at least 1.
    static int MagLineWidth() { return m_uiMag > 1.0 ? int(m_uiMag) : 1; }

    // Layer IDs in the engine-drawn layer list.
    static bool DebugLayerID() { return g_debugLayerID; }
    static void SetDebugLayerID(bool on) { g_debugLayerID = on; }
    static bool DarkMode() { return g_darkMode; }
    static void SetDarkMode(bool on) { g_darkMode = on; }
    static bool UpdateDirty() { return g_updateDirty; }
    static void SetUpdateDirty(bool on) { g_updateDirty = on; }

    // ---- sizes and drag rectangles ----

    // Each side kept within 1 ... 32760.
    static void ForceResolution(int& width, int& height);
    // A square drag: the smaller extent takes the larger magnitude with its own sign,
    // a zero counting as negative.
    static void FixAspect(double& w, double& h);
    // Negative extents turned positive, the corner moved so the area stays.
    static void AlignDrag(double& x, double& y, double& w, double& h);
    static void AlignDragBrush(double& x, double& y, double& w, double& h, bool square);
    // The soft drop marker of lists: ten rows centred on row y, strongest in the middle;
    // blended, so defined with the blended fills (zelk/blend/insert_line.cpp).
    static void DrawInsertLine(CImage32* image, int x, int y, int width, TBpp32 colour);

    // How a layer is composed: 3 it opens a clipping group (plain into its group
    // buffer), else 2 a masking layer (alpha taken away in the group buffer), else 1
    // a clipping layer (its clip blend in the group buffer), else 0 merged into its target.
    static int MergeType(bool clipping, bool masking, bool clipBase)
    {
        return clipBase ? 3 : masking ? 2 : clipping ? 1 : 0;
    }

    // Whether blits blend in gamma; copied into the blit records that honour it.
    static bool BlendGamma() { return g_blendGamma; }
    static void SetBlendGamma(bool on) { g_blendGamma = on; }

    static inline bool g_blendGamma = false;

    // ---- opening pictures by extension (defined with the image codecs) ----

    // Loads the file into image by its extension (with the dot, lower case):
    // ".bmp" the BMP reader, ".psd" the flattened PSD reader, ".tif" and ".tiff"
    // uncompressed RGB TIFF (1- and 8-bit files fail), ".png" the PNG decoder,
    // ".ico" and ".cur" the icon reader, anything else through Qt's reader (the
    // format named by a known extension, else detected). Sides
    // above maxSide are refused before decoding. resolution is 600 unless the file
    // states one; bits is set by the TIFF reader only. False, image unchanged, when
    // the file cannot be read; then why (when given) is the user's sentence of what is
    // wrong, where the reader knows it (empty where it does not).
    static bool OpenImageExt(CImage32& image, const std::wstring& path, const std::wstring& ext,
                             int& resolution, int& bits, int maxSide = 32760, std::string* why = nullptr);
    // The same with the path's own extension, lower-cased.
    static bool OpenImage(CImage32& image, const std::wstring& path, int& resolution, int& bits);

    // Whether a blit follows the dirty cells rather than their bounding rectangle:
    // never while the switch is off; always for several symmetric copies; for one
    // copy only over a bound of more than 16383 pixels whose cells fill less than
    // 51 % of it.
    static bool UseUpdateDirty(const CDirtyRect* dirty, bool single);
    static inline bool g_updateDirty = true;
    static inline bool g_debugLayerID = false;
    static inline bool g_darkMode = false;

private:
    static double m_uiMag;
};

} // namespace zelk
