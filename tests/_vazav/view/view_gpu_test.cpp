// The view tile cache against a stand-in compositor: a document image sampled at the
// tile's scale, with the desk colour beyond the canvas placed the way the display
// compositing places it (from (canvas size x scale) mod 128 of the output).
#include "_vazav/view/view_gpu.h"
#include "zelk/core/libzelk_sys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace zelk;

namespace {

constexpr uint32_t kDesk = 0xff707070u;

uint32_t Hash(int x, int y, uint32_t seed)
{
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ seed * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h | 0xff000000u;
}

struct RenderCall {
    NRECT rect;
    int level;
    double scale;
    int worker;
    int outW, outH;
    uint64_t seq;
    std::thread::id thread;
};

// The document and the stand-in for the compositor's tile and desk-fill entries.
class TestCompositor {
public:
    TestCompositor(int w, int h) : m_doc(w, h)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) m_doc.PixelSet(x, y, MakeBpp32(Hash(x, y, 1)));
    }

    int Width() const { return m_doc.Width(); }
    int Height() const { return m_doc.Height(); }
    // An edit of the document that the cache has not been told of.
    void Paint(const NRECT& r, uint32_t seed)
    {
        for (int y = r.y; y < r.Bottom(); ++y)
            for (int x = r.x; x < r.Right(); ++x) m_doc.PixelSet(x, y, MakeBpp32(Hash(x, y, seed)));
    }

    // Output pixel (u, v) shows canvas point (x + u / s, y + v / s).
    void Tile(CImage32* out, const NRECT& rect, int level, double s, int worker)
    {
        Log(rect, level, s, worker, out);
        const int step = int(1.0 / s);
        for (int v = 0; v < out->Height(); ++v)
            for (int u = 0; u < out->Width(); ++u) {
                const int x = rect.x + u * step, y = rect.y + v * step;
                const bool in = x < Width() && y < Height();
                out->PixelSet(u, v, in ? m_doc.PixelGetNC(x, y) : MakeBpp32(0));
            }
        Outer(out, rect, s);
    }
    // Placed for an output that starts at a multiple of 128 output pixels.
    void Outer(CImage32* out, const NRECT& rect, double s) const
    {
        if (rect.Right() > Width()) out->Fill(int(Width() * s) % 128, 0, 128, 128, MakeBpp32(kDesk));
        if (rect.Bottom() > Height()) out->Fill(0, int(Height() * s) % 128, 128, 128, MakeBpp32(kDesk));
    }
    void Prepare()
    {
        m_prepares.push_back({m_seq++, std::this_thread::get_id()});
    }

    CVazavViewTileRender Render()
    {
        CVazavViewTileRender r;
        r.tile = [this](CVazavViewDraw*, CImage32* out, const NRECT& rect, int level, double s, int w) {
            Tile(out, rect, level, s, w);
        };
        r.outer = [this](CVazavViewDraw*, CImage32* out, const NRECT& rect, double s) { Outer(out, rect, s); };
        r.prepare = [this](CVazavViewDraw*) { Prepare(); };
        return r;
    }

    // The tile (x, y) at scale s as it should look now, pixel by pixel.
    std::string Mismatch(const CImage32* tile, int x, int y, double s) const
    {
        if (!tile) return "no tile";
        if (tile->Width() != 128 || tile->Height() != 128) return "not 128 x 128";
        const int step = int(1.0 / s);
        for (int v = 0; v < 128; ++v)
            for (int u = 0; u < 128; ++u) {
                const int cx = x + u * step, cy = y + v * step;
                const uint32_t want = cx < Width() && cy < Height() ? m_doc.PixelGetNC(cx, cy).argb : kDesk;
                if (tile->PixelGetNC(u, v).argb != want) {
                    std::ostringstream o;
                    o << "tile (" << x << ", " << y << ") scale " << s << " pixel (" << u << ", " << v
                      << ")";
                    return o.str();
                }
            }
        return "";
    }

    std::vector<RenderCall> Calls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    void ClearLog()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.clear();
        m_prepares.clear();
    }
    struct PrepareCall {
        uint64_t seq;
        std::thread::id thread;
    };
    const std::vector<PrepareCall>& Prepares() const { return m_prepares; }

private:
    void Log(const NRECT& rect, int level, double s, int worker, const CImage32* out)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back({rect, level, s, worker, out->Width(), out->Height(), m_seq++,
                           std::this_thread::get_id()});
    }

    CImage32 m_doc;
    std::mutex m_mutex;
    std::atomic<uint64_t> m_seq{0};
    std::vector<RenderCall> m_calls;
    std::vector<PrepareCall> m_prepares;
};

int LevelOf(double s)
{
    int level = 0;
    for (double k = 1.0; k > s; k *= 0.5) ++level;
    return level;
}

// A cache bound to a compositor over a 600 x 440 canvas (every side a multiple of
// 8, so the desk starts on an output pixel at scales down to 1/8).
class ViewTileCache : public ::testing::Test {
protected:
    ViewTileCache() : doc(600, 440), cache(nullptr)
    {
        cache.SetRender(doc.Render());
        m_multi = NMultiThread();
        NSetMultiThread(true);
    }
    ~ViewTileCache() override { NSetMultiThread(m_multi); }

