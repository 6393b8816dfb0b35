// The engine side of the reference-image dock: a picture shown with the machinery of a
// canvas window (zoom steps, fit, the hand tool's panning, wheel zoom, rotation and
// mirror) on a private application core, so that its one-layer document, its tool and
// its settings stay apart from the user's documents and the application's records.
//
// The view also keeps ten path slots for the dock's list of reference files; the dock
// shows a picture exactly while the current slot holds a path.
//
// Pictures are bounded before they are decoded: a side outside 1 ... 32760, or a size
// the reader cannot tell in advance, is refused without reading the pixels.
//
// GUI thread only; the private canvas never runs a brush thread.
#pragma once

#include "_vazav/heron/heron_document.h"
#include "_vazav/heron/heron_manager.h"
#include "zelk/core/pixel.h"

#include <memory>
#include <string>
#include <vector>

namespace zelk {

class CImage32;
class HeronCanvas;

class CVazavReferenceView {
public:
    static constexpr int SLOT_COUNT = 10;
    // The size of the empty view's document, and its resolution.
    static constexpr int EMPTY_SIDE = 100;
    static constexpr int EMPTY_DPI = 600;

    CVazavReferenceView();
    ~CVazavReferenceView();
    CVazavReferenceView(const CVazavReferenceView&) = delete;
    CVazavReferenceView& operator=(const CVazavReferenceView&) = delete;

    HeronManager& Manager() { return m_manager; }
    // The private canvas; its document and view are the reference picture's.
    HeronCanvas* Canvas() const { return m_canvas.get(); }

    // ---- path slots ----
    const std::vector<std::wstring>& Paths() const { return m_paths; }
    // Empty for a slot outside 0 ... SLOT_COUNT - 1.
    std::wstring Path(int slot) const;
    // Nothing for a slot outside the range.
    void SetPath(int slot, const std::wstring& path);
    int CurrentSlot() const { return m_current; }
    const std::wstring& CurrentPath() const { return m_paths[size_t(m_current)]; }
    bool HasImage() const { return !CurrentPath().empty(); }

    // Empties the current slot, resets the document to the empty grey square and
    // redraws the whole view.
    void Clear();

    // ---- loading (the slots are the caller's) ----
    // The picture file (a PNG through the document open's reader, the others through
    // Qt's), bounded as above, as a one-layer 32-bit document, unrotated and fitted.
    // False, document as it was, when it cannot be read.
    bool LoadPicture(const std::wstring& path);
    // image (any size the document takes) as the document, unrotated and fitted.
    bool LoadImage(CImage32& image);
    // A native document through the document road; unrotated and fitted on success.
    NHeronFileResult LoadDocument(const std::wstring& path);

    // ---- view ----
    static double ZoomStep() { return 1.2; }
    void OnZoomIn();
    void OnZoomOut();
    // Fitted into the view and centred.
    void OnZoomInit();
    void OnFlip() {}
    void UpdateMipmap() {}
    // Radians, wrapped into 0 ... 2 pi by the view.
    double Rot() const;
    void SetRot(double r);
    bool UseMirror() const;
    void SetUseMirror(bool on);

    // ---- input, in the view widget's coordinates ----
    void OnMouseDown(int x, int y);
    void OnMouseUp(int x, int y);
    // Whether a mouse button was down on the canvas before the move.
    bool OnMouseMove(int x, int y);
    void OnMouseWheel(int delta);
    // The composited picture at the point laid over opaque white; false, colour white,
    // outside the picture and while no picture is shown.
    bool OnSpoit(TBpp32& colour, int x, int y);

private:
    // The document's one layer becomes a flat square of the desk colour.
    void ResetEmpty();
    void AfterLoad();

    std::vector<std::wstring> m_paths;
    int m_current = 0;
    HeronManager m_manager;
    std::unique_ptr<HeronCanvas> m_canvas;
};

} // namespace zelk
