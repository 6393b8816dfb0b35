/*
 * Lays out, hit-tests and paints the rows of a layer list and works out where a dragged row would
 * land. Three numberings meet here: the screen row counted from the top, the list position counted
 * from the bottom, and the layer index in the document that rows[] gives for a list position.
 * Queries ask the document for its rows afresh, so a position must not be kept across a change of
 * the stack or the opening of a folder. UpdateView composes each visible row in a scratch image,
 * copies it to the panel image at its indent, and lays the insert mark over the finished rows.
 */
#include "_vazav/panel/view_layer.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/layer/layer.h"
#include "_vazav/view/vazav_view.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/blend/stretch.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/vazav.h"
#include "zelk/panel/vazav_ui.h"

#include <QScrollBar>

#include <cmath>
#include <cstdlib>

namespace zelk {

namespace {

// The icon scaled to the interface magnification by area coverage; unchanged at 1.
void ResizeIcon(CImage32& icon)
{
    const double m = CVazav::UIMag();
    if (m == 1.0 || icon.Width() <= 0 || icon.Height() <= 0) return;
    // The icon is both source and target, so its pixels are saved before Resize gives it the new
    // size. Sizes are truncated: 15 pixels at 1.5 become 22.
    CImageView copy(icon.Width(), icon.Height());
    CBltInfo<TBpp32> info;
    info.type = TBltType::Copy;
    BltRect(&info, copy, 0, 0, icon, 0, 0, icon.Width(), icon.Height());
    const int w = std::max(1, int(icon.Width() * m)), h = std::max(1, int(icon.Height() * m));
    icon.Resize(w, h);
    Stretch(&icon, &copy, 0, 0, w, h, STRETCH_COVER, nullptr);
}

void Blit(CImage32& dst, int x, int y, CImage32& src, TBltType type, int opacity)
{
    CBltInfo<TBpp32> info;
    info.type = type;
    // The cast keeps the low eight bits, so opacity has to lie in 0 to 255; 256 would arrive as 0.
    info.opacity = uint8_t(opacity);
    BltRect(&info, dst, x, y, src, 0, 0, src.Width(), src.Height());
}

} // namespace

CVazavViewLayer::CVazavViewLayer() { m_text.SetAA(true); }

void CVazavViewLayer::Initialize(QScrollBar* bar, int topOffset)
{
    m_bar = bar;
    m_top = topOffset;
}

void CVazavViewLayer::SetLayerIcon(CImage32* image, int slot)
{
    if (slot >= 0 && slot <= 6) m_icons[slot] = image;
}

void CVazavViewLayer::SetPinIcon(CImage32* image, int slot)
{
    // The pins share the array with the layer icons, in entries 7 and 8, just ahead of the gear in
    // 9.
    if (slot == 0 || slot == 1) m_icons[7 + slot] = image;
}

void CVazavViewLayer::SetLockIcon(const CImage32& image)
{
    m_lock.Copy(image);
    ResizeIcon(m_lock);
}

void CVazavViewLayer::SetDraftIcon(const CImage32& image)
{
    m_draft.Copy(image);
    ResizeIcon(m_draft);
}

void CVazavViewLayer::SetClipIcon(const CImage32& image)
{
    m_clip.Copy(image);
    m_clipInverted.Copy(image);
    // Flips the colour bits and keeps alpha: 0xFF102030 becomes 0xFFEFDFCF. This has to precede
    // the scaling, as the rectangle is measured on the unscaled image.
    m_clipInverted.ForEachInRect(0, 0, image.Width(), image.Height(),
                                 [](TBpp32& p, int, int) { p.argb ^= 0x00FFFFFFu; });
    ResizeIcon(m_clip);
    ResizeIcon(m_clipInverted);
}

void CVazavViewLayer::SetFolderIcon(const CImage32& image, int slot)
{
    if (slot != 0 && slot != 1) return;
    CImage32& icon = slot == 0 ? m_folderOpen : m_folderClosed;
    icon.Copy(image);
    ResizeIcon(icon);
}

// ---- metrics ----

int CVazavViewLayer::H() { return CVazav::MagInt(40); }
int CVazavViewLayer::VISIBLE_W() { return CVazav::MagInt(20); }
int CVazavViewLayer::INDENT_X() { return CVazav::MagInt(20); }
int CVazavViewLayer::CLIP_W() { return CVazav::MagInt(10); }
int CVazavViewLayer::FOLDER_W() { return CVazav::MagInt(41); }

// The gear ends 4 pixels short of the right edge: in a panel 200 wide a 16-pixel gear starts at
// 180. OnMouseUp uses the same sum for its hit test.
int CVazavViewLayer::GearLeft() const { return m_icons[9] ? m_image.Width() - 4 - m_icons[9]->Width() : 0; }

int CVazavViewLayer::GearOfsY() const { return m_icons[9] ? H() / 2 - m_icons[9]->Height() / 2 + 1 : 0; }

int CVazavViewLayer::BarPos() const { return ScrollBarPos(m_bar); }

int CVazavViewLayer::ThumbSize() const { return CVazavLayer::ThumbSetting().boxSide; }

// Separates a click from a drag by vertical distance alone: with 40-pixel rows a press at y 100
// becomes a drag once the pointer reaches 80 or 120, however far it strays sideways.
bool CVazavViewLayer::MovedHalfRow() const { return std::abs(m_pointerY - m_pressY) >= H() / 2; }

// ---- geometry ----

void CVazavViewLayer::LayerList(CVazavView* view, std::vector<CVazavLayer*>& layers, std::vector<int>& rows)
{
    // Cleared first, so that without a view or a document the caller gets two empty lists and not
    // its old contents.
    layers.clear();
    rows.clear();
    if (view && view->Core()) view->Core()->UILayerList(layers, rows);
}

int CVazavViewLayer::RowCount(CVazavView* view) const
{
    std::vector<CVazavLayer*> layers;
    std::vector<int> rows;
    LayerList(view, layers, rows);
    return int(rows.size());
}

int CVazavViewLayer::CurrentPos(CVazavView* view, int* offset) const
{
    if (m_pointerY < 0 || m_pointerY >= m_image.Height()) return -1;
    const int n = RowCount(view);
    const int y = m_pointerY + BarPos();
    const int row = y / H();
    // Written before the row is checked, so it is also set for a pointer below the last row; the
    // early return above leaves it untouched.
    if (offset) *offset = y % H();
    // Turns the row from the top into a position from the bottom. With 6 rows of 40 pixels, a
    // scroll of 30 and the pointer at 55, y is 85, the row is 2 and the position 3.
    return row >= 0 && row < n ? n - 1 - row : -1;
}

int CVazavViewLayer::IndentOfs(CVazavView* view, int listPos) const
{
    std::vector<CVazavLayer*> layers;
    std::vector<int> rows;
    LayerList(view, layers, rows);
    // Without a document the list is empty and the function ends here, which is why view->Core()
    // needs no check below.
    if (listPos < 0 || listPos >= int(rows.size())) return 0;
    bool clipped = false;
    const int level = view->Core()->LayerIndent(rows[size_t(listPos)], &clipped);
    return level * INDENT_X() + (clipped ? CLIP_W() : 0);
}

int CVazavViewLayer::CurrentRegion(CVazavView* view) const
{
    const int p = CurrentPos(view);
    if (p == -1) return -1;
    const int s = IndentOfs(view, p);
    if (m_pointerX < s) return 4;
    if (m_pointerX < s + VISIBLE_W()) return 0;
    CVazavLayer* layer = view->Core()->LayerAt(AbsIndex(view, p));
    // At magnification 1 the folder zone covers 20 to 65 pixels from the indent: the icon's 41 and
    // a gap of 5 after the visibility column.
    const int folderEnd = s + CVazav::MagInt(20) + CVazav::MagInt(20) / 4 + CVazav::MagInt(41);
    if (layer && layer->IsFolder() && m_pointerX < folderEnd) return 2;
    return 3;
}

int CVazavViewLayer::InsertPos(CVazavView* view, const std::vector<int>& rows, int* rowPos,
                               TDestType* dest) const
{
    *rowPos = -1;
    *dest = DEST_TOP;
    if (m_dragSource == -1 || m_pointerY < 0 || m_pointerY >= m_image.Height() || CurrentPos(view) == -1)
        return -1;
    const int y = m_pointerY + BarPos();
    const int row = y / H();
    const int n = view ? int(rows.size()) : 0;
    if (row < 0 || n - row < 0) return -1;
    *rowPos = n - row - 1;
    const int o = y % H();
    // The top third inserts above the pointed row, the rest at its own position. With 40-pixel
    // rows, offsets 0 to 12 are the top, 13 to 26 the centre, 27 to 32 DEST_BOTTOM_ABOVE and 33 to
    // 39 DEST_BOTTOM_BELOW.
    if (o < H() / 3) return n - row;
    if (o <= 2 * (H() / 3))
        *dest = DEST_CENTER;
    else if (o > 2 * (H() / 3) + H() / 6)
        *dest = DEST_BOTTOM_BELOW;
    else
        *dest = DEST_BOTTOM_ABOVE;
    return n - row - 1;
}

int CVazavViewLayer::AbsIndex(CVazavView* view, int listPos) const
{
    std::vector<CVazavLayer*> layers;
    std::vector<int> rows;
    LayerList(view, layers, rows);
    return AbsIndex(view, rows, listPos);
}

int CVazavViewLayer::AbsIndex(CVazavView* view, const std::vector<int>& rows, int listPos) const
{
    // 0 is also the index of a real layer, so this result cannot serve as a sign of failure.
    if (!view || !view->Core()) return 0;
    return view->Core()->LayerIndexAbs(rows, listPos);
}

CVazavLayer* CVazavViewLayer::AbsLayer(CVazavView* view, int listPos, const std::vector<CVazavLayer*>& layers,
                                       const std::vector<int>& rows) const
{
    if (!view || listPos < 0 || listPos >= int(layers.size()) || listPos >= int(rows.size())) return nullptr;
    return layers[size_t(listPos)];
}

bool CVazavViewLayer::CanInsert(CVazavView* view, int dest, int source) const
{
    if (!MovedHalfRow() || !view || !view->Core()) return false;
    return view->Core()->CanLayerInsert(dest, source);
}

// ---- drawing ----

void CVazavViewLayer::OnResize(QPainter* painter, CVazavView* view, int width, int height)
{
    (void)painter;
    m_image.Resize(width, height);
    FitScrollBar(m_bar, RowCount(view), H(), height);
}

void CVazavViewLayer::UpdateView(QPainter* painter, CVazavView* view)
{
    m_insertPossible = false;
    // PressRow tests presses against these three rectangles, so one left from an earlier paint
    // must not survive into this one.
    m_thumbRect.SetNull();
    m_maskRect.SetNull();
    m_linkRect.SetNull();
    m_image.Fill(CVazavUI::ListOutside());

    std::vector<CVazavLayer*> layers;
    std::vector<int> rows;
    LayerList(view, layers, rows);
    CVazavEngine* engine = view ? view->Core() : nullptr;
    const int n = int(rows.size());
    const int width = m_image.Width();
    const int scroll = BarPos();
    const int h = H();

    int rp = -1;
    TDestType dest = DEST_TOP;
    const int p = InsertPos(view, rows, &rp, &dest);
    const int target = rp >= 0 && rp < n ? rows[size_t(rp)] : -1;

    // The pointer zone of the hover row.
    int zone = 0;
    CVazavLayer* hoverLayer = AbsLayer(view, m_hoverPos, layers, rows);
    if (hoverLayer) {
        const int s = IndentOfs(view, m_hoverPos);
        // Zone 1 is the visibility column, 2 the same column with Shift held, 3 a folder's icon
        // and 0 the rest.
        if (m_pointerX >= s && m_pointerX < s + CVazav::MagInt(20)) zone = IsKeydown(0x01000020) ? 2 : 1;
        if (hoverLayer->IsFolder() && m_pointerX >= s + CVazav::MagInt(20) &&
            m_pointerX < s + CVazav::MagInt(20) + CVazav::MagInt(41))
            zone = 3;
    }

    bool markBox = false, markShown = false;
    if (p != -1 && engine) {
        const int d = engine->LayerIndexAbs(rows, p);
        if (MovedHalfRow() && engine->CanLayerInsert(d, m_dragSource)) {
            CVazavLayer* dl = engine->LayerAt(d);
            // Only the centre of a folder row means a drop into the folder and gets a box; other
            // drops get a line.
            markBox = dl && dl->IsFolder() && dest == DEST_CENTER;
            markShown = true;
            m_insertPossible = true;
        }
    }

    m_row.Resize(std::max(1, width), h);
    const int current = engine && engine->LayerNum() > 0 ? engine->ActiveIndex() : -1;
    int previousX = 0;
    for (int k = 0; k < n; ++k) {
        const int y = k * h - scroll;
        // Rows wholly outside the image are skipped, so the drawing cost follows the panel height
        // and not the number of layers.
        if (y + h <= 0 || y >= m_image.Height()) continue;
        const int pos = n - 1 - k;
        const int index = rows[size_t(pos)];
        CVazavLayer* layer = layers[size_t(pos)];
        TDrawListInfo info;
        info.listPos = pos;
        info.layerIndex = index;
        info.currentIndex = current;
        // The engine is not checked here because LayerList yields rows only when there is a
        // document.
        info.level = engine->LayerIndent(index, &info.clipped);
        info.x = info.level * INDENT_X() + (info.clipped ? CLIP_W() : 0);
        info.y = y;
        info.notLast = k != n - 1;
        info.active = index == current || engine->Layers().selected(index);

        m_row.Fill(CVazavUI::ListBG());
        DrawList(m_row, layer, view, &info, zone);
        if (m_dragArmed && markShown && info.active)
            m_row.Fill(0, 0, m_row.Width(), m_row.Height(), MakeBpp32(0xFFFFFFFFu), 128);
        Blit(m_image, info.x, y, m_row, TBltType::Copy, 255);
        // The line on top of a row starts at the indent of the row drawn above it: below a row
        // indented by 20 it starts at 20, even if this row starts at 0.
        m_image.DrawXLine(previousX, width - 1, y, info.separator, 255);
        previousX = info.x;
        if (info.clipped) {
            // At magnification 1 this comes to level * 20, so the icon stands in the extra 10
            // pixels by which a clipped row is indented.
            const int cx = CVazav::MagInt(5) + info.level * CVazav::MagInt(20) - CVazav::MagInt(10) / 2;
            const int cy = y + CVazav::MagInt(18);
            // Adding leaves the background as it is where the inverted icon is black; multiplying
            // does so where the plain icon is white.
            if (CVazav::DarkMode())
                Blit(m_image, cx, cy, m_clipInverted, TBltType::Add, 255);
            else
                Blit(m_image, cx, cy, m_clip, TBltType::Mul, 255);
        }
    }

    if (markShown) {
        const TBpp32 c = UIColorHighlight3();
        int l = 0;
        if (target >= 0) l = engine->LayerIndent(dest == DEST_BOTTOM_BELOW ? target - 1 : target, nullptr);
        const int mx = l * CVazav::MagInt(20);
        // Height of the boundary below which position p begins counting down: with 5 rows of 40, p
        // = 3 and a scroll of 30 it is 50, the top edge of the row at position 2.
        int my = h * n - h * p - scroll;
        if (!markBox) {
            CVazav::DrawInsertLine(&m_image, mx, my, width, c);
        } else {
            // For a centre drop p is the folder's own position, whose boundary is its lower edge;
            // one row up is where the box starts.
            my -= h;
            static const int kBox[5][2] = {{0, 162}, {-1, 162}, {-2, 128}, {-3, 64}, {-4, 48}};
            for (const auto& b : kBox) CVazavUI::DrawBox(&m_image, mx, my, width - mx, h, b[0], c, b[1]);
        }
    }
    // Without a painter the image, the hit rectangles and m_insertPossible are still brought up to
    // date.
    if (painter) m_image.Display(painter, 0, m_top);
}

} // namespace zelk
