/*
 * Keeps the layer-independent state of a document: its identity, key state, lazily sized reduced
 * preview and the copying of its description. SetPreviewMipSize only records a wanted size, and
 * PreviewMipImage allocates it on first use, so code that needs the reduced image at that size
 * must go through PreviewMipImage, not the member. Align and system records may be null, and the
 * methods here that read them check first.
 */
#include "_vazav/document/document_core.h"

#include "_vazav/brush/brush_align.h"
#include "_vazav/document/engine_settings.h"

#include "zelk/core/libzelk_sys.h"

#include <algorithm>
#include <atomic>

namespace zelk {

namespace {
// Qt's key codes, as the key-state map records them.
constexpr int KEY_SHIFT = 0x01000020;
constexpr int KEY_CONTROL = 0x01000021;
} // namespace

void ForceCanvasSize(int& w, int& h)
{
    w = std::clamp(w, 1, CANVAS_MAX_SIDE);
    h = std::clamp(h, 1, CANVAS_MAX_SIDE);
}

namespace {

// Documents may be created on several threads; the atomic add gives each its own number. Relaxed
// order is enough because no other data is published through the counter.
uint64_t NextDocumentNumber()
{
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

// Both preview images exist from construction on, since their accessors dereference them
// unchecked.
CVazavCore::CVazavCore(CVazavTool* tool, CVazavControl* control, CVazavAlign* align,
                       CVazavSystem* system)
    : m_tool(tool), m_control(control), m_align(align), m_system(system), m_number(NextDocumentNumber()),
      m_preview(std::make_unique<CImage32>()), m_previewMip(std::make_unique<CImage32>())
{
}

CVazavCore::~CVazavCore() = default;

NFrameGap CVazavCore::FrameGap() const
{
    NFrameGap gap;
    if (!m_system) return gap;
    gap.gapX = m_system->FrameGapX();
    gap.gapY = m_system->FrameGapY();
    gap.unit = m_system->FrameGapUnit();
    return gap;
}

CImage32& CVazavCore::PreviewMipImage()
{
    if (m_previewMipPending) {
        m_previewMipPending = false;
        m_previewMip->Resize(m_previewMipWidth, m_previewMipHeight);
    }
    return *m_previewMip;
}

void CVazavCore::SetPreviewMipSize(int w, int h)
{
    m_previewMipWidth = std::max(w, 1);
    m_previewMipHeight = std::max(h, 1);
    const bool sameSize =
        m_previewMip->Width() == m_previewMipWidth && m_previewMip->Height() == m_previewMipHeight;
    // Asking for 400 x 300 while 200 x 100 is held shrinks the image to 1 x 1 and leaves the
    // request pending. Asking for the held size cancels an earlier request.
    m_previewMipPending = !sameSize;
    // Undo snapshots and brush previews never draw a preview: do not keep a block
    // of the old canvas's size for them.
    if (!sameSize) m_previewMip->Resize(1, 1);
}

void CVazavCore::StorePreviewCache(CImage32& image, CImage32& mip, double& scale)
{
    image.Copy(*m_preview);
    // Going through the accessor settles a pending size first, so the 1 x 1 placeholder is not
    // what gets stored.
    mip.Copy(PreviewMipImage());
    scale = m_previewScale;
}

void CVazavCore::RestorePreviewCache(CImage32& image, CImage32& mip, double& scale)
{
    m_preview->Copy(image);
    m_previewMip->Copy(mip);
    // A request left pending would make the next PreviewMipImage call resize the image just
    // restored.
    m_previewMipPending = false;
    m_previewScale = scale;
}

bool CVazavCore::Guide3DActive() const { return m_align && m_align->Brush3D(); }

void CVazavCore::UpdateKeyState()
{
    m_shiftDown = IsKeydown(KEY_SHIFT);
    m_ctrlDown = IsKeydown(KEY_CONTROL);
}

// Members are copied one by one, so a new one stays behind until it gets a line here. The size is
// taken over without SetPreviewMipSize, and the reduced preview keeps the size last asked for.
void CVazavCore::Copy(const CVazavCore& src)
{
    m_edited = src.m_edited;
    m_editId = src.m_editId;
    m_fileName = src.m_fileName;
    m_comicGuide = src.m_comicGuide;
    if (&src != this) {
        m_snaps = src.m_snaps;
        m_guides = src.m_guides;
    }
    m_createTime = src.m_createTime;
    m_rev = src.m_rev;
    m_width = src.m_width;
    m_height = src.m_height;
    m_dpi = src.m_dpi;
    m_canvasDepth = src.m_canvasDepth;
    m_layerDepth = src.m_layerDepth;
    m_transparentBG = src.m_transparentBG;
    m_bgColor = src.m_bgColor;
}

} // namespace zelk