    CImage32* Get(int x, int y, double s, bool* cleanOut = nullptr)
    {
        bool clean = true;
        CImage32* t = cache.Get(nullptr, x, y, LevelOf(s), s, clean);
        if (cleanOut) *cleanOut = clean;
        return t;
    }
    int FilledSlots() const
    {
        int n = 0;
        for (int i = 0; i < cache.SlotCount(); ++i) n += cache.GetSlot(i)->image ? 1 : 0;
        return n;
    }
    int SlotOf(int x, int y, double s) const
    {
        const int t = CVazavViewGPU::TileExtent(s);
        for (int i = 0; i < cache.SlotCount(); ++i) {
            const auto* sl = cache.GetSlot(i);
            const NRECT key(x, y, t, t);
            if (sl->image && sl->scale == s && sl->rect.Same(&key)) return i;
        }
        return -1;
    }
    // Allocate for every tile of a cols x rows grid at scale s, then the job, on the
    // pool or (not parallel) on the calling thread.
    // With staging, each tile (i, j) is also staged at (128 i, 128 j) there.
    std::vector<CGPUCacheTread::Param> RenderParallel(int cols, int rows, double s, bool parallel = true,
                                                      CImage32* staging = nullptr)
    {
        const int t = CVazavViewGPU::TileExtent(s);
        std::vector<CGPUCacheTread::Param> params;
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < cols; ++i) {
                const int slot = cache.Allocate(i * t, j * t, s);
                if (slot < 0) continue;
                CGPUCacheTread::Param p;
                p.x = i * t;
                p.y = j * t;
                p.level = LevelOf(s);
                p.scale = s;
                p.slot = slot;
                p.cache = &cache;
                p.staging = staging;
                p.stage = NRECT(i * 128, j * 128, 128, 128);
                params.push_back(p);
            }
        cache.RasterizeParallel(nullptr, params, parallel);
        return params;
    }

    TestCompositor doc;
    CVazavViewGPU cache;

private:
    bool m_multi = true;
};

// ---- geometry and size ----

TEST_F(ViewTileCache, TilesAreSquaresOfIntOf128OverScaleOnTheirGrid)
{
    cache.Resize(1920, 1080);
    struct Case {
        double s;
        int t;
    };
    const Case cases[] = {{1.0, 128}, {0.5, 256}, {0.25, 512}, {0.125, 1024}};
    for (const Case& c : cases) {
        ASSERT_EQ(CVazavViewGPU::TileExtent(c.s), c.t);
        for (int j = 0; j * c.t < doc.Height(); ++j)
            for (int i = 0; i * c.t < doc.Width(); ++i) {
                doc.ClearLog();
                bool clean = true;
                const CImage32* tile = Get(i * c.t, j * c.t, c.s, &clean);
                ASSERT_NE(tile, nullptr);
                EXPECT_FALSE(clean);
                const auto calls = doc.Calls();
                ASSERT_EQ(calls.size(), 1u);
                EXPECT_EQ(calls[0].rect.x, i * c.t);
                EXPECT_EQ(calls[0].rect.y, j * c.t);
                EXPECT_EQ(calls[0].rect.width, c.t);
                EXPECT_EQ(calls[0].rect.height, c.t);
                EXPECT_EQ(calls[0].scale, c.s);
                EXPECT_EQ(calls[0].level, LevelOf(c.s));
                EXPECT_EQ(calls[0].worker, -1);
                EXPECT_EQ(doc.Mismatch(tile, i * c.t, j * c.t, c.s), "");
                const int slot = SlotOf(i * c.t, j * c.t, c.s);
                ASSERT_GE(slot, 0);
                EXPECT_EQ(cache.GetSlot(slot)->rect.width, c.t);
                EXPECT_TRUE(cache.GetSlot(slot)->dirty.IsNull());
            }
    }
    // Tiles of the four scales overlap and are all held at once.
    EXPECT_EQ(FilledSlots(), 5 * 4 + 3 * 2 + 2 * 1 + 1);
    // Scales whose extent is no power of two still use int(128 / s).
    EXPECT_EQ(CVazavViewGPU::TileExtent(1.0 / 3.0), 384);
    EXPECT_EQ(CVazavViewGPU::TileExtent(1.0 / 512.0), 65536);
}

TEST_F(ViewTileCache, PositionsOffTheGridAndBadScalesGetNoTile)
{
    doc.ClearLog();
    struct Case {
        int x, y;
        double s;
    };
    const Case cases[] = {{64, 0, 1.0}, {0, 130, 1.0}, {128, 0, 0.5}, {0, 0, 0.0}, {0, 0, -0.5}, {0, 0, 1000.0}};
    for (const Case& c : cases) {
        bool clean = true;
        EXPECT_EQ(cache.Get(nullptr, c.x, c.y, 0, c.s, clean), nullptr) << c.x << " " << c.y << " " << c.s;
        EXPECT_FALSE(clean);
        EXPECT_EQ(cache.Allocate(c.x, c.y, c.s), -1);
    }
    EXPECT_TRUE(doc.Calls().empty());
    EXPECT_EQ(FilledSlots(), 0);
}

