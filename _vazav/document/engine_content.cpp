// What the document holds: the kinds and features of its layers, the colours and
// fonts its visible content needs, and the memory it occupies.
#include "_vazav/document/document_engine.h"

#include <algorithm>

namespace zelk {

namespace {

bool Monochrome(TBpp32 c) { return c.argb == 0xFF000000u || c.argb == 0xFFFFFFFFu; }

// The ink kinds, drawn in the layer colour: 1 and 8 bits, and the 16-bit layer,
// which is composited as 8-bit ink of finer steps.
bool InkKind(const CVazavLayer& l) { return l.Is1Bpp() || l.Is8Bpp() || l.Is16Bpp(); }

// Black or white text, its drawn edges included, needs no colour.
bool MonochromeText(const CTextBalloon& t)
{
    return Monochrome(t.m_color) && (t.m_innerEdge <= 0 || Monochrome(t.m_innerEdgeColor)) &&
           (t.m_outerEdge <= 0 || Monochrome(t.m_outerEdgeColor));
}

// Whether pred holds for some layer of the stack.
template <class F>
bool AnyLayer(const CVazavEngine& e, F pred)
{
    for (int i = 0; i < e.LayerNum(); ++i)
        if (const CVazavLayer* layer = e.LayerAt(i); layer && pred(*layer)) return true;
    return false;
}

// f(object) for every object of every vector layer, bottom to top and in list order.
template <class F>
void ForEachVectorObject(const CVazavEngine& e, F f)
{
    for (int i = 0; i < e.LayerNum(); ++i) {
        const CVazavLayer* layer = e.LayerAt(i);
        if (!layer || !layer->IsVector()) continue;
        const auto& list = layer->Vector().List();
        for (int k = 0; k < list.count(); ++k)
            if (const CVazavVector* v = list.item(k)) f(*layer, *v);
    }
}

int64_t PlainBytes(const CImageBase& image) { return int64_t(image.RowBytes()) * image.Height(); }

} // namespace

bool CVazavEngine::IncludeClip() const
{
    return AnyLayer(*this, [](const CVazavLayer& l) { return l.Clipping(); });
}

bool CVazavEngine::IncludeMask() const
{
    return AnyLayer(*this, [](const CVazavLayer& l) { return l.Masking(); });
}

bool CVazavEngine::IncludeVectorLayer() const
{
    return AnyLayer(*this, [](const CVazavLayer& l) { return l.IsVector(); });
}

bool CVazavEngine::IncludeTextLayer() const
{
    return AnyLayer(*this, [](const CVazavLayer& l) { return l.IsText(); });
}

bool CVazavEngine::Include64bpp() const
{
    return AnyLayer(*this, [](const CVazavLayer& l) { return l.Is64Bpp(); });
}

bool CVazavEngine::IncludeHalftone() const
{
    return AnyLayer(*this, [](const CVazavLayer& l) { return l.Is8Bpp() && l.HalftoneType() != HalftoneNone; });
}

bool CVazavEngine::IncludeColoredLayer() const
{
    return AnyLayer(*this, [](const CVazavLayer& l) { return InkKind(l) && !Monochrome(l.Color()); });
}

bool CVazavEngine::IncludeHiddenLayer(int index) const
{
    const CVazavLayer* layer = LayerAt(index);
    if (!layer) return false;
    if (!layer->IsFolder()) return !layer->Visible();
    int first = -1, last = -1;
    if (!FolderRange(index, &first, &last)) return false;
    for (int i = first; i <= last; ++i) {
        const CVazavLayer* l = LayerAt(i);
        if (l && l->TypeBitmap() && !l->Visible()) return true;
    }
    return false;
}

int CVazavEngine::VisibleVectorObjectNum() const
{
    int n = 0;
    ForEachVectorObject(*this, [&](const CVazavLayer& layer, const CVazavVector& v) {
        n += layer.Visible() && v.Visible();
    });
    return n;
}

bool CVazavEngine::HasOutsideCanvasPixel() const
{
    return AnyLayer(*this, [this](const CVazavLayer& l) {
        return l.TypeBitmap() && (!l.OfsOrigin() || l.Width() != Width() || l.Height() != Height());
    });
}

int CVazavEngine::UsedColor() const
{
    for (int i = 0; i < LayerNum(); ++i) {
        const CVazavLayer* layer = LayerAt(i);
        if (!layer || !layer->Visible()) continue;
        // Text and pen layers hold 32-bit pixels like a colour layer; only text
        // tells its colours.
        if (layer->IsText()) {
            if (!MonochromeText(layer->Text().TB())) return 32;
            continue;
        }
        if (layer->Type32() || layer->Type64()) return 32;
        if (InkKind(*layer) && !Monochrome(layer->Color())) return 32;
        if (!layer->IsVector()) continue;
        const auto& list = layer->Vector().List();
        for (int k = 0; k < list.count(); ++k) {
            const CVazavVector* v = list.item(k);
            if (!v || !v->Visible()) continue;
            if (v->Prop().m_type == VectorImage || !Monochrome(v->Prop().m_color)) return 32;
        }
    }
    return 8;
}

std::vector<TBpp32> CVazavEngine::UsedPalette(int) const { return {}; }

void CVazavEngine::UsedFonts(std::vector<std::wstring>& fonts) const
{
    ForEachVectorObject(*this, [&](const CVazavLayer&, const CVazavVector& v) {
        if (v.Prop().m_type != VectorText) return;
        const std::wstring& font = v.Text().m_family;
        if (std::find(fonts.begin(), fonts.end(), font) == fonts.end()) fonts.push_back(font);
    });
}

int CVazavEngine::ComicTemplateNum() const
{
    int n = 0;
    ForEachVectorObject(*this, [&](const CVazavLayer&, const CVazavVector& v) { n += v.Prop().m_type == VectorComic; });
    return n;
}

int64_t CVazavEngine::Size() const
{
    // Only read; the core hands out its preview for drawing into.
    int64_t bytes = PlainBytes(const_cast<CVazavEngine*>(this)->PreviewImage()) + PlainBytes(PreviewMipImageHeld());
    bytes += int64_t(m_density.Size()) + m_liquifyData.Size();
    bytes += CopyImg64().AllocatedBytes() + CopyImg32().AllocatedBytes() + CopyImg16().AllocatedBytes() +
             CopyImg8().AllocatedBytes() + CopyImg1().AllocatedBytes() + CopySelectImg().AllocatedBytes() +
             CopyMaskImg().AllocatedBytes();
    bytes += m_pixelCache.AllocatedBytes();
    // The composite's row cache, a whole canvas of rows when it is full.
    const int64_t rowBytes = int64_t(Width()) * int64_t(sizeof(TBpp32));
    for (const auto& row : m_rowCache) bytes += row ? rowBytes : 0;
    bytes += int64_t(m_fallbackRow.size()) * int64_t(sizeof(TBpp32));
    for (int i = 0; i < LayerNum(); ++i)
        if (const CVazavLayer* layer = LayerAt(i)) bytes += layer->Size();
    for (int i = 0; i < SelectNum(); ++i)
        if (const CVazavSelect* select = SelectAt(i)) bytes += select->Size();
    return bytes;
}

int64_t CVazavEngine::MaxSizeLayerImg() const
{
    int64_t most = 0;
    for (int i = 0; i < LayerNum(); ++i)
        if (const CVazavLayer* layer = LayerAt(i)) most = std::max(most, layer->MaxSizeImg());
    return most;
}

} // namespace zelk
