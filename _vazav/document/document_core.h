// The part of a document that does not depend on its layers: canvas size and
// resolution, channel depths, background, file name and edit bookkeeping, the comic
// guide, ruler and snap guides, the preview images, the working copies of the
// active layer and a few transient key states. Every document is an engine, and
// the engine derives from this class. The core is the host its layers ask
// (layer_host.h); Width, Height and Dpi are read on every drawing path, and their
// overrides are final so that a call through the core or the engine stays a plain
// field read.
//
// The four application-wide records (tool, brush control, guide settings, settings)
// are shared by every open document and never owned here.
#pragma once

#include "_vazav/document/comic_guide.h"
#include "_vazav/document/snap_data.h"
#include "_vazav/layer/layer_host.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/pixel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelk {

class CVazavTool;
class CVazavControl;
class CVazavAlign;
class CVazavSystem;

// Canvas sides lie within 1 .. CANVAS_MAX_SIDE.
constexpr int CANVAS_MAX_SIDE = 32760;
// Raises each side below 1 to 1 and lowers each above CANVAS_MAX_SIDE to it.
void ForceCanvasSize(int& w, int& h);

// A ruler guide line.
struct CVazavGuideData {
    enum TDir : int { DirVertical = 0, DirHorizontal = 1 };
    // 0: vertical line at x = pos; 1: horizontal line at y = pos.
    int dir = DirVertical;
    double pos = 0.0;
};

class CVazavCore : public CVazavLayerHost {
public:
    CVazavCore(CVazavTool* tool, CVazavControl* control, CVazavAlign* align, CVazavSystem* system);
    ~CVazavCore() override;
    CVazavCore(const CVazavCore&) = delete;
    CVazavCore& operator=(const CVazavCore&) = delete;

    CVazavTool* Tool() const { return m_tool; }
    CVazavControl* Control() const { return m_control; }
    CVazavAlign* Align() const { return m_align; }
    CVazavSystem* System() const { return m_system; }

    CVazavComicGuide& ComicGuide() { return m_comicGuide; }
    const CVazavComicGuide& ComicGuide() const { return m_comicGuide; }

    // ---- size, resolution and depths ----

    int Width() const final { return m_width; }
    int Height() const final { return m_height; }
    int Dpi() const final { return m_dpi; }
    // Stores the size unchecked; the engine's OnResize is the real size change.
    void Resize(int w, int h)
    {
        m_width = w;
        m_height = h;
    }
    // 0 or below stores 600.
    void SetDpi(int dpi) { m_dpi = dpi > 0 ? dpi : DEFAULT_DPI; }
    int CanvasDepth() const { return m_canvasDepth; }
    int LayerDepth() const { return m_layerDepth; }
    // Only 8 and 16 are stored; other values leave the depth as it was.
    void SetCanvasDepth(int d)
    {
        if (d == 8 || d == 16) m_canvasDepth = d;
    }
    void SetLayerDepth(int d)
    {
        if (d == 8 || d == 16) m_layerDepth = d;
    }
    bool CanvasDepth8() const { return m_canvasDepth == 8; }
    bool CanvasDepth16() const { return m_canvasDepth == 16; }
    bool LayerDepth8() const { return m_layerDepth == 8; }
    bool LayerDepth16() const { return m_layerDepth == 16; }

    // ---- background ----

    TBpp32 BGColor() const { return m_bgColor; }
    void SetBGColor(TBpp32 c) { m_bgColor = c; }
    bool TransparentBG() const { return m_transparentBG; }
    void SetTransparentBG(bool on) { m_transparentBG = on; }
    bool DarkChecker() const { return m_darkChecker; }
    void SetDarkChecker(bool on) { m_darkChecker = on; }

    // ---- file name, time and revision ----

    std::wstring FileName() const { return m_fileName; }
    void SetFileName(const std::wstring& name) { m_fileName = name; }
    uint64_t CreateTime() const { return m_createTime; }
    void SetCreateTime(uint64_t t) { m_createTime = t; }
    uint64_t Rev() const { return m_rev; }
    void SetRev(uint64_t r) { m_rev = r; }
    void IncRev() { ++m_rev; }
    // Unique among every document made in this run and never reused, so that records
    // which outlive a document (the copy record) cannot mistake a later one for it.
    // Not copied by Copy: a copy is another document.
    uint64_t DocumentNumber() const { return m_number; }

    // ---- edit bookkeeping ----
    // The flag says whether the document differs from its file; the counter names
    // the state of the undo history (one up per recorded step, one down per undo).

    bool IsEdit() const { return m_edited; }
    void Edit() { m_edited = true; }
    void Save() { m_edited = false; }
    uint64_t EditID() const { return m_editId; }
    void SetEditID(uint64_t n) { m_editId = n; }
    void PushEditID() { ++m_editId; }
    void PopEditID() { --m_editId; }

    // ---- preview ----

    CImage32& PreviewImage() { return *m_preview; }
    // The reduced rendering, sized on first use to the size last asked for.
    CImage32& PreviewMipImage();
    // The reduced rendering as held now, without sizing it (for memory counts).
    const CImage32& PreviewMipImageHeld() const { return *m_previewMip; }
    // Asks for the reduced rendering's size without allocating it; a block of
    // another size is let go at once.
    void SetPreviewMipSize(int w, int h);
    double PreviewScale() const { return m_previewScale; }
    void SetPreviewScale(double scale) { m_previewScale = scale; }
    void StorePreviewCache(CImage32& image, CImage32& mip, double& scale);
    void RestorePreviewCache(CImage32& image, CImage32& mip, double& scale);

