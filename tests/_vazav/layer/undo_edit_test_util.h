// A small document with one layer of every part the edit steps reach (raster
// pixels, a mask, vector objects, pen strokes, materials, a selection), and a
// fingerprint of everything those steps may change, so that a test can say "the
// document is exactly as it was" in one comparison.
#pragma once

#include "_vazav/document/document_engine.h"
#include "_vazav/layer/undo.h"
#include "_vazav/layer/undo_act.h"
#include "tests/_vazav/layer/layer_kind_test_util.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

namespace zelk::test {

// Stack indexes of the fixture's layers.
enum : int { kRaster = 0, kMasked = 1, kVectors = 2, kPen = 3, kMaterials = 4 };

// The constructor must add the layers in the order of the indexes above, since L looks them up by
// position. Edits rely on its exact contents, such as three vector objects and a frame followed by
// a picture, so a change here can upset tests elsewhere.
class NEditDoc {
public:
    static constexpr int W = 200, H = 150;

    NEditDoc()
    {
        e.SetDpi(350);
        e.AddSelect(W, H);
        CVazavLayer* a = Add(Layer32Bpp, L"A");
        for (int y = 10; y < 60; y += 3)
            for (int x = 5; x < 170; x += 7) Paint(*a, x, y, unsigned(x * 13 + y));
        CVazavLayer* b = Add(Layer8Bpp, L"B");
        for (int i = 0; i < 40; ++i) Paint(*b, 20 + i * 3, 30 + i, unsigned(i + 1));
        CVazavLayerMask* mask = b->CreateMask(CVazavLayerProp::OpLayer);
        // Thirty values from 1000 to 30000 on a diagonal from (130, 10) to (159, 39); no two are
        // equal, so a misplaced pixel is noticed.
        for (int i = 0; i < 30; ++i) Poke(mask->Img(), 130 + i, 10 + i, TBpp16{uint16_t(1000 * (i + 1))});
        CVazavLayer* v = Add(LayerVector, L"V");
        // The rectangles start at (10, 20), (50, 30) and (90, 40), so the objects can be told
        // apart by position alone.
        for (int k = 0; k < 3; ++k)
            if (CVazavVector* o = e.AddVector(v, k)) o->SetRect(10 + 40 * k, 20 + 10 * k, 30, 25);
        CVazavLayer* p = Add(LayerPen, L"P");
        for (int k = 0; k < 2; ++k) {
            CPenObject o;
            for (int i = 0; i < 4; ++i) {
                CStrokePoint s;
                s.x = 30 + 20 * k + i * 5;
                s.y = 40 + i * 3;
                s.pressure = 0.5;
                o.m_stroke.Data().push_back(s);
            }
            p->Pen().Objects().push_back(o);
        }
        // Painted separately from the stroke objects above, so the pixels and the object list can
        // be checked independently. The colours rise by one along the line and are all different.
        for (int i = 0; i < 20; ++i) Poke(p->Img32(), 30 + i, 40 + i, MakeBpp32(0xFF102030u + unsigned(i)));
        CVazavLayer* m = Add(Layer32Bpp, L"M");
        CVazavLayerOverlayProp frame;
        frame.SetFrameRect(10, 10, 90, 70, 3);
        frame.m_color = MakeBpp32(0xFF00FF00u);
        // The frame is added first and the picture second; tests select them as materials 0 and 1.
        m->Overlay().AddFrame(frame, true, true);
        CImage32 picture;
        picture.Resize(9, 7);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x) picture.PixelSetNC(x, y, MakeBpp32(0xFF000000u | unsigned(x * 20 + y)));
        CVazavLayerOverlayProp place;
        place.SetImg(120, 80, 1.0, 1.0, 0.0);
        m->Overlay().AddImg(picture, place, true);
        e.SetActive(kRaster);
    }

    CVazavLayer* L(int i) { return e.LayerAt(i); }

