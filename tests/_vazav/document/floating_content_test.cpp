// Lifting the selected layers into floating content and putting them back: what the
// layers and the masked copies hold while floating, per layer kind and selection
// value, and that cancelling leaves every layer as it was, also when run twice,
// after the layers were drawn into and after layers were deleted and reordered.
#include "_vazav/document/floating_content.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/layer/selection.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/zelk/pixel_test_util.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/vazav_bench.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <string>

namespace zelk::test {
namespace {

constexpr int W = 300, H = 200;

unsigned Hash(int seed, int x, int y) { return unsigned(seed * 7919 + x * 2654435761u + y * 40503u) * 2246822519u >> 7; }

// What the masking (inverse) and erasing blits leave of a pixel under selection
// value s, by depth: colour alpha lowered by 255 - s resp. s (a 32-bit pixel
// whose alpha reaches 0 becomes all zero, a 64-bit one only loses its alpha),
// grey values lowered, bits kept from s = 128 on resp. below it.
TBpp32 Cut(TBpp32 p, int k)
{
    if (k == 0) return p;
    if (k == 255 || k >= p.a) return MakeBpp32(0);
    p.a = uint8_t(p.a - k);
    return p;
}
TBpp64 Cut(TBpp64 p, int k)
{
    if (k == 0) return p;
    if (k == 255 || 256 * k >= p.a) p.a = 0;
    else p.a = uint16_t(p.a - 256 * k);
    return p;
}
TBpp16 Cut(TBpp16 p, int k) { return TBpp16{uint16_t(p.v > 257 * k ? p.v - 257 * k : 0)}; }
TBpp8 Cut(TBpp8 p, int k) { return TBpp8{uint8_t(std::max(int(p.v) - k, 0))}; }
TBpp1 Cut(TBpp1 p, int k) { return TBpp1{uint8_t(k >= 128 ? 0 : p.v)}; }
template <class P>
P Masked(P p, int s)
{
    return Cut(p, 255 - s);
}

// A pixel value of each depth; about a third of the positions are empty.
template <class P>
P Value(int seed, int x, int y);
template <>
TBpp32 Value(int seed, int x, int y)
{
    const unsigned h = Hash(seed, x, y);
    static const uint8_t alphas[] = {0, 1, 60, 128, 200, 254, 255, 255};
    return h % 3 == 0 ? MakeBpp32(0) : Argb(alphas[(h >> 4) & 7], uint8_t(h >> 8), uint8_t(h >> 13), uint8_t(h >> 18));
}
template <>
TBpp64 Value(int seed, int x, int y)
{
    const unsigned h = Hash(seed, x, y);
    static const uint16_t alphas[] = {0, 1, 255, 256, 20000, 65279, 65534, 65535};
    return h % 3 == 0 ? TBpp64{} : Argb64(alphas[(h >> 4) & 7], uint16_t(h >> 3), uint16_t(h >> 9), uint16_t(h >> 5));
}
template <>
TBpp16 Value(int seed, int x, int y)
{
    const unsigned h = Hash(seed, x, y);
    return TBpp16{uint16_t(h % 3 == 0 ? 0 : h >> 6)};
}
template <>
TBpp8 Value(int seed, int x, int y)
{
    const unsigned h = Hash(seed, x, y);
    return TBpp8{uint8_t(h % 3 == 0 ? 0 : h >> 6)};
}
template <>
TBpp1 Value(int seed, int x, int y)
{
    return TBpp1{uint8_t(Hash(seed, x, y) % 3 == 0 ? 0 : 1)};
}

// Content lies in columns x0 .. x1 - 1, rows 8 .. 189.
template <class T>
void Paint(CImageTile<T>& img, int seed, int x0, int x1)
{
    using P = typename CImageTile<T>::PixelType;
    for (int y = 8; y < 190; ++y)
        for (int x = x0; x < x1; ++x) Poke(img, x, y, Value<P>(seed, x, y));
}

// The selection: 0, 1, 128, 254 and 255 spread over 30 .. 249 x 20 .. 169.
int SelectionValue(int x, int y)
{
    static const int values[] = {0, 1, 128, 254, 255};
    if (x < 30 || x >= 250 || y < 20 || y >= 170) return 0;
    return values[Hash(99, x, y) % 5];
}

// Every layer's images of its depth and its mask, whole, by id.
struct NSnapshot {
    struct Images {
        int type = 0;
        CImageTile<CImage64> i64;
        CImageTile<CImage32> i32;
        CImageTile<CImage16> i16;
        CImageTile<CImage8> i8;
        CImageTile<CImage1> i1;
        bool hasMask = false;
        CImageTile<CImage16> mask;
    };
    std::map<int, std::unique_ptr<Images>> layers;