TEST_F(ViewTileCache, SlotCountFollowsTheClientSize)
{
    EXPECT_EQ(cache.SlotCount(), 64); // a new cache is sized for 128 x 128
    struct Case {
        int w, h, slots;
    };
    const Case cases[] = {{1920, 1080, 2304}, {128, 128, 64}, {127, 129, 32}, {0, 0, 16},
                          {-300, -1, 16},     {640, 256, 12 * 24}};
    for (const Case& c : cases) {
        ASSERT_NE(Get(0, 0, 1.0), nullptr);
        cache.Resize(c.w, c.h);
        EXPECT_EQ(cache.SlotCount(), c.slots) << c.w << " x " << c.h;
        EXPECT_EQ(FilledSlots(), 0) << "a resize drops every tile";
        EXPECT_DOUBLE_EQ(cache.MaxCacheMB(), c.slots * 65536.0 / 1048576.0);
    }
    cache.Resize(1920, 1080);
    EXPECT_DOUBLE_EQ(cache.MaxCacheMB(), 144.0);
    // A client far wider than any screen does not make a runaway block.
    cache.Resize(1 << 30, 1 << 30);
    EXPECT_EQ(cache.SlotCount(), (16384 / 128 * 4 + 4) * (16384 / 128 * 4 + 4));
}

TEST_F(ViewTileCache, CacheMegabytesCountFilledSlotsAndClearEmptiesThem)
{
    EXPECT_EQ(cache.CacheMB(), 0.0);
    for (int i = 0; i < 4; ++i) ASSERT_NE(Get(i * 128, 0, 1.0), nullptr);
    EXPECT_DOUBLE_EQ(cache.CacheMB(), 4 * 0.0625);
    cache.Clear();
    EXPECT_EQ(FilledSlots(), 0);
    EXPECT_EQ(cache.SlotCount(), 64);
    EXPECT_EQ(cache.CacheMB(), 0.0);
}

// ---- hits, eviction and the use counter ----

TEST_F(ViewTileCache, HitAfterRenderMissAfterEviction)
{
    cache.Resize(0, 0); // 16 slots
    bool clean = true;
    CImage32* first = Get(0, 0, 1.0, &clean);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(clean);
    doc.ClearLog();
    EXPECT_EQ(Get(0, 0, 1.0, &clean), first);
    EXPECT_TRUE(clean);
    EXPECT_TRUE(doc.Calls().empty()) << "a hit renders nothing";
    EXPECT_EQ(cache.Allocate(0, 0, 1.0), -1) << "a clean tile needs no slot";
    // Sixteen other tiles push the first one out.
    for (int i = 0; i < 16; ++i) ASSERT_NE(Get((i % 4) * 128, (i / 4 + 1) * 128, 1.0), nullptr);
    EXPECT_EQ(FilledSlots(), 16);
    EXPECT_EQ(SlotOf(0, 0, 1.0), -1);
    doc.ClearLog();
    EXPECT_NE(Get(0, 0, 1.0, &clean), nullptr);
    EXPECT_FALSE(clean);
    EXPECT_EQ(doc.Calls().size(), 1u);
}

TEST_F(ViewTileCache, LeastRecentlyUsedGoesFirstWithStampsPastTwoToThe32)
{
    cache.Resize(0, 0); // 16 slots
    const uint64_t start = (uint64_t(1) << 32) - 6;
    cache.SetUseCounter(start);
    // Tiles 0 ... 15 of a 4 x 4 grid; the counter crosses 2^32 on the way.
    for (int i = 0; i < 16; ++i) ASSERT_NE(Get((i % 4) * 128, (i / 4) * 128, 1.0), nullptr);
    EXPECT_EQ(cache.UseCounter(), start + 16);
    EXPECT_GT(cache.GetSlot(SlotOf(384, 384, 1.0))->stamp, uint64_t(1) << 32);
    // Using tile 0 again leaves tile 1 the least recently used, with a stamp below
    // 2^32, while the newest stamps lie above it.
    ASSERT_NE(Get(0, 0, 1.0), nullptr);
    const int lru = SlotOf(128, 0, 1.0);
    ASSERT_GE(lru, 0);
    EXPECT_LT(cache.GetSlot(lru)->stamp, uint64_t(1) << 32);
    // Each new tile evicts the oldest: tile 1, then tile 2, then tile 3, and the slot
    // it leaves is the one the new tile takes.
    for (int k = 1; k <= 3; ++k) {
        const int victim = SlotOf(k * 128, 0, 1.0);
        ASSERT_GE(victim, 0);
        ASSERT_NE(Get((k - 1) * 256, 256, 0.5), nullptr);
        EXPECT_EQ(SlotOf(k * 128, 0, 1.0), -1) << k;
        EXPECT_EQ(cache.GetSlot(victim)->scale, 0.5) << k;
        EXPECT_EQ(FilledSlots(), 16);
    }
    // Tile 0 and the tiles stamped after 2^32 are still there.
    bool clean = false;
    EXPECT_NE(Get(0, 0, 1.0, &clean), nullptr);
    EXPECT_TRUE(clean);
    EXPECT_NE(Get(384, 384, 1.0, &clean), nullptr);
    EXPECT_TRUE(clean);
}

