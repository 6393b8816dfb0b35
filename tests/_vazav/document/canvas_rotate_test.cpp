// Turning and flipping the canvas: the tile family on every pixel type, and the
// whole document (every layer kind, masks, selections, pen strokes, vector
// objects, materials, ruler guides, the comic guide) against the pixel rule of
// each turn, worked out by hand; turns undone by their opposite give back every
// pixel exactly.
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/layer/image_turn.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/_vazav/layer/layer_kind_test_util.h"
#include "tests/_vazav/layer/tile_test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <vector>

namespace canvas_rotate_test {

using namespace zelk;
using namespace zelk::test;

namespace {

// The sides differ, so a missed exchange of width and height shows. Neither is a multiple of the
// 128-pixel tile, so turned tiles straddle cell borders. The grid is 3 x 2 cells.
constexpr int W = 300, H = 200;

struct NPoint {
    int x, y;
};

// Where pixel (x, y) of a w x h image goes, straight from the table of turns.
NPoint Mapped(TRotateType t, int w, int h, int x, int y)
{
    // Pixel indexes mirror as side - 1 - i: in a 300 x 200 image, (10, 20) turned right lands at
    // (200 - 1 - 20, 10) = (179, 10). The formulas hold for negative coordinates too, which the
    // test of content beside the canvas relies on.
    switch (t) {
    case RotateRight: return {h - 1 - y, x};
    case RotateLeft: return {y, w - 1 - x};
    case RotateMirror: return {w - 1 - x, y};
    case RotateUpsideDown: return {x, h - 1 - y};
    default: return {w - 1 - x, h - 1 - y};
    }
}

::testing::AssertionResult SameRect(const NRECT& a, const NRECT& b)
{
    if (a.Same(&b)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.width << ", " << a.height
                                         << ") is not (" << b.x << ", " << b.y << ", " << b.width << ", "
                                         << b.height << ")";
}

// The two turns that exchange width and height.
bool Quarter(TRotateType t) { return t == RotateRight || t == RotateLeft; }

const TRotateType kTurns[] = {RotateRight, RotateLeft, RotateMirror, RotateUpsideDown, Rotate180};

// ---- the tile family ----

template <class TImage>
void CheckFamilyOn()
{
    // The source stays untouched for the whole function; each turn works on a copy and is compared
    // with it.
    TImage src;
    ASSERT_TRUE(src.Resize(W, H));
    // Cells (0, 0) and (1, 1) get pixels and (2, 1) a flat value; the other three stay empty.
    PatternTile(src, 0, 0, 3);
    PatternTile(src, 1, 1, 11);
    FlatCell(src, 2, 1, PixOf<TImage>(77)); // an edge cell, 44 x 72 inside the image
    // Both tables are indexed by the enum value, so their order has to match TRotateType: right,
    // left, mirror, upside down, 180 degrees, from 0 to 4. Mirror and upside down have no
    // two-image form here, and their empty entries make the loop skip that pass.
    const std::function<void(TImage&, TImage&)> twoImage[] = {
        [](TImage& i, TImage& s) { RotRightTile(i, s); },
        [](TImage& i, TImage& s) { RotLeftTile(i, s); },
        nullptr,
        nullptr,
        [](TImage& i, TImage& s) { Rot180Tile(i, s); },
    };
    const std::function<void(TImage&)> inPlace[] = {
        [](TImage& i) { RotRightTile(i); }, [](TImage& i) { RotLeftTile(i); },
        [](TImage& i) { MirrorTile(i); },   [](TImage& i) { UpsideDownTile(i); },
        [](TImage& i) { Rot180Tile(i); },
    };
    for (TRotateType t : kTurns) {
        for (bool scratchForm : {false, true}) {
            if (scratchForm && !twoImage[t]) continue;
            SCOPED_TRACE(::testing::Message() << "turn " << t << " two-image " << scratchForm);
            TImage img, scratch;
            ASSERT_TRUE(img.Copy(src));
            // Size and content differ from the source, so the turn has to replace both and cannot
            // count on a blank scratch image.
            ASSERT_TRUE(scratch.Resize(50, 60));
            PatternTile(scratch, 0, 0, 1); // whatever it held before
            if (scratchForm)
                twoImage[t](img, scratch);
            else
                inPlace[t](img);
            // Fatal, because the loop below reads the turned image at mapped positions, which a
            // wrong size could put outside it.
            ASSERT_EQ(img.Width(), Quarter(t) ? H : W);
            ASSERT_EQ(img.Height(), Quarter(t) ? W : H);
            if (scratchForm) {
                // The two-image form leaves the unturned picture in the scratch image.
                EXPECT_TRUE(SameImage(scratch, src));
            }
            // Counted and checked once, since a separate expectation for each of the 60000 pixels
            // could flood the log.
            int wrong = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const NPoint d = Mapped(t, W, H, x, y);
                    wrong += !(Peek(img, d.x, d.y) == Peek(src, x, y));
                }
            EXPECT_EQ(wrong, 0);
            // Two pattern tiles and the flat cell, which became pixels; the
            // empty cells cost nothing.
            EXPECT_GE(img.AllocatedTiles(), 3);
            // Six is the whole grid. The count is a range because turned tiles straddle borders:
            // mirrored, columns 0 to 127 become 172 to 299 and touch two cells.
            EXPECT_LE(img.AllocatedTiles(), 6);
        }
    }
    // With no tile allocated, a turn has only the size to change. The mirror then keeps the width
    // H that the quarter turn gave.
    TImage empty;
    ASSERT_TRUE(empty.Resize(W, H));
    RotRightTile(empty);
    MirrorTile(empty);
    EXPECT_EQ(empty.AllocatedTiles(), 0);
    EXPECT_EQ(empty.Width(), H);
}

TEST(CanvasRotateTiles, EveryMemberMapsEveryPixelOfEveryType)
{
    // A fatal failure inside the helper returns from that call only, so the remaining pixel types
    // still run.
    CheckFamilyOn<CImageTile<CImage64>>();
    CheckFamilyOn<CImageTile<CImage32>>();
    CheckFamilyOn<CImageTile<CImage16>>();
    CheckFamilyOn<CImageTile<CImage8>>();
    CheckFamilyOn<CImageTile<CImage1>>();
}

// ---- the whole document ----

// One layer of each raster kind, the 32-bit one with a mask, a folder with a mask,
// a pen layer, a vector layer with a rectangle, a frame material, a selection, two
// ruler guides and a single-page comic guide.
struct NTurnDoc {
    CVazavEngine e{nullptr, nullptr, nullptr, nullptr};
    // Filled in the order of kRasterKinds, and the tests pick layers by index, such as 3 for the
    // masked one. Nothing in this struct deletes the layers it points to.
    std::vector<CVazavLayer*> raster;
    CVazavLayer* folder = nullptr;
    CVazavLayer* pen = nullptr;
    CVazavLayer* vector = nullptr;
    CVazavSelect* sel = nullptr;
    CVazavBrush brush;

