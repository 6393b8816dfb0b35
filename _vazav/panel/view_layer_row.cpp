// One row of the layer list: visibility mark, thumbnail or folder icon, mask
// thumbnail with its link square, label, badges and icons, and the preview of a
// folder's contents while the pointer rests on its icon.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/panel/view_layer.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_mipmap.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/blend/line_draw.h"
#include "zelk/blend/vazav_string.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/vazav.h"
#include "zelk/panel/vazav_ui.h"

namespace zelk {

namespace {

const TBpp32 kBlack = MakeBpp32(0xFF000000u);
const TBpp32 kWhite = MakeBpp32(0xFFFFFFFFu);
const TBpp32 kGrey = MakeBpp32(0xFF808080u);

// Passes design units through MagInt, so the plain numbers in the layout code below follow the
// interface scale. The worked examples in this part take M(n) as n.
int M(int n) { return CVazav::MagInt(n); }

// Copies the whole of src to (x, y). The info carries both a colour and a key colour, so one
// helper serves the inked thumbnails and the Key icons, whose key is opaque blue. The opacity is
// cut to eight bits, so callers must stay within 0 to 255; 256 would wrap to 0.
template <class Src>
void Blit(CImage32& dst, int x, int y, Src& src, TBltType type, int opacity, TBpp32 colour = kBlack)
{
    CBltInfo<TBpp32> info;
    info.type = type;
    info.opacity = uint8_t(opacity);
    info.color = colour;
    info.keyColor = MakeBpp32(0xFF0000FFu);
    BltRect(&info, dst, x, y, src, 0, 0, src.Width(), src.Height());
}

// Four one-pixel lines on the edge of r.
void Outline(CImage32& image, const NRECT& r, TBpp32 colour, int opacity)
{
    // An empty rectangle draws nothing. The side lines start one pixel below the top and end one
    // above the bottom, so each corner is blended once; painting it twice would show at partial
    // opacity, such as the 192 used for the folder preview. The inner size tests keep a
    // one-pixel-wide or one-pixel-high rectangle from being painted twice in the same way.
    if (r.width <= 0 || r.height <= 0) return;
    const uint8_t op = uint8_t(opacity);
    image.Fill(r.x, r.y, r.width, 1, colour, op);
    if (r.height > 1) image.Fill(r.x, r.y + r.height - 1, r.width, 1, colour, op);
    if (r.height > 2) {
        image.Fill(r.x, r.y + 1, 1, r.height - 2, colour, op);
        if (r.width > 1) image.Fill(r.x + r.width - 1, r.y + 1, 1, r.height - 2, colour, op);
    }
}

std::wstring Num(long long v) { return std::to_wstring(v); }

// The diagnostic label: indexes, ids, offsets and the state prefixes.
std::wstring DebugLabel(CVazavEngine& e, CVazavLayer& l, int index)
{
    std::wstring s = L" [" + Num(index) + L"] id:" + Num(l.ID()) + L" pid:" + Num(l.ParentID()) + L" eid:" +
                     Num((long long)l.EditID());
    bool found = false;
    // An index of -1 means there is no clip base to print; the found flag is needed for the call
    // but not read.
    const int cbi = e.ClipBaseIndex(index, found);
    if (cbi != -1) s += L" cbi:" + Num(cbi);
    if (!l.OfsOrigin()) s += L" L(" + Num(l.OfsX()) + L"," + Num(l.OfsY()) + L")";
    if (l.Mask() && (l.Mask()->OfsX() != 0 || l.Mask()->OfsY() != 0))
        s += L" M(" + Num(l.Mask()->OfsX()) + L"," + Num(l.Mask()->OfsY()) + L")";
    if (l.MovingX_Int() != 0 || l.MovingY_Int() != 0)
        s += L" <" + Num(l.MovingX_Int()) + L"," + Num(l.MovingY_Int()) + L">";
    const NRECT b = l.BoundRect();
    if (!(b.x == 0 && b.y == 0 && b.width == 0 && b.height == 0))
        s += L" xywh [" + Num(b.x) + L"," + Num(b.y) + L", " + Num(b.width) + L"," + Num(b.height) + L"]";
    int first = 0, last = 0;
    if (l.IsFolder() && e.FolderRange2(index, &first, &last))
        s += L" range2 [" + Num(first) + L"..." + Num(last) + L"]";
    // Each mark is put in front of the text built so far, so the last test ends up leftmost. A
    // new, edited layer that is also the copy source reads "* CN [3] id:..." at index 3.
    if (l.IsNew()) s = L"N" + s;
    if (l.ID() == e.CopyLayerID()) s = L"C" + s;
    if (l.NeedHistUpdate()) s = L"H" + s;
    if (l.IsEdited()) s = L"* " + s;
    if (!e.CheckLayerRelation(index)) s = L"XXX " + s;
    return s;
}

} // namespace

// Builds the text from the name, or from the diagnostic label, and then appends a suffix for each
// state that applies. An index with no layer gives an empty string.
std::wstring CVazavViewLayer::LabelText(CVazavEngine& e, int index)
{
    CVazavLayer* l = e.LayerAt(index);
    if (!l) return std::wstring();
    std::wstring s = CVazav::DebugLayerID() ? DebugLabel(e, *l, index) : l->Name();
    if (l->Masking()) s += L" [" + S(l->MaskingType() == 1 ? VazavStrStencil : VazavStrMask) + L"]";
    if (l->Overlay().Materials().count() > 0) s += L" @" + Num(l->Overlay().Materials().count());
    // The frame count is shown just for layers without a parent while animation is enabled, and a
    // count of 1 is left out as the plain case.
    if (e.Animation() && e.Animation()->Enabled() && l->NoParent() && l->FrameNum() != 1)
        s += L" (" + Num(l->FrameNum()) + L"f)";
    std::wstring a, b;
    // Opacity and halftone share one pair of brackets, and the space between them is added when
    // both are present. An 8-bit halftone layer at 50 percent with 60 lines gives " [50% 60L]"; at
    // 100 percent it gives " [60L]", and with neither the brackets are dropped.
    const int percent = ToAlpha100(l->Alpha());
    if (percent != 100) a = Num(percent) + L"%";
    if (l->Type() == Layer8Bpp && l->HalftoneType() != HalftoneNone)
        b = (a.empty() ? L"" : L" ") + Num(l->HalftoneLine()) + L"L";
    if (!a.empty() || !b.empty()) s += L" [" + a + b + L"]";
    if (l->IsPen() && !l->Pen().Drawing()) s += L" [" + Num((long long)l->Pen().DrawMs()) + L" ms]";
    if (l->Masking() && !l->Is8Bpp()) s = L"!!! " + s;
    if (l->Is16Bpp()) s += L" (16)";
    if (l->Is64Bpp()) s += L" (64)";
    return s;
}

void CVazavViewLayer::DrawList(CImageView& rowView, CVazavLayer* layer, CVazavView* view, TDrawListInfo* info,
                               int zone)
{
    if (!layer || !info) return;
    CImage32& row = rowView;
    const TDrawListInfo& I = *info;
    const int W = row.Width(), h = row.Height();
    const bool hover = m_hoverPos == I.listPos;
    const bool dark = CVazav::DarkMode();

    // The active fill wins over the hover fill, which also needs the pointer in zone 0 and no drag
    // under way.
    if (I.active)
        CVazavUI::ListFillActive(&row, M(20), 0, W, h, I.layerIndex == I.currentIndex);
    else if (hover && zone == 0 && m_dragSource == -1)
        CVazavUI::ListFillHover(&row, M(20), 0, W, h);

    if (layer->Visible()) {
        const double cx = M(20) / 2, cy = h / 2;
        row.FillCircle(cx, cy, CVazav::MagDouble(5), dark ? kWhite : kBlack, dark ? 160 : 64, true);
        row.FillCircle(cx, cy, CVazav::MagDouble(2.5), kWhite, dark ? 160 : 96, true);
    }
    CVazavUI::DrawBox(&row, 0, 0, M(20), h + (I.notLast ? 1 : 0), 0, I.separator, 255);
    // Zone 1 tints the cell of the hovered row, while zone 2 tints the cells of all the other rows
    // and leaves the hovered one plain.
    if ((zone == 1 && hover) || (zone == 2 && !hover)) row.Fill(0, 0, M(20), h, UIColorHighlight(), 24);

    // DrawThumbSlot fills this rectangle in, and DrawMaskSlot places the link square from it, so
    // the thumbnail must be handled first.
    NRECT thumb;
    DrawThumbSlot(rowView, layer, I, hover, zone, thumb);
    // While a selection source is set, the hovered row shows a frame centred where a folder icon
    // would sit, whatever the layer's kind. Two nested outlines give it a thickness of two pixels,
    // and holding the tested key changes its colour.
    if (m_selectSource != -1 && hover) {
        const int tx = M(20) + M(2) + M(20) / 4;
        const int fw = m_folderOpen.Width(), fh = m_folderOpen.Height();
        const NRECT box(tx + h / 2 - fw / 2, h / 2 - fh / 2, fw, fh);
        row.Fill(box.x, box.y, box.width, box.height, kWhite, 128);
        const TBpp32 c = IsKeydown(0x01000020) ? MakeBpp32(0xFFF05050u) : UIColorHighlight3();
        Outline(row, box, c, 255);
        Outline(row, NRECT(box.x + 1, box.y + 1, box.width - 2, box.height - 2), c, 255);
    }
    if (layer->HasMask()) DrawMaskSlot(rowView, layer, I, hover, thumb);

    CVazavEngine* engine = view ? view->Core() : nullptr;
    // Room for the mask thumbnail, zero without one. It repeats the offset worked out in
    // DrawMaskSlot, so the two must change together or the label will run into the mask. Here 27 *
    // 1.5 is cut to 40 and plus 12 gives 52, so the label starts at ThumbSize() + 38 without a
    // mask and ThumbSize() + 90 with one.
    const int mo = layer->HasMask() ? int((M(20) + M(2) + M(20) / 4) * 1.5) + M(12) : 0;
    const int textLeft = mo + ThumbSize() + M(20) + M(20) / 2 + M(8);
    m_text.SetColor(CVazavUI::ListText());
    m_text.SetCharSize(H() / 3);
    m_text.SetBold(I.active);
    if (engine) m_text.DrawString(&row, LabelText(*engine, I.layerIndex), textLeft, M(13), nullptr, true);

    CVazavUI::DrawBox(&row, 0, 0, W - I.x, h + (I.notLast ? 1 : 0), 0, I.separator, 255);
    DrawBadges(rowView, layer, I, hover);
    if (m_folderPreview == I.layerIndex) DrawFolderPreview(rowView, view, I);
}

// Draws the folder icon or the layer thumbnail and hands its rectangle back through thumb. Both
// are centred in a square as wide as the row is high, starting at tx: with h 50 and a thumbnail 40
// wide, x is 27 + 25 - 20 = 32.
void CVazavViewLayer::DrawThumbSlot(CImageView& rowView, CVazavLayer* layer, const TDrawListInfo& I,
                                    bool hover, int zone, NRECT& thumb)
{
    CImage32& row = rowView;
    const int h = row.Height();
    const int tx = M(20) + M(2) + M(20) / 4;
    if (layer->IsFolder()) {
        CImage32& icon = layer->OpenFolder() ? m_folderOpen : m_folderClosed;
        thumb.Set(tx + h / 2 - icon.Width() / 2, h / 2 - icon.Height() / 2, icon.Width(), icon.Height());
        Blit(row, thumb.x, thumb.y, icon, TBltType::Key, zone == 3 && hover ? 196 : 255);
        return;
    }
    // The slot is measured from the 32-bit thumbnail whichever depth is drawn below, while Blit
    // copies the source at its own size. The thumbnails of a layer must therefore agree in size to
    // fill the frame.
    const CImage32& t32 = layer->Thumb32();
    const int tw = t32.Width(), th = t32.Height();
    thumb.Set(tx + h / 2 - tw / 2, h / 2 - th / 2, tw, th);
    // Written for the hovered row alone, shifted by the row's origin, so drawing the other rows
    // does not overwrite it.
    if (hover) m_thumbRect = NRECT(&thumb, I.x, I.y);
    const TLayerType kind = layer->Type();
    if (layer->Masking()) {
        // Masking layers show as one ink on a flat ground instead of in their own colour: white on
        // black for type 1, black on white for the rest.
        const bool black = layer->MaskingType() == 1;
        row.Fill(&thumb, black ? kBlack : kWhite);
        const TBpp32 ink = black ? kWhite : kBlack;
        if (layer->Is1Bpp() || layer->Is8Bpp())
            Blit(row, thumb.x, thumb.y, layer->Thumb8(), TBltType::Normal, 255, ink);
        else
            Blit(row, thumb.x, thumb.y, layer->Thumb32(), TBltType::A_Color, 255, ink);
    } else {
        row.FillChecker(thumb.x, thumb.y, tw, th, kWhite, MakeBpp32(0xFFE0E0E0u), CVazav::MagShift(8), 0, 0);
        const TBpp32 colour = layer->Color();
        if (kind == Layer1Bpp || kind == Layer8Bpp)
            Blit(row, thumb.x, thumb.y, layer->Thumb8(), TBltType::Normal, 255, colour);
        else if (kind == Layer16Bpp)
            Blit(row, thumb.x, thumb.y, layer->Thumb16(), TBltType::Normal, 255, colour);
        else if (layer->Is64Bpp())
            Blit(row, thumb.x, thumb.y, layer->Thumb64(), TBltType::Normal, 255, colour);
        else
            Blit(row, thumb.x, thumb.y, layer->Thumb32(), TBltType::Normal, 255, colour);
    }
    CVazavUI::DrawBox(&row, thumb.x, thumb.y, thumb.width, thumb.height, 0, kBlack, 128);
    // A layer that has a mask offers two possible targets, so the extra white and grey boxes mark
    // the layer thumbnail here, and DrawMaskSlot marks the mask the same way. Without a mask there
    // is nothing to tell apart.
    if (layer->HasMask() && layer->OpLayer()) {
        CVazavUI::DrawBox(&row, thumb.x, thumb.y, thumb.width, thumb.height, 1, kWhite, 255);
        CVazavUI::DrawBox(&row, thumb.x, thumb.y, thumb.width, thumb.height, 2, kGrey, 255);
    }
}

// Draws the mask thumbnail to the right of the layer's, then the link square between them. The
// mask is used without a null test, so the caller must have checked HasMask() first, as DrawList
// does.
void CVazavViewLayer::DrawMaskSlot(CImageView& rowView, CVazavLayer* layer, const TDrawListInfo& I,
                                   bool hover, const NRECT& thumb)
{
    CImage32& row = rowView;
    const int h = row.Height();
    const int tx = M(20) + M(2) + M(20) / 4;
    const int mo = int(tx * 1.5) + M(12);
    CVazavLayerMask* mask = layer->Mask();
    CImage16& mt = mask->Thumb();
    const int mw = mt.Width(), mh = mt.Height();
    const NRECT r(tx + h / 2 + mo - mw / 2, h / 2 - mh / 2, mw, mh);
    if (hover) m_maskRect = NRECT(&r, I.x, I.y);
    row.Fill(&r, kWhite);
    Blit(row, r.x, r.y, mt, TBltType::NormalDA, 255, kBlack);
    if (!mask->Enabled()) {
        const TBpp32 red = MakeBpp32(0xFFFF0000u);
        // The far ends stop one pixel short to leave room for the shifted second copy. In a tall
        // mask 20 wide the first copy ends at r.x + 18 and the second at r.x + 19, the last
        // column.
        const double x0 = r.x, y0 = r.y, x1 = r.x + mw - 2, y1 = r.y + mh - 2;
        // The second copy sits one pixel across the line, so the cross reads at any size.
        const bool wide = mw > mh;
        const double dx = wide ? 0 : 1, dy = wide ? 1 : 0;
        for (int k = 0; k < 2; ++k) {
            DrawLineAA(&row, x0 + dx * k, y0 + dy * k, 255, x1 + dx * k, y1 + dy * k, 255, red);
            DrawLineAA(&row, x0 + dx * k, y1 + dy * k, 255, x1 + dx * k, y0 + dy * k, 255, red);
        }
    }
    CVazavUI::DrawBox(&row, r.x, r.y, r.width, r.height, 0, kBlack, 128);
    if (layer->OpMask()) {
        CVazavUI::DrawBox(&row, r.x, r.y, r.width, r.height, 2, kGrey, 255);
        CVazavUI::DrawBox(&row, r.x, r.y, r.width, r.height, 1, kWhite, 255);
    }

    const int side = M(10);
    const int left = thumb.x + thumb.width, right = r.x;
    // Centred in the gap between the two thumbnails: with the layer ending at 72, the mask
    // starting at 84 and a side of 10, x is 72 + 6 - 5 = 73. The square is white, and a linked
    // mask fills all but a one-pixel rim with dark grey.
    const NRECT link(left + (right - left) / 2 - side / 2, thumb.y + thumb.height / 2 - M(5), side, side);
    row.Fill(&link, kWhite);
    if (layer->MaskLinked()) row.Fill(link.x + 1, link.y + 1, side - 2, side - 2, MakeBpp32(0xFF404040u));
    if (hover) m_linkRect = NRECT(&link, I.x, I.y);
}

// Badges are placed from the right edge of the list image, brought into row coordinates by taking
// off I.x, so they stay by that edge however far the row is set in.
void CVazavViewLayer::DrawBadges(CImageView& rowView, CVazavLayer* layer, const TDrawListInfo& I, bool hover)
{
    CImage32& row = rowView;
    CImage32* gear = m_icons[9];
    const int e = m_image.Width() - I.x;
    // Badges move left to clear the gear on the active row alone; a 24-pixel icon reserves 28. A
    // row that is merely hovered keeps its badges in place. The icon pointer may be null, in which
    // case nothing is reserved or drawn.
    const int gs = I.active && gear ? gear->Width() + 4 : 0;
    if ((layer->Is1Bpp() || layer->Is8Bpp()) && !layer->Masking()) {
        const int v = M(10);
        const int bx = e - v - gs - M(4), by = H() - v - M(5);
        row.Fill(bx - 1, by - 1, v + 2, v + 2, kGrey);
        row.Fill(bx, by, v, v, layer->Color());
        m_text.SetCharSize(H() / 4);
        // The text object is shared with the label, which leaves it bold on the active row, so
        // size and weight are set again before each badge.
        m_text.SetBold(false);
        m_text.DrawString(&row, layer->Is1Bpp() ? L"1" : L"8", bx - M(8), by, nullptr, true);
    }
    if (layer->IsPen()) {
        m_text.SetCharSize(H() / 4);
        m_text.SetBold(false);
        m_text.DrawString(&row, L"V", e - gs - M(4) - M(8), H() - M(10) - M(5), nullptr, true);
    }
    if (layer->Locked()) Blit(row, M(20) - M(3), M(14), m_lock, TBltType::Key, 255);
    if (layer->Draft()) Blit(row, e - gs - M(15), M(6), m_draft, TBltType::Copy, 255);
    if (gear && (hover || I.active)) {
        // Tests the horizontal position alone; hover supplies the row. An inactive row shows a
        // faint gear while the pointer is over its spot, and the active row keeps its gear and
        // brightens it when the pointer is in that column.
        const bool inZone = m_pointerX >= GearLeft();
        if (hover && inZone) Blit(row, GearLeft() - I.x, GearOfsY(), *gear, TBltType::Normal, 96);
        if (I.active) Blit(row, GearLeft() - I.x, GearOfsY(), *gear, TBltType::Normal, inZone ? 255 : 210);
    }
}

// Fits the layer into the folder icon's size less four pixels, keeping its proportions, and draws
// it beside the icon. A missing view, engine or layer, an empty size or a failed mipmap draw
// leaves the row as it was.
void CVazavViewLayer::DrawFolderPreview(CImageView& rowView, CVazavView* view, const TDrawListInfo& I)
{
    CVazavEngine* engine = view ? view->Core() : nullptr;
    CVazavLayer* layer = engine ? engine->LayerAt(I.layerIndex) : nullptr;
    if (!layer || layer->Width() <= 0 || layer->Height() <= 0) return;
    const int fw = m_folderOpen.Width() - 4, fh = m_folderOpen.Height() - 4;
    if (fw <= 0 || fh <= 0) return;
    // The longer side takes the full box and the other is scaled down, multiplying in 64 bits
    // before dividing so that large layers do not overflow. With a 36 by 36 box, a 4000 by 1000
    // layer gives 36 by 9. One of 4000 by 100 rounds down to a height of 0, which the test below
    // turns away.
    int pw = fw, ph = fh;
    if (layer->Width() > layer->Height())
        ph = int((long long)fh * layer->Height() / layer->Width());
    else
        pw = int((long long)fw * layer->Width() / layer->Height());
    if (pw <= 0 || ph <= 0) return;
    CImage32 preview(pw, ph);
    if (!CVazavViewMisc::DrawMipmapLayer(view, &preview, I.layerIndex)) return;
    Outline(preview, NRECT(0, 0, pw, ph), kBlack, 192);
    const int tx = M(20) + M(2) + M(20) / 4;
    Blit(rowView, tx + M(41), rowView.Height() / 2 - ph / 2, preview, TBltType::Copy, 255);
}

} // namespace zelk