TEST_F(ViewTileCache, TheTileAskedForIsNeverEvicted)
{
    cache.Resize(0, 0); // 16 slots
    for (int i = 0; i < 16; ++i) ASSERT_NE(Get((i % 4) * 128, (i / 4) * 128, 1.0), nullptr);
    // Tile 0 is now the least recently used; the cache is full.
    CImage32* before = cache.GetSlot(SlotOf(0, 0, 1.0))->image.get();
    doc.ClearLog();
    bool clean = false;
    EXPECT_EQ(Get(0, 0, 1.0, &clean), before);
    EXPECT_TRUE(clean);
    EXPECT_TRUE(doc.Calls().empty());
    EXPECT_EQ(FilledSlots(), 16) << "a hit frees nothing";
    // The same through Allocate, on what is now the oldest tile.
    EXPECT_EQ(cache.Allocate(128, 0, 1.0), -1);
    EXPECT_EQ(FilledSlots(), 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NE(Get((i % 4) * 128, (i / 4) * 128, 1.0, &clean), nullptr);
        EXPECT_TRUE(clean) << i;
    }
}

TEST_F(ViewTileCache, SlotsReservedForTheJobAreNeitherEvictedNorSharedByTwoWorkers)
{
    cache.Resize(0, 0); // 16 slots, all taken by one redraw's reservations
    std::vector<int> slots;
    for (int i = 0; i < 16; ++i) slots.push_back(cache.Allocate((i % 4) * 128, (i / 4) * 128, 1.0));
    EXPECT_EQ(std::set<int>(slots.begin(), slots.end()).size(), 16u);
    EXPECT_EQ(*std::min_element(slots.begin(), slots.end()), 0);
    // A seventeenth tile finds no slot, and a tile listed twice is handed out once.
    EXPECT_EQ(cache.Allocate(0, 512, 1.0), -1);
    EXPECT_EQ(cache.Allocate(0, 0, 1.0), -1);
    EXPECT_EQ(FilledSlots(), 16);
    std::vector<CGPUCacheTread::Param> params;
    for (int i = 0; i < 16; ++i) {
        CGPUCacheTread::Param p;
        p.x = (i % 4) * 128;
        p.y = (i / 4) * 128;
        p.slot = slots[size_t(i)];
        p.cache = &cache;
        params.push_back(p);
    }
    doc.ClearLog();
    cache.RasterizeParallel(nullptr, params);
    EXPECT_EQ(doc.Calls().size(), 16u);
    bool clean = false;
    for (int i = 0; i < 16; ++i) {
        const CImage32* t = Get((i % 4) * 128, (i / 4) * 128, 1.0, &clean);
        EXPECT_TRUE(clean);
        EXPECT_EQ(doc.Mismatch(t, (i % 4) * 128, (i / 4) * 128, 1.0), "");
    }
    // Once the job has run, the oldest of them may go again.
    EXPECT_NE(Get(0, 512, 1.0, &clean), nullptr);
    EXPECT_EQ(FilledSlots(), 16);
}

// ---- dirty marking ----

TEST_F(ViewTileCache, MarkingAWholeCellDropsItsTileAndAPartKeepsIt)
{
    for (int i = 0; i < 3; ++i) ASSERT_NE(Get(i * 128, 0, 1.0), nullptr);
    // (100, 10, 180, 40) covers no whole cell: parts of tiles 0, 1 and 2.
    cache.Dirt(NRECT(100, 10, 180, 40), 1.0);
    EXPECT_EQ(FilledSlots(), 3);
    struct Want {
        int x;
        NRECT dirty;
    };
    for (const Want& w : {Want{0, NRECT(100, 10, 28, 40)}, Want{128, NRECT(0, 10, 128, 40)},
                          Want{256, NRECT(0, 10, 24, 40)}}) {
        const auto* sl = cache.GetSlot(SlotOf(w.x, 0, 1.0));
        EXPECT_TRUE(sl->dirty.Same(&w.dirty)) << w.x << ": " << sl->dirty.x << " " << sl->dirty.y << " "
                                              << sl->dirty.width << " " << sl->dirty.height;
    }
    // A second mark grows the dirty rectangle to the bounding union.
    cache.Dirt(NRECT(5, 100, 3, 3), 1.0);
    const NRECT grown(5, 10, 123, 93);
    EXPECT_TRUE(cache.GetSlot(SlotOf(0, 0, 1.0))->dirty.Same(&grown));
    // Covering cell 1 whole drops that tile only.
    cache.Dirt(NRECT(120, -5, 140, 200), 1.0);
    EXPECT_EQ(SlotOf(128, 0, 1.0), -1);
    EXPECT_EQ(FilledSlots(), 2);
    const NRECT tile2(0, 0, 24, 128);
    EXPECT_TRUE(cache.GetSlot(SlotOf(256, 0, 1.0))->dirty.Same(&tile2));
    // Empty rectangles mark nothing.
    cache.Dirt(NRECT(370, 10, 0, 40), 1.0);
    cache.Dirt(NRECT(370, 10, 5, -1), 1.0);
    EXPECT_TRUE(cache.GetSlot(SlotOf(256, 0, 1.0))->dirty.Same(&tile2));
}