    int Undo(int* kind = nullptr) { return CVazavUndoAct::Undo(&e, nullptr, &h, kind); }
    int Redo(int* kind = nullptr) { return CVazavUndoAct::Redo(&e, nullptr, &h, kind); }

    // Members are built in this order and destroyed in reverse: the history takes the engine's
    // address, so the document has to come first and outlive it.
    NDoc doc{W, H};
    CVazavEngine& e = doc.e;
    CVazavUndo h{&doc.e};

private:
    CVazavLayer* Add(TLayerType kind, const std::wstring& name)
    {
        CVazavLayer* l = AddKind(e, kind, name);
        // The count already includes the new layer, so the five layers get IDs 1 to 5.
        l->SetID(e.LayerNum());
        return l;
    }
};

// Values folded into one number and written out, so that two fingerprints differ
// where the documents do.
class NPrint {
public:
    NPrint& operator<<(double v)
    {
        // Geometry goes through turns and back; what survives is its value, not
        // its last bits.
        const double r = std::round(v * 1e6) / 1e6;
        // A tiny negative value rounds to -0.0, which would print differently from 0, so both are
        // written as 0. The stream then applies its default of six significant digits: 123.4567 is
        // written as 123.457.
        m_out << (r == 0.0 ? 0.0 : r) << ' ';
        return *this;
    }
    NPrint& operator<<(int64_t v) { m_out << v << ' '; return *this; }
    // Without an exact match, an int would convert equally well to several of these types and the
    // call would be ambiguous.
    NPrint& operator<<(int v) { return *this << int64_t(v); }
    NPrint& operator<<(bool v) { return *this << int64_t(v); }
    NPrint& operator<<(uint64_t v) { m_out << v << ' '; return *this; }
    // Keeps string literals as text; without it a pointer would convert to bool and print as 1.
    NPrint& operator<<(const char* s) { m_out << s; return *this; }
    NPrint& operator<<(const std::wstring& s)
    {
        // Characters outside ASCII are written as a question mark, so names that differ only in
        // such characters look the same here.
        for (wchar_t c : s) m_out << char(c < 128 ? c : '?');
        m_out << ' ';
        return *this;
    }
    std::string str() const { return m_out.str(); }

private:
    std::ostringstream m_out;
};

// FNV-1a over a stream of values.
struct NHash {
    uint64_t h = 1469598103934665603ull;
    void Add(uint64_t v)
    {
        // Takes the eight bytes lowest first, each one altering the running value, so the order in
        // which values are added matters as well.
        for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (8 * i)) & 0xFF)) * 1099511628211ull;
    }
};

// Covers only the w by h canvas; pixels that a move carries outside it do not count.
inline uint64_t CanvasHash(const CVazavLayer& l, int w, int h)
{
    NHash hash;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) hash.Add(Raw(l, x, y));
    return hash.h;
}

template <class T>
uint64_t ImageHash(const CImageTile<T>& img)
{
    NHash hash;
    // The size goes in first, so that images of 2 by 6 and 3 by 4 with the same run of pixels
    // differ.
    hash.Add(uint64_t(img.Width()));
    hash.Add(uint64_t(img.Height()));
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            const auto p = Peek(img, x, y);
            uint64_t v = 0;
            // A pixel smaller than eight bytes leaves the rest of v at zero, so the result is well
            // defined; a pixel type must not be larger than v.
            std::memcpy(&v, &p, sizeof(p));
            hash.Add(v);
        }
    return hash.h;
}

// A mask as the canvas sees it: moves may re-tile it into a larger image.
inline uint64_t MaskHash(const CVazavLayerMask& m, int w, int h)
{
    NHash hash;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Canvas to mask coordinates: with an offset of 5, canvas column 0 is mask column -5,
            // which lies outside and counts as 0. A mask enlarged with zeros therefore keeps its
            // hash.
            const int mx = x - m.OfsX(), my = y - m.OfsY();
            const bool in = mx >= 0 && my >= 0 && mx < m.Width() && my < m.Height();
            hash.Add(in ? Peek(m.Img(), mx, my).v : 0);
        }
    return hash.h;
}