    // ---- working copies of the active layer ----

    CImageTile<CImage64>& CopyImg64() { return m_copy64; }
    CImageTile<CImage32>& CopyImg32() final { return m_copy32; }
    CImageTile<CImage16>& CopyImg16() { return m_copy16; }
    CImageTile<CImage8>& CopyImg8() { return m_copy8; }
    CImageTile<CImage1>& CopyImg1() { return m_copy1; }
    CImageTile<CImage8>& CopySelectImg() { return m_copySelect; }
    CImageTile<CImage16>& CopyMaskImg() { return m_copyMask; }
    const CImageTile<CImage64>& CopyImg64() const { return m_copy64; }
    const CImageTile<CImage32>& CopyImg32() const { return m_copy32; }
    const CImageTile<CImage16>& CopyImg16() const { return m_copy16; }
    const CImageTile<CImage8>& CopyImg8() const { return m_copy8; }
    const CImageTile<CImage1>& CopyImg1() const { return m_copy1; }
    const CImageTile<CImage8>& CopySelectImg() const { return m_copySelect; }
    const CImageTile<CImage16>& CopyMaskImg() const { return m_copyMask; }
    int CopyLayerID() const { return m_copyLayerId; }
    void SetCopyLayerID(int id) { m_copyLayerId = id; }
    // Cells memory refused the working copies, over all seven. The copies mirror
    // what they copy while this stays at the mark taken when they last did and no
    // edit that ran short of memory left them behind since.
    uint64_t CopyRefused() const
    {
        return m_copy64.TilesRefused() + m_copy32.TilesRefused() + m_copy16.TilesRefused() +
               m_copy8.TilesRefused() + m_copy1.TilesRefused() + m_copySelect.TilesRefused() +
               m_copyMask.TilesRefused();
    }
    bool CopyWhole() const { return !m_copyStale && CopyRefused() == m_copyWholeAt; }
    void MarkCopyWhole()
    {
        m_copyStale = false;
        m_copyWholeAt = CopyRefused();
    }
    // An edit that ran out of memory before it brought the copies up to date.
    void MarkCopyStale() noexcept { m_copyStale = true; }

    // ---- key state, sampled at key events ----

    void UpdateKeyState();
    bool ShiftKeyDown() const { return m_shiftDown; }
    bool CtrlKeyDown() const { return m_ctrlDown; }
    // Frozen when a move begins, so releasing the key mid-move changes nothing.
    void SetMoveShift(bool on) { m_moveShift = on; }
    void SetMoveCtrl(bool on) { m_moveCtrl = on; }
    bool MoveShift() const final { return m_moveShift; }
    bool MoveCtrl() const { return m_moveCtrl; }

    // ---- comic frame margin, shown while a frame border is dragged ----

    void SetShowFrameMargin(bool show, int margin)
    {
        m_showFrameMargin = show;
        m_frameMargin = margin;
    }
    bool ShowFrameMargin() const final { return m_showFrameMargin; }
    int FrameMargin() const final { return m_frameMargin; }
    bool Guide3DActive() const final;
    // The settings record's frame gaps; the record's defaults without one.
    NFrameGap FrameGap() const final;

    // ---- guides ----

    std::vector<CSnapData>& Snaps() { return m_snaps; }
    const std::vector<CSnapData>& Snaps() const { return m_snaps; }
    std::vector<CVazavGuideData>& Guides() { return m_guides; }
    const std::vector<CVazavGuideData>& Guides() const { return m_guides; }

    // The document's description from src: flags, counter, name, comic guide,
    // guides, time, revision, size, resolution, depths and background. Shared
    // records, previews, working copies and transient states stay this object's.
    void Copy(const CVazavCore& src);

private:
    CVazavTool* m_tool;
    CVazavControl* m_control;
    CVazavAlign* m_align;
    CVazavSystem* m_system;
    CVazavComicGuide m_comicGuide;
    bool m_edited = false;
    uint64_t m_editId = 0;
    uint64_t m_number;
    std::wstring m_fileName = L"Untitled";
    uint64_t m_createTime = 0;
    uint64_t m_rev = 0;
    int m_width = 10;
    int m_height = 10;
    int m_dpi = DEFAULT_DPI;
    int m_canvasDepth = 8;
    int m_layerDepth = 8;
    TBpp32 m_bgColor = MakeBpp32(0xFFFFFFFFu);
    bool m_transparentBG = true;
    bool m_darkChecker = false;
    std::unique_ptr<CImage32> m_preview;
    std::unique_ptr<CImage32> m_previewMip;
    double m_previewScale = 0.25;
    // The size the reduced rendering takes when it is next used.
    int m_previewMipWidth = 1;
    int m_previewMipHeight = 1;
    bool m_previewMipPending = false;
    CImageTile<CImage64> m_copy64;
    CImageTile<CImage32> m_copy32;
    CImageTile<CImage16> m_copy16;
    CImageTile<CImage8> m_copy8;
    CImageTile<CImage1> m_copy1;
    CImageTile<CImage8> m_copySelect;
    CImageTile<CImage16> m_copyMask;
    int m_copyLayerId = -1;
    uint64_t m_copyWholeAt = 0;
    bool m_copyStale = false;
    bool m_showFrameMargin = false;
    int m_frameMargin = -1;
    std::vector<CSnapData> m_snaps;
    std::vector<CVazavGuideData> m_guides;
    bool m_shiftDown = false;
    bool m_ctrlDown = false;
    bool m_moveShift = false;
    bool m_moveCtrl = false;
};

} // namespace zelk
