#pragma once

// A narrow, call-by-call front end for a touch shell: tool switches and colours on
// the manager's control record, and one document with its canvas controller
// driven through plain integer, boolean, colour and string arguments.

#include "_vazav/layer/layer_type.h"
#include "zelk/core/image.h"

#include <string>
#include <utility>

namespace zelk {

class CBrushInfo;
class CVazavLayer;
class CVazavTool;
class CVazavView;
class HeronCanvas;
class HeronManager;

class HeronUtil {
public:
    static void SetToolBrushPen(CVazavTool* tool);
    static void SetToolBrushErase(CVazavTool* tool);
    static void SetToolFillRect(CVazavTool* tool);
    static void SetToolFillEllipse(CVazavTool* tool);
    static void SetToolGrad(CVazavTool* tool);
    static void SetToolSelectRect(CVazavTool* tool);
    static void SetToolSelectEllipse(CVazavTool* tool);
    static void SetToolSelectLasso(CVazavTool* tool);
    static void SetToolHand(CVazavTool* tool);
    static bool IsToolBrushPen(const CVazavTool* tool);
    static bool IsToolHand(const CVazavTool* tool);

    // The global manager's control record.
    static void SetForeColor(TBpp32 c);
    static void SetBGColor(TBpp32 c);
    static TBpp32 ForeColor();
    static TBpp32 BGColor();
    // Straight to the control record, past the manager's routing of special brushes.
    static void SetBrush(CBrushInfo* info);
};

// The thumbnail of the document a touch shell shows beside the canvas; supplied by
// the shell (null: none). The engine's navigator panel is one.
class IMobileNavigator {
public:
    virtual ~IMobileNavigator() = default;
    virtual void OnResize(int width, int height, CVazavView* view) = 0;
};

class HeronMobile {
public:
    // manager: the process-wide one unless a caller (a test) brings its own.
    explicit HeronMobile(IMobileNavigator* navigator = nullptr, HeronManager* manager = nullptr);
    HeronMobile(const HeronMobile&) = delete;
    HeronMobile& operator=(const HeronMobile&) = delete;
    ~HeronMobile();

    HeronCanvas* Canvas() const { return m_canvas; }
    IMobileNavigator* Navigator() const { return m_navigator; }

    void OnResize(int w, int h);
    void OnResizeNavi(int w, int h);
    void OnAnts();

    // ---- canvas ----
    void CanvasNew(int w, int h, int dpi);
    void CanvasNew1(int w, int h);
    void CanvasNew8(int w, int h);
    void CanvasNew(CImage32& image);
    // 0 left, 1 right, 2 mirror, 3 upside down; any other kind changes nothing.
    void CanvasRotate(int kind);
    void CanvasCrop();
    bool CanvasResize(int w, int h, int anchor);
    void CanvasResolution(int w, int h, int dpi);
    bool CanvasMerge();

    // ---- layers ----
    void LayerMergeDown();
    bool LayerMergeFolder();
    bool LayerDuplicate();
    bool AddLayer32();
    bool AddLayer1();
    bool AddLayer8();
    bool AddLayerMask();
    bool AddLayerStencil();
    bool AddLayerFolder();
    bool AddLayerText();
    bool DeleteLayer();
    bool CanLayerMerge() const;
    void PushUndoLayerProp();

    // ---- layer properties by position (0 at the bottom) ----
    void SetLayerVisible(int index, bool on);
    bool GetLayerVisible(int index) const;
    void SetLayerAlpha(int index, int alpha);
    int GetLayerAlpha(int index) const;
    void SetLayerBlend(int index, int mode);
    int GetLayerBlend(int index) const;
    // 1, 8, 32, 0 for a folder, -1 for every other kind and for no layer.
    int GetLayerBpp(int index) const;
    int GetLayerIndent(int index) const;
    void SetLayerColor(int index, TBpp32 c);
    TBpp32 GetLayerColor(int index) const;
    void SetLayerName(int index, const std::wstring& name);
    std::wstring GetLayerName(int index) const;
    bool LayerClippable(int index) const;
    void SetLayerClipping(int index, bool on);
    bool GetLayerClipping(int index) const;
    void SetLayerLockAlpha(int index, bool on);
    bool GetLayerLockAlpha(int index) const;
    void SetLayerEffect(int index, int type, int pixels);
    int GetLayerEffectType(int index) const;
    int GetLayerEffectPx(int index) const;
    void SetFolderOpen(int index, bool open);
    bool GetFolderOpen(int index) const;
    bool GetLayerMasking(int index) const;
    int GetLayerMaskingType(int index) const;

    // ---- filters ----
    // Three level-slider positions: (offset of the middle from the centre, gamma).
    static std::pair<int, double> Gamma(int low, int mid, int high);
    // Line extraction of the current 32-bit layer by three level sliders: 0 when it
    // ran (the preview into the filter work area, the caller repaints), else the
    // layer's type.
    int FilterLinesPreview(int low, int mid, int high);
    int FilterLines(int low, int mid, int high);
    // 0 grey, 1 cloud, 2 sand, 3 negative on the current layer, one unnamed step for
    // a 32-, 8- or 1-bit layer even when the kind does nothing on its depth.
    int FilterSimple(int kind);

    // ---- selection transform ----
    // 0 rotate and zoom, 1 four corners, 2 four corners with perspective, 3 mesh;
    // refused while one floats, on a vector layer and on an empty raster layer.
    void BeginSelectTransform(int kind);
    bool CancelSelectTransform();
    // filter: 0 nearest, 1 bilinear, 2 bicubic.
    bool DoneSelectTransform(int filter);

    // ---- undo ----
    int OnUndo();
    int OnRedo();
    bool CanUndo() const;
    bool CanRedo() const;

    static int AntsCount() { return gAntsCount; }

private:
    CVazavLayer* LayerAt(int index) const;
    // The property step for the layer at index (the current one when none is there).
    void PushUndoLayerPropAt(int index);
    void ResetView();
    void CanvasNewKind(int w, int h, TLayerType type, int dpi);

    HeronCanvas* m_canvas;
    IMobileNavigator* m_navigator;
    static int gAntsCount;
};

} // namespace zelk