TEST_F(ViewTileCache, MarkingAtOneScaleDropsTheOtherScalesInItsCells)
{
    for (int i = 0; i < 4; ++i) ASSERT_NE(Get(i * 128, 0, 1.0), nullptr);
    ASSERT_NE(Get(0, 0, 0.5), nullptr);
    ASSERT_NE(Get(256, 0, 0.5), nullptr);
    // A mark at scale 1/2 inside cell (0, 0, 256, 256): its scale-1/2 tile is marked
    // in place, every scale-1 tile in that cell goes, the rest stays.
    cache.Dirt(NRECT(130, 20, 10, 10), 0.5);
    EXPECT_EQ(SlotOf(0, 0, 1.0), -1);
    EXPECT_EQ(SlotOf(128, 0, 1.0), -1);
    EXPECT_GE(SlotOf(256, 0, 1.0), 0);
    EXPECT_GE(SlotOf(384, 0, 1.0), 0);
    const NRECT part(130, 20, 10, 10);
    EXPECT_TRUE(cache.GetSlot(SlotOf(0, 0, 0.5))->dirty.Same(&part));
    EXPECT_TRUE(cache.GetSlot(SlotOf(256, 0, 0.5))->dirty.IsNull());
    // Back at scale 1 the same mark drops the scale-1/2 tile it touches.
    cache.Dirt(NRECT(300, 20, 10, 10), 1.0);
    EXPECT_EQ(SlotOf(256, 0, 0.5), -1);
    EXPECT_GE(SlotOf(256, 0, 1.0), 0);
    // The single-cell forms: Clear drops every scale, DirtPart marks its own.
    cache.DirtPart(384, 0, 1.0, NRECT(390, 5, 500, 2));
    const NRECT clipped(6, 5, 122, 2);
    EXPECT_TRUE(cache.GetSlot(SlotOf(384, 0, 1.0))->dirty.Same(&clipped));
    cache.Clear(256, 0, 1.0);
    EXPECT_EQ(SlotOf(256, 0, 1.0), -1);
    EXPECT_EQ(FilledSlots(), 2);
}

// The cache against the rules written out slot by slot: the lowest free slot, the
// least recently used out, and a mark visiting every filled slot. Random fetches and
// marks at three scales on 16 slots: evictions, tiles dropped and fetched again,
// marks from beyond the canvas's corner and marks over more cells than slots.
TEST_F(ViewTileCache, LookupsAndMarksFollowTheSlotBySlotRules)
{
    struct NModel {
        bool filled = false;
        NRECT rect;
        double scale = 1.0;
        NRECT dirty;
        uint64_t stamp = 0;
    };
    cache.Resize(0, 0);
    std::vector<NModel> model(size_t(cache.SlotCount()));
    uint64_t clock = 0;
    const double scales[] = {1.0, 0.5, 0.25};
    auto modelGet = [&](int x, int y, double s) {
        const int t = CVazavViewGPU::TileExtent(s);
        const NRECT key(x, y, t, t);
        for (NModel& m : model)
            if (m.filled && m.scale == s && m.rect.Same(&key)) {
                m.stamp = ++clock;
                m.dirty.SetNull();
                return;
            }
        size_t i = 0;
        while (i < model.size() && model[i].filled) ++i;
        if (i == model.size())
            for (size_t k = 0; k < model.size(); ++k)
                if (i == model.size() || model[k].stamp < model[i].stamp) i = k;
        model[i] = NModel{true, key, s, NRECT(), ++clock};
    };
    auto modelMark = [&](const NRECT& area, const NRECT& r, double s, bool dropWhole) {
        for (NModel& m : model) {
            if (!m.filled || NRECT::And(&m.rect, &area).IsNull()) continue;
            NRECT part = NRECT::And(&r, &m.rect);
            if (m.scale != s || (dropWhole && part.Same(&m.rect))) {
                m.filled = false;
                continue;
            }
            if (part.IsNull()) continue;
            part.Move(-m.rect.x, -m.rect.y);
            m.dirty.Add(&part);
        }
    };
    uint32_t seed = 12345;
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % uint32_t(n));
    };
    for (int step = 0; step < 600; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        const double s = scales[next(3)];
        const int t = CVazavViewGPU::TileExtent(s);
        const int op = next(10);
        if (op < 5) {
            const int x = next((600 + t - 1) / t) * t, y = next((440 + t - 1) / t) * t;
            ASSERT_NE(Get(x, y, s), nullptr);
            modelGet(x, y, s);
        } else if (op < 8) {
            const int side = op == 7 ? 700 : 150;
            const NRECT r(next(700) - 100, next(540) - 100, 1 + next(side), 1 + next(side));
            cache.Dirt(r, s);
            NRECT area = r;
            area.Align(t);
            modelMark(area, r, s, true);
        } else {
            const int x = next(5) * t, y = next(4) * t;
            const NRECT cell(x, y, t, t);
            if (op == 8) {
                cache.Clear(x, y, s);
                modelMark(cell, cell, s, true);
            } else {
                const NRECT part(x + next(t), y + next(t), 1 + next(t), 1 + next(t));
                cache.DirtPart(x, y, s, part);
                modelMark(cell, NRECT::And(&part, &cell), s, false);
            }
        }
        for (int i = 0; i < cache.SlotCount(); ++i) {
            const auto* sl = cache.GetSlot(i);
            const NModel& m = model[size_t(i)];
            ASSERT_EQ(bool(sl->image), m.filled) << "slot " << i;
            if (!m.filled) continue;
            EXPECT_TRUE(sl->rect.Same(&m.rect)) << "slot " << i;
            EXPECT_EQ(sl->scale, m.scale) << "slot " << i;
            EXPECT_TRUE(sl->dirty.Same(&m.dirty)) << "slot " << i;
        }
    }
}