    explicit NSnapshot(CVazavEngine& e)
    {
        for (int i = 0; i < e.LayerNum(); ++i) {
            CVazavLayer& l = *e.LayerAt(i);
            auto s = std::make_unique<Images>();
            s->type = l.Type();
            s->i64.Copy(l.Img64());
            s->i32.Copy(l.Img32());
            s->i16.Copy(l.Img16());
            s->i8.Copy(l.Img8());
            s->i1.Copy(l.Img1());
            s->hasMask = l.HasMask();
            if (l.HasMask()) s->mask.Copy(l.Mask()->Img());
            layers[l.ID()] = std::move(s);
        }
    }
};

template <class T>
bool SamePixels(const CImageTile<T>& a, const CImageTile<T>& b, std::string* where)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) {
        *where = "size";
        return false;
    }
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (!(Peek(a, x, y) == Peek(b, x, y))) {
                *where = std::to_string(x) + "," + std::to_string(y);
                return false;
            }
    return true;
}

// Every layer with its id in the snapshot holds its pixels, tile for tile.
void ExpectAsBefore(CVazavEngine& e, const NSnapshot& s, const char* when)
{
    for (int i = 0; i < e.LayerNum(); ++i) {
        CVazavLayer& l = *e.LayerAt(i);
        auto it = s.layers.find(l.ID());
        if (it == s.layers.end()) continue;
        const NSnapshot::Images& b = *it->second;
        std::string where;
        const std::string name = std::string(when) + " layer " + char(l.Name()[0]) + " ";
        EXPECT_TRUE(SamePixels(l.Img64(), b.i64, &where)) << name << "64 " << where;
        EXPECT_TRUE(SamePixels(l.Img32(), b.i32, &where)) << name << "32 " << where;
        EXPECT_TRUE(SamePixels(l.Img16(), b.i16, &where)) << name << "16 " << where;
        EXPECT_TRUE(SamePixels(l.Img8(), b.i8, &where)) << name << "8 " << where;
        EXPECT_TRUE(SamePixels(l.Img1(), b.i1, &where)) << name << "1 " << where;
        if (b.hasMask) {
            EXPECT_TRUE(SamePixels(l.Mask()->Img(), b.mask, &where)) << name << "mask " << where;
        }
    }
}

class FloatingLift : public ::testing::Test {
protected:
    NDoc doc{W, H};
    CVazavEngine& e = doc.e;
    CVazavViewFloating fl{&e};
    std::map<char, CVazavLayer*> L;