inline void PrintVectors(NPrint& p, const CVazavLayer& l)
{
    const CVazavLayerVector::TObjectList& list = l.Vector().List();
    // The current index, and below it the selected flags, are included, so undoing a vector step
    // must restore the selection too.
    p << "objects" << list.count() << list.current();
    for (int i = 0; i < list.count(); ++i) {
        const CVazavVector* o = list.item(i);
        const CVazavVectorProp& q = o->Prop();
        p << "[" << list.selected(i) << int(q.m_type) << q.m_name << q.m_visible << int64_t(q.m_color.argb)
          << int(q.m_opacity) << q.m_lineWidth << o->Rect().x << o->Rect().y << o->Rect().width
          << o->Rect().height;
        for (const auto& pt : o->Points()) p << pt.x << pt.y;
        p << "]";
    }
}

inline void PrintMaterials(NPrint& p, const CVazavLayer& l)
{
    const CVazavLayerOverlay::TMaterialList& list = l.Overlay().Materials();
    // Only the count is written, not which material is current or selected, so a change of that
    // alone goes unnoticed.
    p << "materials" << list.count();
    for (int i = 0; i < list.count(); ++i) {
        const CVazavLayerOverlayData* m = list.item(i);
        const CVazavLayerOverlayProp& q = m->Prop();
        p << "[" << int(m->Kind()) << q.m_cx << q.m_cy << q.m_sx << q.m_sy << q.m_angle << q.m_x1 << q.m_y1
          << q.m_x2 << q.m_y2 << q.m_lineWidth << int64_t(q.m_color.argb) << ImageHash(m->Img());
        for (const auto& pt : q.m_points) p << pt.x << pt.y;
        p << "]";
    }
    // The combined image is hashed next to the list, so a step that restores the materials but
    // leaves the image out of date is caught.
    p << "overlay" << ImageHash(l.Overlay().Img());
}

// Everything of the document the edit steps change.
inline std::string Fingerprint(CVazavEngine& e)
{
    NPrint p;
    p << "dpi" << e.Dpi() << "bg" << e.TransparentBG() << int64_t(e.BGColor().argb);
    // A document without a selection leaves this part out, so removing the selection also changes
    // the fingerprint.
    if (const CVazavSelect* s = e.SelectAt(0)) p << "select" << s->Kind() << ImageHash(s->Mask());
    p << "layers" << e.LayerNum() << e.ActiveIndex() << "\n";
    for (int i = 0; i < e.LayerNum(); ++i) {
        const CVazavLayer& l = *e.LayerAt(i);
        const CVazavLayerProp& q = l.Prop();
        p << "layer" << l.Name() << q.m_id << q.m_parentId << int(q.m_type) << int(q.m_mode) << q.m_visible
          << int(q.m_alpha) << q.m_clipping << q.m_locked << q.m_draft << q.m_protectAlpha << int64_t(q.m_color.argb)
          << "ofs" << l.OfsX() << l.OfsY() << "effect" << int(l.Effect().Type()) << l.Effect().WcPixel()
          << l.Effect().WcAlpha();
        if (l.TypeBrush()) p << "pixels" << CanvasHash(l, e.Width(), e.Height());
        if (const CVazavLayerMask* m = l.Mask())
            p << "mask" << m->Enabled() << m->OfsX() << m->OfsY() << MaskHash(*m, e.Width(), e.Height());
        if (l.IsVector()) PrintVectors(p, l);
        if (l.IsPen()) {
            p << "strokes" << l.Pen().Num();
            // Only the positions are compared; pressure is left out.
            for (const CPenObject& o : l.Pen().Objects())
                for (const CStrokePoint& s : o.m_stroke.Data()) p << s.x << s.y;
        }
        // With no materials, nothing is written for the overlay, not even its image.
        if (l.Overlay().Materials().count() > 0) PrintMaterials(p, l);
        p << "\n";
    }
    return p.str();
}

} // namespace zelk::test