TEST_F(ViewTileCache, FetchingADirtyTileSinglyRendersItWhole)
{
    ASSERT_NE(Get(128, 128, 1.0), nullptr);
    const NRECT edit(150, 140, 20, 30);
    doc.Paint(edit, 7);
    cache.Dirt(edit, 1.0);
    doc.ClearLog();
    bool clean = true;
    const CImage32* t = Get(128, 128, 1.0, &clean);
    EXPECT_FALSE(clean);
    const auto calls = doc.Calls();
    ASSERT_EQ(calls.size(), 1u);
    const NRECT whole(128, 128, 128, 128);
    EXPECT_TRUE(calls[0].rect.Same(&whole));
    EXPECT_EQ(calls[0].outW, 128);
    EXPECT_EQ(doc.Mismatch(t, 128, 128, 1.0), "");
    EXPECT_TRUE(cache.GetSlot(SlotOf(128, 128, 1.0))->dirty.IsNull());
}

// A stale region that nobody marked shows that the job renders nothing but the
// marked part: the part is new, the rest of the tile keeps its old pixels.
TEST_F(ViewTileCache, TheJobRendersOnlyTheDirtyPartOfOnlyTheDirtyTiles)
{
    struct Case {
        double s;
        NRECT edit;   // painted and marked
        NRECT render; // the marked part aligned to whole output pixels, in canvas pixels
    };
    const Case cases[] = {
        {1.0, NRECT(300, 150, 21, 9), NRECT(300, 150, 21, 9)},
        {0.5, NRECT(301, 151, 20, 9), NRECT(300, 150, 22, 10)},
        {0.25, NRECT(515, 3, 1, 1), NRECT(512, 0, 4, 4)},
    };
    for (const Case& c : cases)
        for (const bool parallel : {true, false}) {
            SCOPED_TRACE(c.s);
            SCOPED_TRACE(parallel);
            TestCompositor fresh(600, 440);
            cache.SetRender(fresh.Render());
            cache.Clear();
            const int t = CVazavViewGPU::TileExtent(c.s);
            const int cols = (600 + t - 1) / t, rows = (440 + t - 1) / t;
            ASSERT_EQ(int(RenderParallel(cols, rows, c.s).size()), cols * rows);
            const int tx = c.edit.x / t * t, ty = c.edit.y / t * t;
            // An unmarked change in the same tile, apart from the mark.
            const int step = int(1.0 / c.s);
            const NRECT stale(tx + 8 * step, ty + 8 * step, 8, 8);
            fresh.Paint(stale, 99);
            fresh.Paint(c.edit, 5);
            cache.Dirt(c.edit, c.s);
            fresh.ClearLog();
            const auto params = RenderParallel(cols, rows, c.s, parallel);
            ASSERT_EQ(params.size(), 1u) << "only the marked tile is rendered again";
            const auto calls = fresh.Calls();
            ASSERT_EQ(calls.size(), 1u);
            ASSERT_EQ(fresh.Prepares().size(), 1u);
            EXPECT_LT(fresh.Prepares()[0].seq, calls[0].seq);
            EXPECT_TRUE(calls[0].rect.Same(&c.render)) << calls[0].rect.x << " " << calls[0].rect.y << " "
                                                       << calls[0].rect.width << " " << calls[0].rect.height;
            EXPECT_EQ(calls[0].outW, int(c.render.width * c.s));
            EXPECT_EQ(calls[0].outH, int(c.render.height * c.s));
            if (parallel)
                EXPECT_GE(calls[0].worker, 0);
            else
                EXPECT_EQ(calls[0].worker, -1);
            bool clean = false;
            const CImage32* tile = Get(tx, ty, c.s, &clean);
            EXPECT_TRUE(clean);
            for (int v = 0; v < 128; ++v)
                for (int u = 0; u < 128; ++u) {
                    const int cx = tx + u * step, cy = ty + v * step;
                    uint32_t want = Hash(cx, cy, 1);
                    if (c.render.Inside(cx, cy)) want = Hash(cx, cy, c.edit.Inside(cx, cy) ? 5 : 1);
                    if (cx >= 600 || cy >= 440) want = kDesk;
                    ASSERT_EQ(tile->PixelGetNC(u, v).argb, want) << u << ", " << v;
                }
        }
    cache.SetRender(doc.Render());
}