    // Bottom to top: x (not selected), one layer of each kind, three with masks
    // (linked, unlinked, mask as operand), a folder F holding d and a folder G with
    // a and b (b with a mask), and z (not selected).
    void SetUp() override
    {
        auto add = [&](char name, TLayerType kind) {
            CVazavLayer* l = AddKind(e, kind, std::wstring(1, wchar_t(name)));
            L[name] = l;
            return l;
        };
        add('x', Layer32Bpp);
        add('1', Layer1Bpp);
        add('8', Layer8Bpp);
        add('h', Layer16Bpp);
        add('c', Layer32Bpp);
        add('w', Layer64Bpp);
        add('p', LayerPen);
        add('l', Layer32Bpp);
        add('u', Layer32Bpp);
        add('o', Layer32Bpp);
        add('a', Layer32Bpp);
        add('b', Layer8Bpp);
        add('G', LayerFolder);
        add('d', Layer32Bpp);
        add('F', LayerFolder);
        add('z', Layer32Bpp);
        for (int i = 0; i < e.LayerNum(); ++i) ASSERT_TRUE(e.LayerAt(i)->SetID(10 + i));
        L['a']->SetParentID(L['G']->ID());
        L['b']->SetParentID(L['G']->ID());
        L['G']->SetParentID(L['F']->ID());
        L['d']->SetParentID(L['F']->ID());
        int seed = 1;
        for (char c : std::string("x1 8hcwpluoz")) {
            if (c == ' ') continue;
            CVazavLayer& l = *L[c];
            if (l.Is64Bpp()) Paint(l.Img64(), seed, 16, 280);
            else if (l.Is16Bpp()) Paint(l.Img16(), seed, 16, 280);
            else if (l.Is8Bpp()) Paint(l.Img8(), seed, 16, 280);
            else if (l.Is1Bpp()) Paint(l.Img1(), seed, 16, 280);
            else Paint(l.Img32(), seed, 16, 280);
            ++seed;
        }
        Paint(L['a']->Img32(), 20, 16, 100);
        Paint(L['b']->Img8(), 21, 100, 200);
        // d is opaque: the folder's rendering there is d itself.
        for (int y = 8; y < 190; ++y)
            for (int x = 200; x < 280; ++x) {
                TBpp32 v = Value<TBpp32>(22, x, y);
                v.a = 255;
                Poke(L['d']->Img32(), x, y, v);
            }
        for (char c : std::string("luob")) {
            CVazavLayer& l = *L[c];
            CVazavLayerMask* m = l.CreateMask(c == 'o' ? CVazavLayerProp::OpMask : CVazavLayerProp::OpLayer);
            ASSERT_NE(m, nullptr);
            Paint(m->Img(), 30 + c, 10, 290);
            m->OnUpdate();
            l.SetMaskLinked(c == 'l');
        }
        for (int i = 0; i < e.LayerNum(); ++i) e.LayerAt(i)->OnUpdate(false);
        e.SetActive(e.FindLayerIndexByID(L['c']->ID()));
        for (int i = 0; i < e.LayerNum(); ++i) e.Layers().set_selected(i, false);
        for (char c : std::string("18hcwpluoF")) e.Layers().set_selected(e.FindLayerIndexByID(L[c]->ID()), true);
    }

    void Select()
    {
        CVazavSelect* sel = e.AddSelect(W, H);
        ASSERT_NE(sel, nullptr);
        ASSERT_EQ(e.CurrentSelect(), sel);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (int s = SelectionValue(x, y)) Poke(sel->Mask(), x, y, TBpp8{uint8_t(s)});
    }

    const CVazavViewFloating::Data* Record(char c) const { return fl.DataAt(fl.IndexByLayerID(L.at(c)->ID())); }
};

struct NLiftCase {
    const char* name;
    bool selection;
    bool cut;
};

class FloatingLiftTable : public FloatingLift, public ::testing::WithParamInterface<NLiftCase> {};

// Layer pixels while floating and the masked copy against the kernels' per-pixel
// rules, over the whole image and the whole floating rectangle.
template <class X>
struct NSame {
    using Type = X;
};