    // Fatal ASSERT macros cannot be used in a constructor, so a failed step is reported with
    // EXPECT and the code runs on. That is why rect is tested again before it is used.
    NTurnDoc()
    {
        e.OnResize(W, H);
        for (TLayerType kind : kRasterKinds) raster.push_back(AddKind(e, kind, L"r"));
        EXPECT_NE(raster[3]->CreateMask(), nullptr);
        folder = AddKind(e, LayerFolder, L"f");
        EXPECT_NE(folder->CreateMask(), nullptr);
        pen = AddKind(e, LayerPen, L"p");
        CBrushInfo info;
        info.SetSize(2, true);
        CBrushStroke stroke;
        stroke.SetInfo(&info);
        // The fractions tell the edge rule from the pixel rule: turned right, y = 20.25 becomes x
        // = 200 - 20.25 = 179.75, where the pixel rule would give 178.75.
        stroke.Data().push_back(CStrokePoint(10.5, 20.25, 1.0));
        EXPECT_TRUE(pen->Pen().Add(stroke, brush, CVazavBrushUpdateInfo(&info)));
        vector = AddKind(e, LayerVector, L"v");
        CVazavVector* rect = e.AddVector(vector, 0);
        EXPECT_NE(rect, nullptr);
        // This takes a corner and a size, while SetFrameRect below takes two corners. The
        // rectangle is therefore 30 x 40 and the frame 40 x 40.
        if (rect) rect->SetRect(10, 20, 30, 40);
        CVazavLayerOverlayProp frame;
        frame.SetFrameRect(10, 20, 50, 60, 1);
        EXPECT_NE(raster[2]->Overlay().AddFrame(frame, true, true), nullptr);
        sel = e.AddSelect(W, H);
        e.Guides().push_back({CVazavGuideData::DirVertical, 10.0});
        e.Guides().push_back({CVazavGuideData::DirHorizontal, 30.0});
        CVazavComicGuide& g = e.ComicGuide();
        g.m_enabled = true;
        // Four different numbers, so an exchange within either pair shows.
        g.m_innerWidth = 5, g.m_innerHeight = 7, g.m_outerWidth = 10, g.m_outerHeight = 12;
        e.SetActive(0);
    }