// A job given the staging image copies each tile it renders into its rectangle
// there, as the copy after the job would: all of a tile new to that rectangle, and
// afterwards at least the part rendered again, nothing of the tiles it did not
// render. What it copied counts as copied.
TEST_F(ViewTileCache, TheJobStagesWhatItRendersAsTheCopyAfterItWould)
{
    constexpr uint32_t kMark = 0xff0000ffu;
    const double s = 0.5;
    const int t = CVazavViewGPU::TileExtent(s);
    const int cols = (600 + t - 1) / t, rows = (440 + t - 1) / t;
    const NRECT edit(301, 151, 20, 9);
    const NRECT rendered(300, 150, 22, 10); // the edit aligned to whole output pixels
    const int ti = edit.x / t, tj = edit.y / t;
    for (const bool parallel : {true, false}) {
        SCOPED_TRACE(parallel);
        TestCompositor fresh(600, 440);
        cache.SetRender(fresh.Render());
        cache.Clear();
        CImage32 staging;
        ASSERT_TRUE(staging.Resize(cols * 128, rows * 128));
        staging.Fill(MakeBpp32(kMark));
        ASSERT_EQ(int(RenderParallel(cols, rows, s, parallel, &staging).size()), cols * rows);
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < cols; ++i) {
                const CImage32* tile = Get(i * t, j * t, s);
                ASSERT_NE(tile, nullptr);
                for (int v = 0; v < 128; ++v)
                    for (int u = 0; u < 128; ++u)
                        ASSERT_EQ(staging.PixelGetNC(i * 128 + u, j * 128 + v).argb,
                                  tile->PixelGetNC(u, v).argb)
                            << "tile " << i << ", " << j << " at " << u << ", " << v;
            }
        // Only the marked tile is rendered and copied again.
        staging.Fill(MakeBpp32(kMark));
        fresh.Paint(edit, 5);
        cache.Dirt(edit, s);
        ASSERT_EQ(RenderParallel(cols, rows, s, parallel, &staging).size(), 1u);
        const CImage32* tile = Get(ti * t, tj * t, s);
        ASSERT_NE(tile, nullptr);
        for (int y = 0; y < staging.Height(); ++y)
            for (int x = 0; x < staging.Width(); ++x) {
                const int u = x - ti * 128, v = y - tj * 128;
                const bool inTile = u >= 0 && u < 128 && v >= 0 && v < 128;
                const int cx = ti * t + u * 2, cy = tj * t + v * 2;
                const uint32_t got = staging.PixelGetNC(x, y).argb;
                if (!inTile)
                    ASSERT_EQ(got, kMark) << x << ", " << y;
                else if (rendered.Inside(cx, cy))
                    ASSERT_EQ(got, tile->PixelGetNC(u, v).argb) << x << ", " << y;
                else
                    ASSERT_TRUE(got == kMark || got == tile->PixelGetNC(u, v).argb) << x << ", " << y;
            }
        // Nothing is left to copy there.
        const NRECT st(ti * 128, tj * 128, 128, 128);
        EXPECT_TRUE(cache.Stage(SlotOf(ti * t, tj * t, s), st, 1.0).IsNull());
    }
    cache.SetRender(doc.Render());
}

// The same redraws, rendered by the job into one cache and singly into another,
// give the same pixels, and those are the document's.
TEST_F(ViewTileCache, ParallelRenderingEqualsSerialRendering)
{
    CVazavViewGPU serial(nullptr);
    serial.SetRender(doc.Render());
    cache.Resize(1920, 1080);
    serial.Resize(1920, 1080);
    const NRECT edits[] = {NRECT(10, 10, 5, 5),     NRECT(120, 100, 30, 60), NRECT(250, 0, 300, 20),
                           NRECT(0, 300, 600, 140), NRECT(383, 255, 2, 2),   NRECT(590, 430, 40, 40)};
    for (const double s : {1.0, 0.5, 0.25}) {
        SCOPED_TRACE(s);
        const int t = CVazavViewGPU::TileExtent(s);
        const int cols = (600 + t - 1) / t, rows = (440 + t - 1) / t;
        uint32_t seed = 10;
        for (int round = 0; round <= int(std::size(edits)); ++round) {
            if (round > 0) {
                const NRECT& e = edits[round - 1];
                doc.Paint(e, seed++);
                cache.Dirt(e, s);
                serial.Dirt(e, s);
            }
            doc.ClearLog();
            RenderParallel(cols, rows, s);
            for (const RenderCall& call : doc.Calls()) EXPECT_GE(call.worker, 0);
            for (int j = 0; j < rows; ++j)
                for (int i = 0; i < cols; ++i) {
                    bool clean = false;
                    const CImage32* a = cache.Get(nullptr, i * t, j * t, LevelOf(s), s, clean);
                    EXPECT_TRUE(clean);
                    const CImage32* b = serial.Get(nullptr, i * t, j * t, LevelOf(s), s, clean);
                    ASSERT_NE(a, nullptr);
                    ASSERT_NE(b, nullptr);
                    EXPECT_TRUE(a->IsSame(b)) << "round " << round << " tile " << i << ", " << j;
                    EXPECT_EQ(doc.Mismatch(a, i * t, j * t, s), "") << "round " << round;
                }
        }
    }
}