template <class T, class P = typename CImageTile<T>::PixelType>
void ExpectLifted(const CImageTile<T>& layer, const CImageTile<T>& before,
                  const typename NSame<CImageTile<T>>::Type* masked,
                  const NRECT& r, bool selection, bool cut, const std::string& name)
{
    int bad = 0;
    for (int y = 0; y < layer.Height() && bad < 5; ++y)
        for (int x = 0; x < layer.Width() && bad < 5; ++x) {
            const P was = Peek(before, x, y);
            const int s = selection ? SelectionValue(x, y) : 255;
            const P want = !cut ? was : selection ? Cut(was, s) : P{};
            if (!(Peek(layer, x, y) == want)) {
                ADD_FAILURE() << name << " layer at " << x << "," << y << " s " << s;
                ++bad;
            }
        }
    if (!masked) return;
    ASSERT_EQ(masked->Width(), r.width) << name;
    ASSERT_EQ(masked->Height(), r.height) << name;
    for (int y = 0; y < r.height && bad < 5; ++y)
        for (int x = 0; x < r.width && bad < 5; ++x) {
            const int cx = x + r.x, cy = y + r.y;
            const P was = Peek(before, cx, cy);
            const int s = selection ? SelectionValue(cx, cy) : 255;
            if (!(Peek(*masked, x, y) == Masked(was, s))) {
                ADD_FAILURE() << name << " masked at " << cx << "," << cy << " s " << s;
                ++bad;
            }
        }
}

TEST_P(FloatingLiftTable, LiftsByTheKernelsAndCancelPutsEveryLayerBack)
{
    const NLiftCase& c = GetParam();
    if (c.selection) Select();
    const NSnapshot before(e);
    if (c.cut) fl.BeginTransform();
    else fl.BeginMovePart(false);
    ASSERT_TRUE(fl.TransformMode());

    // The selection's bounds, or the selected layers' content with their masks,
    // grown by one pixel.
    const NRECT want = c.selection ? NRECT(29, 19, 222, 152) : NRECT(9, 7, 282, 184);
    const NRECT r = fl.SourceRect();
    EXPECT_TRUE(r.x == want.x && r.y == want.y && r.width == want.width && r.height == want.height)
        << r.x << "," << r.y << " " << r.width << "x" << r.height;
    // One record per flagged layer; the folder's members ride with it.
    EXPECT_EQ(fl.Num(), 10);
    for (char k : std::string("adGbxz")) EXPECT_EQ(Record(k), nullptr) << k;

    auto& B = before.layers;
    auto was = [&](char k) -> const NSnapshot::Images& { return *B.at(L[k]->ID()); };
    const std::string n = c.name;
    ExpectLifted(L['1']->Img1(), was('1').i1, &Record('1')->img1, r, c.selection, c.cut, n + " 1");
    ExpectLifted(L['8']->Img8(), was('8').i8, &Record('8')->img8, r, c.selection, c.cut, n + " 8");
    // A 16-bit layer moves like an 8-bit one, at 16 bits.
    ExpectLifted(L['h']->Img16(), was('h').i16, &Record('h')->img16, r, c.selection, c.cut, n + " 16");
    ExpectLifted(L['w']->Img64(), was('w').i64, &Record('w')->img64, r, c.selection, c.cut, n + " 64");
    for (char k : std::string("clu"))
        ExpectLifted(L[k]->Img32(), was(k).i32, &Record(k)->img32, r, c.selection, c.cut, n + " " + k);
    // Only the mask is edited: the image stays.
    const CVazavViewFloating::Data* d = Record('o');
    EXPECT_EQ(d->imageType, 0);
    ExpectLifted(L['o']->Img32(), was('o').i32, nullptr, r, c.selection, false, n + " o");
    // Masks are lifted where edits reach them, and never erased.
    auto mask = [](CVazavLayer& l) -> CImageTile<CImage16>& { return l.Mask()->Img(); };
    for (char k : std::string("lo")) {
        d = Record(k);
        EXPECT_TRUE(d->maskLifted) << k;
        ExpectLifted(mask(*L[k]), was(k).mask, &d->mask, r, c.selection, false, n + " mask " + k);
    }
    EXPECT_FALSE(Record('u')->maskLifted);

    // A pen layer moves by the selection's bounding box: all of it inside.
    d = Record('p');
    {
        const NSnapshot::Images& b = *B.at(L['p']->ID());
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const bool in = x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
                const TBpp32 was = Peek(b.i32, x, y);
                ASSERT_EQ(Peek(L['p']->Img32(), x, y).argb, (c.cut && in ? MakeBpp32(0) : was).argb) << x << "," << y;
                if (in) {
                    ASSERT_EQ(Peek(d->img32, x - r.x, y - r.y).argb, was.argb) << x << "," << y;
                }
            }
    }

    // The folder floats as its rendering; its members are cut like layers of their
    // own (masks stay) and backed up by id.
    d = Record('F');
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->backups.size(), 5u);
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = std::max(200, r.x); x < std::min(280, r.x + r.width); ++x) {
            const int s = c.selection ? SelectionValue(x, y) : 255;
            ASSERT_EQ(Peek(d->img32, x - r.x, y - r.y).argb, Masked(Peek(B.at(L['d']->ID())->i32, x, y), s).argb)
                << x << "," << y;
        }
    ExpectLifted(L['a']->Img32(), B.at(L['a']->ID())->i32, nullptr, r, c.selection, c.cut, "member a");
    ExpectLifted(L['b']->Img8(), B.at(L['b']->ID())->i8, nullptr, r, c.selection, c.cut, "member b");
    ExpectLifted(L['d']->Img32(), B.at(L['d']->ID())->i32, nullptr, r, c.selection, c.cut, "member d");
    std::string where;
    EXPECT_TRUE(SamePixels(L['b']->Mask()->Img(), B.at(L['b']->ID())->mask, &where)) << where;
    // Layers not selected never change.
    for (char k : std::string("xz"))
        EXPECT_TRUE(SamePixels(L[k]->Img32(), B.at(L[k]->ID())->i32, &where)) << k << " " << where;

    fl.RestoreFloating();
    ExpectAsBefore(e, before, "restored");
    fl.RestoreFloating();
    ExpectAsBefore(e, before, "restored twice");
    fl.EndTransform();
    EXPECT_FALSE(fl.TransformMode());
    EXPECT_EQ(fl.Num(), 0);
    ExpectAsBefore(e, before, "ended");
}