    // Keep k between 1 and 255: the selection stores its low eight bits, and a 0 there looks like
    // an unpainted pixel.
    void PaintAt(int x, int y, unsigned k)
    {
        for (CVazavLayer* l : raster) Paint(*l, x, y, k);
        for (CVazavLayer* l : {raster[3], folder}) {
            // A mask has its own offset, so canvas coordinates are converted before the write.
            CVazavLayerMask* m = l->Mask();
            Poke(m->Img(), x - m->OfsX(), y - m->OfsY(), TBpp16{uint16_t(1000 + k)});
        }
        Poke(sel->Mask(), x, y, TBpp8{uint8_t(k)});
    }
    // Gives eight values in a fixed order: the five raster layers, the masks of layer 3 and of the
    // folder, then the selection. Comparing two such lists therefore checks all eight at one
    // pixel.
    std::vector<uint64_t> At(int x, int y) const
    {
        std::vector<uint64_t> v;
        for (const CVazavLayer* l : raster) v.push_back(Raw(*l, x, y));
        for (const CVazavLayer* l : {raster[3], folder}) {
            const CVazavLayerMask* m = l->Mask();
            const int mx = x - m->OfsX(), my = y - m->OfsY();
            // Beside the mask the value reads as 0. The selection below has no such test, so (x,
            // y) must lie on the canvas.
            const bool in = mx >= 0 && my >= 0 && mx < m->Width() && my < m->Height();
            v.push_back(in ? Peek(m->Img(), mx, my).v : 0);
        }
        v.push_back(Peek(sel->Mask(), x, y).v);
        return v;
    }
    CVector2<double> PenPoint() const
    {
        // The constructor adds a single stroke with a single point, so both indexes are 0.
        const CStrokePoint& p = pen->Pen().Objects()[0].m_stroke.Data()[0];
        return CVector2<double>(p.x, p.y);
    }
};

struct NTurnCase {
    TRotateType t;
    bool (CVazavEngine::*call)(TProgressCallback);
    // In the table, direction 0 is vertical and 1 horizontal. Turned right, the line x = 10
    // becomes horizontal at y = 10, and y = 30 becomes vertical at x = 200 - 30 = 170.
    CVazavGuideData guide0, guide1; // vertical x = 10, horizontal y = 30 turned
    double penX, penY;              // (10.5, 20.25) turned
    // The new corner comes from the old far edge: turned right, x = 200 - (20 + 40) = 140 and y =
    // 10, with the size exchanged to 40 x 30.
    NRECT rect;                     // the vector rectangle (10, 20, 30, 40) turned
    NRECT frame;                    // the frame from (10, 20) to (50, 60), turned
};
const NTurnCase kCases[] = {
    {RotateRight, &CVazavEngine::RotateRight, {1, 10}, {0, 170}, 179.75, 10.5, {140, 10, 40, 30}, {140, 10, 40, 40}},
    {RotateLeft, &CVazavEngine::RotateLeft, {1, 290}, {0, 30}, 20.25, 289.5, {20, 260, 40, 30}, {20, 250, 40, 40}},
    {RotateMirror, &CVazavEngine::RotateMirror, {0, 290}, {1, 30}, 289.5, 20.25, {260, 20, 30, 40}, {250, 20, 40, 40}},
    {RotateUpsideDown, &CVazavEngine::RotateUpsideDown, {0, 10}, {1, 170}, 10.5, 179.75, {10, 140, 30, 40}, {10, 140, 40, 40}},
    {Rotate180, &CVazavEngine::Rotate180, {0, 290}, {1, 170}, 289.5, 179.75, {260, 140, 30, 40}, {250, 140, 40, 40}},
};

TEST(CanvasRotate, EveryPartOfTheDocumentFollowsTheTurn)
{
    // Two opposite corners, a point in the second tile column and one in the second tile row.
    const NPoint points[] = {{0, 0}, {299, 199}, {130, 5}, {7, 150}};
    for (const NTurnCase& c : kCases) {
        SCOPED_TRACE(::testing::Message() << "turn " << c.t);
        NTurnDoc doc;
        unsigned k = 1;
        // The points get k = 40, 80, 120 and 160, so two points that change places are noticed.
        for (const NPoint& p : points) doc.PaintAt(p.x, p.y, 40 * k++);
        std::vector<std::vector<uint64_t>> before;
        for (const NPoint& p : points) before.push_back(doc.At(p.x, p.y));
        // Drops marks left by the set-up and the painting, so the IsEdited checks at the end see
        // what the turn itself marked.
        doc.e.ClearLayerEdited();

        ASSERT_TRUE((doc.e.*c.call)(nullptr));
        EXPECT_FALSE(doc.e.Working());
        const int nw = Quarter(c.t) ? H : W, nh = Quarter(c.t) ? W : H;
        ASSERT_EQ(doc.e.Width(), nw);
        ASSERT_EQ(doc.e.Height(), nh);
        for (size_t i = 0; i < std::size(points); ++i) {
            const NPoint d = Mapped(c.t, W, H, points[i].x, points[i].y);
            EXPECT_EQ(doc.At(d.x, d.y), before[i]) << points[i].x << "," << points[i].y;
        }
        // Nothing lands where nothing was.
        const NPoint blank = Mapped(c.t, W, H, 1, 1);
        // (1, 1) was not painted in any of the eight places, so its image after the turn must read
        // 0 in each.
        EXPECT_EQ(doc.At(blank.x, blank.y), std::vector<uint64_t>(8, 0));
        for (const CVazavLayer* l : doc.raster) {
            EXPECT_TRUE(l->OfsOrigin());
            EXPECT_EQ(l->Width(), nw);
            EXPECT_EQ(l->Height(), nh);
        }
        EXPECT_TRUE(doc.folder->OfsOrigin());
        EXPECT_EQ(doc.e.Guides()[0].dir, c.guide0.dir);
        EXPECT_DOUBLE_EQ(doc.e.Guides()[0].pos, c.guide0.pos);
        EXPECT_EQ(doc.e.Guides()[1].dir, c.guide1.dir);
        EXPECT_DOUBLE_EQ(doc.e.Guides()[1].pos, c.guide1.pos);
        EXPECT_DOUBLE_EQ(doc.PenPoint().x, c.penX);
        EXPECT_DOUBLE_EQ(doc.PenPoint().y, c.penY);
        EXPECT_EQ(doc.pen->Img32().Width(), nw);
        const NRECT& r = doc.vector->Vector().List().item(0)->Rect();
        EXPECT_TRUE(SameRect(r, c.rect));
        EXPECT_TRUE(SameRect(doc.raster[2]->Overlay().Materials().item(0)->Prop().Rect(), c.frame));
        const CVazavComicGuide& g = doc.e.ComicGuide();
        // A quarter turn exchanges the sides of a single-page guide, 5 x 7 becoming 7 x 5; the
        // other turns leave them.
        EXPECT_DOUBLE_EQ(g.m_innerWidth, Quarter(c.t) ? 7 : 5);
        EXPECT_DOUBLE_EQ(g.m_outerHeight, Quarter(c.t) ? 10 : 12);
        // Folder, pen and vector layers must count as changed too, not just the raster ones.
        for (int i = 0; i < doc.e.LayerNum(); ++i) EXPECT_TRUE(doc.e.LayerAt(i)->IsEdited()) << i;
        EXPECT_EQ(doc.e.CopyImg1().Width(), nw);
    }
}

TEST(CanvasRotate, ASpreadComicGuideKeepsItsSides)
{
    NDoc d(W, H);
    CVazavComicGuide& g = d.e.ComicGuide();
    g.m_enabled = true;
    g.m_spread = true;
    g.m_innerWidth = 5, g.m_innerHeight = 7;
    ASSERT_TRUE(d.e.RotateRight(nullptr));
    // g refers to the engine's own guide, so this reads the state after the turn. On a spread the
    // sides stay 5 x 7, unlike on a single page.
    EXPECT_DOUBLE_EQ(g.m_innerWidth, 5);
    EXPECT_DOUBLE_EQ(g.m_innerHeight, 7);
    EXPECT_EQ(d.e.Width(), H);
}

TEST(CanvasRotate, ContentBesideTheCanvasTurnsWithIt)
{
    // Pixels the layer holds left of and above the canvas follow the same rule, and
    // the layer ends on the tile grid whatever its edit operand.
    for (const NTurnCase& c : kCases) {
        NDoc d(W, H);
        for (TLayerType kind : kRasterKinds) {
            CVazavLayer* l = AddKind(d.e, kind, L"a");
            // Both pixels are painted on the canvas and then moved with the layer, so the first
            // ends beside the canvas and the second still on it.
            Paint(*l, 40, 30, 5);
            Paint(*l, 250, 190, 6);
            ASSERT_TRUE(l->Move(-140, -60)); // to (-100, -30) and (110, 130)
            // The mask as the edit operand must not keep the layer off the grid.
            ASSERT_NE(l->CreateMask(CVazavLayerProp::OpMask), nullptr);
        }
        std::vector<uint64_t> a, b;
        for (int i = 0; i < d.e.LayerNum(); ++i) {
            a.push_back(Raw(*d.e.LayerAt(i), -100, -30));
            b.push_back(Raw(*d.e.LayerAt(i), 110, 130));
            // If this were 0, the comparison after the turn could pass on empty pixels.
            ASSERT_NE(a.back(), 0u);
        }
        ASSERT_TRUE((d.e.*c.call)(nullptr));
        // Turned right, (-100, -30) goes to (200 - 1 + 30, -100) = (229, -100), to the right of
        // the new canvas and above it.
        const NPoint da = Mapped(c.t, W, H, -100, -30), db = Mapped(c.t, W, H, 110, 130);
        for (int i = 0; i < d.e.LayerNum(); ++i) {
            const CVazavLayer& l = *d.e.LayerAt(i);
            EXPECT_EQ(Raw(l, da.x, da.y), a[size_t(i)]) << c.t << " kind " << l.Type();
            EXPECT_EQ(Raw(l, db.x, db.y), b[size_t(i)]) << c.t << " kind " << l.Type();
            // The layer must start on a tile border at or before the canvas origin, so that its
            // tiles line up with the canvas grid.
            EXPECT_EQ(l.OfsX() % IMAGE_TILE_SIZE, 0);
            EXPECT_EQ(l.OfsY() % IMAGE_TILE_SIZE, 0);
            EXPECT_LE(l.OfsX(), 0);
            EXPECT_LE(l.OfsY(), 0);
        }
    }
}

// A 3 x 2 picture of six different opaque colours, for material images.
CImage32 Picture()
{
    CImage32 picture(3, 2);
    // x + 3 * y runs from 0 to 5, a different index for each pixel, so a pixel in the wrong place
    // is seen.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) picture.PixelSetNC(x, y, PixOf<CImageTile<CImage32>>(unsigned(x + 3 * y)));
    return picture;
}

// Every image of the document, copied for comparing later.
struct NImages {
    // One list for each pixel type, since each is a class of its own. The images are copied
    // because the turns change the originals.
    std::vector<std::unique_ptr<CImageTile<CImage64>>> i64;
    std::vector<std::unique_ptr<CImageTile<CImage32>>> i32;
    std::vector<std::unique_ptr<CImageTile<CImage16>>> i16;
    std::vector<std::unique_ptr<CImageTile<CImage8>>> i8;
    std::vector<std::unique_ptr<CImageTile<CImage1>>> i1;
    template <class T>
    static void Take(std::vector<std::unique_ptr<T>>& into, const T& img)
    {
        into.push_back(std::make_unique<T>());
        into.back()->Copy(img);
    }
    explicit NImages(const NTurnDoc& doc)
    {
        // Images of all five types are taken from each layer, whatever its kind, so a stray change
        // in one it does not mainly use is found too. The order is the same on each call, which
        // lets SameList pair entries by index.
        for (const CVazavLayer* l : doc.raster) {
            Take(i64, l->Img64());
            Take(i32, l->Img32());
            Take(i16, l->Img16());
            Take(i8, l->Img8());
            Take(i1, l->Img1());
        }
        Take(i16, doc.raster[3]->Mask()->Img());
        Take(i16, doc.folder->Mask()->Img());
        Take(i32, doc.pen->Img32());
        Take(i8, doc.sel->Mask());
    }
};

template <class T>
::testing::AssertionResult SameList(const std::vector<std::unique_ptr<T>>& a,
                                    const std::vector<std::unique_ptr<T>>& b)
{
    // Takes both lists to be equally long, as two snapshots of the same NTurnDoc are.
    for (size_t i = 0; i < a.size(); ++i) {
        ::testing::AssertionResult r = SameImage(*a[i], *b[i]);
        if (!r) return r << " (image " << i << ")";
    }
    return ::testing::AssertionSuccess();
}

TEST(CanvasRotate, TurnsFollowedByTheirOppositeGiveBackEveryPixel)
{
    using TCall = bool (CVazavEngine::*)(TProgressCallback);
    // Mirror followed by upside down equals a turn by 180 degrees, so the last sequence also ends
    // where it began: (0, 0) goes to (299, 0), then (299, 199), then back to (0, 0).
    const std::vector<std::vector<TCall>> sequences = {
        {&CVazavEngine::RotateRight, &CVazavEngine::RotateRight, &CVazavEngine::RotateRight,
         &CVazavEngine::RotateRight},
        {&CVazavEngine::RotateLeft, &CVazavEngine::RotateLeft, &CVazavEngine::RotateLeft,
         &CVazavEngine::RotateLeft},
        {&CVazavEngine::RotateRight, &CVazavEngine::RotateLeft},
        {&CVazavEngine::RotateMirror, &CVazavEngine::RotateMirror},
        {&CVazavEngine::RotateUpsideDown, &CVazavEngine::RotateUpsideDown},
        {&CVazavEngine::Rotate180, &CVazavEngine::Rotate180},
        {&CVazavEngine::RotateMirror, &CVazavEngine::RotateUpsideDown, &CVazavEngine::Rotate180},
    };
    for (size_t s = 0; s < sequences.size(); ++s) {
        SCOPED_TRACE(::testing::Message() << "sequence " << s);
        NTurnDoc doc;
        // Two corners of the canvas, then a point just past a tile border and one on the bottom
        // row.
        doc.PaintAt(0, 0, 3);
        doc.PaintAt(299, 0, 5);
        doc.PaintAt(129, 128, 9);
        doc.PaintAt(130, 199, 11);
        CVazavLayerOverlayProp place;
        // Unequal scales and a nonzero angle, so scales left exchanged or a sign left reversed
        // would show at the end.
        place.SetImg(101.5, 60.25, 2.0, 0.5, 0.3);
        const CImage32 picture = Picture();
        CVazavLayerOverlayData* material = doc.raster[4]->Overlay().AddImg(picture, place, true);
        ASSERT_NE(material, nullptr);
        // A quarter turn also turns the material's own picture, so that needs a copy of its own to
        // compare with.
        CImageTile<CImage32> pictureBefore;
        ASSERT_TRUE(pictureBefore.Copy(material->Img()));
        const NImages before(doc);
        const std::vector<CVazavGuideData> guides = doc.e.Guides();
        // Held by value, since the turns change the layer's own rectangle.
        const NRECT rect = doc.vector->Vector().List().item(0)->Rect();
        const CVector2<double> penPoint = doc.PenPoint();

        // Stops at the first failed turn, as the comparisons below only make sense after the full
        // sequence.
        for (TCall call : sequences[s]) ASSERT_TRUE((doc.e.*call)(nullptr));

        EXPECT_EQ(doc.e.Width(), W);
        EXPECT_EQ(doc.e.Height(), H);
        const NImages after(doc);
        EXPECT_TRUE(SameList(after.i64, before.i64));
        EXPECT_TRUE(SameList(after.i32, before.i32));
        EXPECT_TRUE(SameList(after.i16, before.i16));
        EXPECT_TRUE(SameList(after.i8, before.i8));
        EXPECT_TRUE(SameList(after.i1, before.i1));
        for (size_t g = 0; g < guides.size(); ++g) {
            EXPECT_EQ(doc.e.Guides()[g].dir, guides[g].dir);
            EXPECT_DOUBLE_EQ(doc.e.Guides()[g].pos, guides[g].pos);
        }
        EXPECT_TRUE(SameRect(doc.vector->Vector().List().item(0)->Rect(), rect));
        EXPECT_DOUBLE_EQ(doc.PenPoint().x, penPoint.x);
        EXPECT_DOUBLE_EQ(doc.PenPoint().y, penPoint.y);
        const CVazavLayerOverlayProp& p = material->Prop();
        EXPECT_DOUBLE_EQ(p.m_cx, 101.5);
        EXPECT_DOUBLE_EQ(p.m_cy, 60.25);
        EXPECT_DOUBLE_EQ(p.m_sx, 2.0);
        EXPECT_DOUBLE_EQ(p.m_sy, 0.5);
        EXPECT_DOUBLE_EQ(p.m_angle, 0.3);
        EXPECT_TRUE(SameImage(material->Img(), pictureBefore));
    }
}

TEST(CanvasRotate, AMaterialImageTurnsWithItsPlace)
{
    NTurnDoc doc;
    CVazavLayerOverlayProp place;
    place.SetImg(100, 50, 2.0, 0.5, 0.25);
    const CImage32 picture = Picture();
    CVazavLayerOverlayData* m = doc.raster[3]->Overlay().AddImg(picture, place, true);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(doc.e.RotateRight(nullptr));
    const CVazavLayerOverlayProp& p = m->Prop();
    // The centre is a position and not a pixel index, so it turns without the - 1: x = 200 - 50 =
    // 150 and y = 100.
    EXPECT_DOUBLE_EQ(p.m_cx, H - 50.0);
    EXPECT_DOUBLE_EQ(p.m_cy, 100.0);
    // The scales trade places with the axes. The angle stays, because the picture's own pixels
    // have been turned.
    EXPECT_DOUBLE_EQ(p.m_sx, 0.5);
    EXPECT_DOUBLE_EQ(p.m_sy, 2.0);
    EXPECT_DOUBLE_EQ(p.m_angle, 0.25);
    ASSERT_EQ(m->Img().Width(), 2);
    ASSERT_EQ(m->Img().Height(), 3);
    // Picture pixel (x, y) is now at (1 - y, x).
    EXPECT_EQ(Peek(m->Img(), 1, 0), picture.PixelGet(0, 0));
    EXPECT_EQ(Peek(m->Img(), 0, 2), picture.PixelGet(2, 1));
    ASSERT_TRUE(doc.e.RotateMirror(nullptr));
    // The canvas is 200 wide by now, so the centre moves from 150 to 200 - 150 = 50. Mirroring
    // reverses the sense of rotation, hence the negated angle.
    EXPECT_DOUBLE_EQ(p.m_cx, 50.0);
    EXPECT_DOUBLE_EQ(p.m_angle, -0.25);
}

TEST(CanvasRotate, APlainMaterialImageIsDrawnPixelForPixelTurned)
{
    // Odd and even sides, so the drawn left edge floor(c) - side div 2 is off the
    // stored centre by half a pixel on one axis.
    for (const NTurnCase& c : kCases) {
        NTurnDoc doc;
        CVazavLayerOverlayProp place;
        place.SetImg(100, 50, 1.0, 1.0, 0.0);
        const CImage32 picture = Picture();
        CVazavLayerOverlay& overlay = doc.raster[3]->Overlay();
        ASSERT_NE(overlay.AddImg(picture, place, true), nullptr);
        // Drawn at columns 99 .. 101, rows 49 .. 50.
        ASSERT_EQ(Peek(overlay.Img(), 99, 49), picture.PixelGet(0, 0));
        // The overlay is read straight after this with no Update call, so the turn itself has to
        // leave it redrawn.
        ASSERT_TRUE((doc.e.*c.call)(nullptr));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                // Mirrored, columns 99 .. 101 land on 198 .. 200. A centre of 300 - 100 = 200
                // would be drawn at 199 .. 201, one column off, and this comparison would catch
                // it.
                const NPoint d = Mapped(c.t, W, H, 99 + x, 49 + y);
                EXPECT_EQ(Peek(overlay.Img(), d.x, d.y), picture.PixelGet(x, y)) << c.t << ": " << x << "," << y;
            }
    }
}

TEST(CanvasRotate, UnknownTurnsChangeNothing)
{
    NTurnDoc doc;
    doc.PaintAt(3, 4, 5);
    // The values just outside the five turns, 0 to 4. One document serves both passes, because a
    // refused turn must leave it as it was.
    for (int t : {-1, 5}) {
        EXPECT_FALSE(doc.e.Rotate(TRotateType(t), nullptr));
        EXPECT_EQ(doc.e.Width(), W);
        EXPECT_NE(Raw(*doc.raster[0], 3, 4), 0u);
        EXPECT_DOUBLE_EQ(doc.e.Guides()[0].pos, 10.0);
    }
}

TEST(CanvasRotate, TextLayersKeepTheirPlaceButTheirMasksTurn)
{
    NDoc d(W, H);
    CVazavLayer* text = AddKind(d.e, LayerText, L"t");
    ASSERT_NE(text->CreateMask(), nullptr);
    Poke(text->Mask()->Img(), 5, 6, TBpp16{4000});
    const int ox = text->Text().OfsX(), oy = text->Text().OfsY();
    ASSERT_TRUE(d.e.RotateMirror(nullptr));
    EXPECT_EQ(text->Text().OfsX(), ox);
    EXPECT_EQ(text->Text().OfsY(), oy);
    const CVazavLayerMask* m = text->Mask();
    // Canvas column 5 mirrors to 300 - 1 - 5 = 294 and row 6 stays. The mask's offset is
    // subtracted because it may differ after the turn.
    EXPECT_EQ(Peek(m->Img(), W - 1 - 5 - m->OfsX(), 6 - m->OfsY()).v, 4000);
}

TEST(CanvasRotate, SetLayerEditMarksTheLayerAndEveryFolderAroundIt)
{
    NDoc d(W, H);
    // Bottom to top: the layer, then its three folders, then a root layer.
    CVazavLayer* inner = AddKind(d.e, Layer32Bpp, L"a");
    CVazavLayer* f3 = AddKind(d.e, LayerFolder, L"c");
    CVazavLayer* f2 = AddKind(d.e, LayerFolder, L"d");
    CVazavLayer* f1 = AddKind(d.e, LayerFolder, L"e");
    CVazavLayer* root = AddKind(d.e, Layer32Bpp, L"r");
    int id = 1;
    // Folders are linked by ID, so each layer gets a different one before the parents are set.
    for (CVazavLayer* l : {inner, f3, f2, f1, root}) ASSERT_TRUE(l->SetID(id++));
    ASSERT_TRUE(inner->SetParentID(f3->ID()));
    ASSERT_TRUE(f3->SetParentID(f2->ID()));
    ASSERT_TRUE(f2->SetParentID(f1->ID()));

    d.e.ClearLayerEdited();
    // root was given no parent, so the mark stops with it.
    d.e.SetLayerEdit(root);
    EXPECT_TRUE(root->IsEdited());
    EXPECT_FALSE(f1->IsEdited());

    d.e.ClearLayerEdited();
    // The walk climbs from inner through f3 and f2 to f1; root lies outside that chain.
    d.e.SetLayerEdit(inner);
    for (CVazavLayer* l : {inner, f3, f2, f1}) EXPECT_TRUE(l->IsEdited());
    EXPECT_FALSE(root->IsEdited());

    // Parents in a loop (a damaged document) end the walk.
    ASSERT_TRUE(f1->SetParentID(inner->ID()));
    // Following parents alone would go round inner, f3, f2 and f1 for ever. Nothing is compared
    // here: the test passes by returning.
    d.e.SetLayerEdit(inner);
}

} // namespace

} // namespace canvas_rotate_test
