/*
 * Shows a reference picture by driving a whole private canvas rather than by drawing it here.
 * Loading turns a file into an image and the image into a fresh core, which the canvas then takes
 * as its document; native documents go through the document road instead. Zoom, rotation, mirror
 * and pointer calls are handed on to the canvas and its view. The loaders never touch the path
 * slots, so the caller sets the path itself, and colours can be picked only while the current path
 * is not empty.
 */
#include "_vazav/panel/view_reference.h"

#include "_vazav/brush/brush_align_grid.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/tool.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/layer/layer.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_event.h"
#include "_vazav/view/view_info.h"
#include "zelk/blend/blend_formulas.h"
#include "zelk/core/file.h"
#include "zelk/core/image.h"
#include "zelk/core/qt_image.h"
#include "zelk/core/vazav.h"

#include <QImageReader>
#include <QString>

#include <cmath>

namespace zelk {

namespace {

// The canvas's code for the mouse with its primary button, full pressure.
constexpr HeronCanvas::TouchType kMouse = HeronCanvas::TouchMouse;
constexpr double kPressure = 1.0;
constexpr int kPointer = 0;

} // namespace

CVazavReferenceView::CVazavReferenceView() : m_paths(SLOT_COUNT)
{
    // The tool is set once, so a press forwarded by OnMouseDown moves the view instead of painting
    // on the picture.
    m_manager.Tool()->SetViewMove();
    CVazavSystem* system = m_manager.System();
    system->Grid().SetEnabled(false);
    system->Grid().SetPixelGrid(false);
    system->SetRuler(false);
    m_canvas = std::make_unique<HeronCanvas>(&m_manager);
    ResetEmpty();
}

// Defined here because the header only declares HeronCanvas, and unique_ptr needs the complete
// type to delete it.
CVazavReferenceView::~CVazavReferenceView()
{
    // The canvas holds a reference on a document of the private core.
    m_canvas.reset();
}

std::wstring CVazavReferenceView::Path(int slot) const
{
    return slot >= 0 && slot < SLOT_COUNT ? m_paths[size_t(slot)] : std::wstring();
}

void CVazavReferenceView::SetPath(int slot, const std::wstring& path)
{
    if (slot >= 0 && slot < SLOT_COUNT) m_paths[size_t(slot)] = path;
}

void CVazavReferenceView::ResetEmpty()
{
    if (!m_canvas->Data()) return;
    m_canvas->Initialize(EMPTY_SIDE, EMPTY_SIDE, Layer32Bpp, EMPTY_DPI);
    CVazavEngine* core = m_canvas->Core();
    if (CVazavLayer* layer = core->LayerAt(0)) {
        // The pixels are filled directly in the layer's image, so the layer has to be told
        // afterwards that they changed.
        layer->Img32().Fill(MakeBpp32(m_manager.System()->DeskColor()));
        layer->OnUpdate(true);
    }
    core->SetTransparentBG(false);
}

void CVazavReferenceView::Clear()
{
    m_paths[size_t(m_current)].clear();
    ResetEmpty();
    m_canvas->View()->UpdateViewDirty();
}

bool CVazavReferenceView::LoadPicture(const std::wstring& path)
{
    // A PNG takes the document open's road, whose own decoder reads the transparency
    // keys Qt's reader gets wrong: the dock shows and picks what the canvas would.
    if (GetLower(GetFileExt(path)) == L".png") {
        CImage32 image;
        int resolution = 0, bits = 0;
        return CVazav::OpenImage(image, path, resolution, bits) && LoadImage(image);
    }
    QImageReader reader(QString::fromStdWString(path));
    QImage picture;
    if (!ReadQtImageBounded(reader, &picture)) return false;
    // Pictures of another depth, such as 8-bit grey, become ARGB32; 32-bit ones go to GetQtImage
    // in the format they have.
    if (picture.depth() != 32) picture = picture.convertToFormat(QImage::Format_ARGB32);
    CImage32 image;
    if (!GetQtImage(&picture, &image)) return false;
    return LoadImage(image);
}

bool CVazavReferenceView::LoadImage(CImage32& image)
{
    if (!m_canvas->Data() || image.Width() < 1 || image.Height() < 1) return false;
    // Owned here until the canvas has accepted it: each early return frees the new core and leaves
    // the old document in place, and release() may come only after ReplaceDocument succeeded.
    std::unique_ptr<CVazavEngine> core(m_manager.CreateCore());
    if (!core) return false;
    core->Initialize(&image);
    // Initialize reports nothing that is tested here, so a wrong size or a missing layer is the
    // sign that the core did not take the image.
    if (core->Width() != image.Width() || core->Height() != image.Height() || !core->LayerAt(0)) return false;
    if (!m_canvas->ReplaceDocument(core.get())) return false;
    core.release();
    AfterLoad();
    return true;
}

NHeronFileResult CVazavReferenceView::LoadDocument(const std::wstring& path)
{
    NHeronFileResult r = HeronDocument::Open(*m_canvas, path);
    if (r.Ok()) AfterLoad();
    return r;
}

void CVazavReferenceView::AfterLoad()
{
    // Cleared before the fit, so that the zoom is worked out for the upright picture. The mirror
    // setting stays as it was.
    m_canvas->View()->Info()->SetRot(0.0);
    OnZoomInit();
    m_canvas->View()->AddDirty();
}

void CVazavReferenceView::OnZoomIn()
{
    m_canvas->View()->Event()->OnZoomIn();
    m_canvas->View()->UpdateView();
}

void CVazavReferenceView::OnZoomOut()
{
    m_canvas->View()->Event()->OnZoomOut();
    m_canvas->View()->UpdateView();
}

void CVazavReferenceView::OnZoomInit()
{
    m_canvas->View()->Event()->OnZoomAdjust();
    m_canvas->View()->UpdateView();
}

double CVazavReferenceView::Rot() const { return m_canvas->View()->Info()->Rot(); }
// Unlike the zoom methods, this and SetUseMirror call no UpdateView themselves.
void CVazavReferenceView::SetRot(double r) { m_canvas->View()->Info()->SetRot(r); }
bool CVazavReferenceView::UseMirror() const { return m_canvas->View()->Info()->UseMirror(); }
void CVazavReferenceView::SetUseMirror(bool on) { m_canvas->View()->Info()->SetUseMirror(on); }

void CVazavReferenceView::OnMouseDown(int x, int y)
{
    m_canvas->OnTouchPress(x, y, kPressure, kPointer, kMouse);
}
void CVazavReferenceView::OnMouseUp(int x, int y)
{
    m_canvas->OnTouchRelease(x, y, kPressure, kPointer, kMouse);
}

bool CVazavReferenceView::OnMouseMove(int x, int y)
{
    const bool down = m_canvas->MouseDown();
    m_canvas->OnTouchMove(x, y, kPressure, kPointer, kMouse);
    return down;
}

void CVazavReferenceView::OnMouseWheel(int delta) { m_canvas->OnMouseWheel(delta); }

bool CVazavReferenceView::OnSpoit(TBpp32& colour, int x, int y)
{
    colour = MakeBpp32(0xFFFFFFFFu);
    // The empty view's grey square is no picture to take colours from.
    if (!HasImage()) return false;
    double fx = 0, fy = 0;
    m_canvas->View()->ClientToImage(x, y, fx, fy);
    CVazavEngine* core = m_canvas->Core();
    // Tested on the fractions, before int() cuts them: -0.3 would otherwise become pixel 0. In a
    // picture 100 wide, 99.9 picks column 99 and 100.0 is refused. Written as a negated "inside"
    // test, it refuses NaN as well.
    if (!core || !(fx >= 0 && fy >= 0 && fx < core->Width() && fy < core->Height())) return false;
    const TBpp32 picked = core->PixelGet(int(fx), int(fy));
    PixelSetDA(&colour, &picked, 255);
    return true;
}

} // namespace zelk