INSTANTIATE_TEST_SUITE_P(Cases, FloatingLiftTable,
                         ::testing::Values(NLiftCase{"cut, no selection", false, true},
                                           NLiftCase{"cut, selection", true, true},
                                           NLiftCase{"copy, no selection", false, false},
                                           NLiftCase{"copy, selection", true, false}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// A cancelled commit: restore, the layers drawn into inside and outside the floating
// rectangle, then layers deleted and moved while floating, and restore again.
TEST_F(FloatingLift, RestoreFindsLayersByIdAfterDrawingDeletingAndReordering)
{
    Select();
    const NSnapshot before(e);
    fl.BeginTransform();
    fl.RestoreFloating();
    ExpectAsBefore(e, before, "first restore");
    for (char k : std::string("cwhdl")) {
        CVazavLayer& l = *L[k];
        for (int y = 0; y < H; y += 7)
            for (int x = 0; x < W; x += 5) {
                if (l.Is64Bpp()) Poke(l.Img64(), x, y, Argb64(65535, 1, 2, 3));
                else if (l.Is16Bpp()) Poke(l.Img16(), x, y, TBpp16{777});
                else Poke(l.Img32(), x, y, MakeBpp32(0xff102030u));
            }
        if (l.HasMask()) {
            Poke(l.Mask()->Img(), 50, 50, TBpp16{4321});
        }
    }
    // x below every lifted layer goes, c moves to the top, 8 goes.
    const int cId = L['c']->ID(), eightId = L['8']->ID();
    e.RemoveLayer(e.FindLayerIndexByID(L['x']->ID()));
    ASSERT_TRUE(e.MoveLayer(e.LayerNum() - 1, e.FindLayerIndexByID(cId)));
    e.RemoveLayer(e.FindLayerIndexByID(eightId));
    EXPECT_EQ(fl.LayerIndex(fl.IndexByLayerID(cId)), e.LayerNum() - 1);
    EXPECT_EQ(fl.LayerIndex(fl.IndexByLayerID(eightId)), -1);
    EXPECT_EQ(fl.IndexByLayerIndex(e.LayerNum() - 1), fl.IndexByLayerID(cId));
    fl.RestoreFloating();
    ExpectAsBefore(e, before, "after delete and reorder");
    fl.EndTransform();
    ExpectAsBefore(e, before, "ended");
}

// Each step of a lift is timed under its own profiler slot; a clock that moves 1 ms a
// reading gives every timed step at least 1 ms.
TEST_F(FloatingLift, LiftStepsAreTimedInTheirProfilerSlots)
{
    static std::atomic<uint64_t> now{0};
    NSetTickSource([] { return now.fetch_add(1) + 1; });
    CVazavBench* bench = VazavBench();
    bench->ClearFloat();
    bench->SetEnabled(true);
    Select();
    fl.BeginTransform();
    bench->SetEnabled(false);
    NSetTickSource(nullptr);
    for (int slot : {50, 52, 53, 54, 55, 56}) EXPECT_GT(bench->Ms(slot), 0) << slot;
    EXPECT_EQ(bench->Ms(51), 0);
    bench->ClearFloat();
    fl.RestoreFloating();
    fl.EndTransform();
}

// The parameter rules of the floating content.
TEST(FloatingParameters, RotationAlignmentZoomAndCornerTables)
{
    CVazavViewFloating fl;
    const double pi = 3.14159265358979323846;
    for (const auto& [in, out] : {std::pair{-pi / 2, 3 * pi / 2}, {2 * pi, 2 * pi}, {4 * pi, 0.0}, {pi, pi}}) {
        fl.SetTransformRot(in);
        EXPECT_NEAR(fl.TransformRot(), out, 1e-12) << in;
    }
    fl.SetTransformOfs(0.4, -0.6);
    EXPECT_EQ(fl.TransformOfsX_Align(), 0.0);
    EXPECT_EQ(fl.TransformOfsY_Align(), -1.0);
    fl.SetTransformZoom(1.5, 1);
    fl.SetTransformCenter(false);
    EXPECT_EQ(fl.TransformOfsX_Align(), 0.4);
    EXPECT_EQ(fl.FreeZoom(), 1.0); // an empty rectangle
    EXPECT_EQ(CVazavViewFloating::FreeIndexSymmX(7), 2);
    EXPECT_EQ(CVazavViewFloating::FreeIndexSymmX(0), 1);
    EXPECT_EQ(CVazavViewFloating::FreeIndexSymmY(-1), 3);
    EXPECT_EQ(CVazavViewFloating::FreeIndexSymmY(1), 2);
    fl.SetTransformZoom(1, 1);
    fl.SetTransformOfs(0, 0);
    fl.SetTransformRot(0);
    EXPECT_FALSE(fl.Transformed());
    fl.SetType(CVazavViewFloating::TypeMeshKind);
    EXPECT_TRUE(fl.Transformed());

    // A 2 x 2 mesh is the four corners; a 4 x 3 one spreads evenly between them.
    fl.SetSourceRect(NRECT(10, 20, 60, 40));
    fl.SetTransformRot(pi / 2);
    fl.MeshResize(2, 2);
    fl.StoreVertexFree();
    for (int k = 0; k < 4; ++k) {
        const CVector2<double> m = fl.Mesh(k == 1 || k == 2 ? 1 : 0, k >= 2 ? 1 : 0);
        EXPECT_NEAR(m.x, fl.FreeV(k).x, 1e-9);
        EXPECT_NEAR(m.y, fl.FreeV(k).y, 1e-9);
    }
    // Turned a quarter about (40, 40): the top-left corner goes to the top right.
    EXPECT_NEAR(fl.FreeV(0).x, 60, 1e-9);
    EXPECT_NEAR(fl.FreeV(0).y, 10, 1e-9);
    fl.MeshResize(4, 3);
    EXPECT_NEAR(fl.Mesh(1, 1).x, fl.FreeV(0).x + (fl.FreeV(1).x - fl.FreeV(0).x) / 3 + (fl.FreeV(3).x - fl.FreeV(0).x) / 2, 1e-9);
    EXPECT_EQ(fl.Mesh(9, -3).x, fl.Mesh(3, 0).x);
}

} // namespace
} // namespace zelk::test