// The update of shared state that a render depends on runs once, on the calling
// thread, before any tile of the job; the tiles themselves run on the workers.
TEST_F(ViewTileCache, SharedStateIsPreparedOnceBeforeTheJobNeverOnTheWorkers)
{
    cache.Resize(1920, 1080);
    for (const int cols : {2, 5}) { // fewer and more tiles than workers
        SCOPED_TRACE(cols);
        cache.Clear();
        doc.ClearLog();
        const auto params = RenderParallel(cols, 4, 1.0);
        ASSERT_EQ(int(params.size()), cols * 4);
        ASSERT_EQ(doc.Prepares().size(), 1u);
        EXPECT_EQ(doc.Prepares()[0].thread, std::this_thread::get_id());
        const auto calls = doc.Calls();
        ASSERT_EQ(int(calls.size()), cols * 4);
        for (const RenderCall& call : calls) {
            EXPECT_GT(call.seq, doc.Prepares()[0].seq);
            EXPECT_GE(call.worker, 0);
            EXPECT_LT(call.worker, kMaxThreads);
        }
        std::set<int> workers;
        for (const RenderCall& call : calls) workers.insert(call.worker);
        if (NMaxThread() > 1) {
            EXPECT_GT(workers.size(), 1u);
        }
    }
    // A job with nothing to render prepares nothing.
    doc.ClearLog();
    EXPECT_TRUE(RenderParallel(5, 4, 1.0).empty());
    EXPECT_TRUE(doc.Prepares().empty());
    // Singly: once before each render on the calling thread, never for a hit.
    cache.Dirt(NRECT(10, 10, 4, 4), 1.0);
    bool clean = true;
    ASSERT_NE(Get(0, 0, 1.0, &clean), nullptr);
    ASSERT_NE(Get(128, 0, 1.0, &clean), nullptr);
    ASSERT_EQ(doc.Prepares().size(), 1u);
    ASSERT_EQ(doc.Calls().size(), 1u);
    EXPECT_LT(doc.Prepares()[0].seq, doc.Calls()[0].seq);
    EXPECT_EQ(doc.Calls()[0].worker, -1);
}

// A slot re-used by another tile before the job runs is not painted over.
TEST_F(ViewTileCache, RasterizeIgnoresSlotsThatNoLongerHoldTheTile)
{
    const int slot = cache.Allocate(0, 0, 1.0);
    ASSERT_GE(slot, 0);
    doc.ClearLog();
    EXPECT_FALSE(cache.Rasterize(nullptr, slot, 128, 0, 0, 1.0, -1));
    EXPECT_FALSE(cache.Rasterize(nullptr, slot, 0, 0, 1, 0.5, -1));
    EXPECT_FALSE(cache.Rasterize(nullptr, -1, 0, 0, 0, 1.0, -1));
    EXPECT_FALSE(cache.Rasterize(nullptr, cache.SlotCount(), 0, 0, 0, 1.0, -1));
    EXPECT_FALSE(cache.Rasterize(nullptr, slot + 1, 0, 0, 0, 1.0, -1)); // a free slot
    // Nor does the job stage such a slot: its image is another tile's.
    constexpr uint32_t kMark = 0xff0000ffu;
    CImage32 staging;
    ASSERT_TRUE(staging.Resize(128, 128));
    staging.Fill(MakeBpp32(kMark));
    CGPUCacheTread::Param other;
    other.x = 128;
    other.slot = slot;
    other.cache = &cache;
    other.staging = &staging;
    other.stage = NRECT(0, 0, 128, 128);
    CGPUCacheTread::Execute(other, -1);
    EXPECT_TRUE(staging.IsFlat(MakeBpp32(kMark)));
    EXPECT_TRUE(doc.Calls().empty());
    EXPECT_TRUE(cache.Rasterize(nullptr, slot, 0, 0, 0, 1.0, -1));
    EXPECT_EQ(doc.Calls().size(), 1u);
    EXPECT_EQ(doc.Mismatch(cache.GetSlot(slot)->image.get(), 0, 0, 1.0), "");
}

} // namespace
