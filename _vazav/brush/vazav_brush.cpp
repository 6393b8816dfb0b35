/*
 * Runs a brush stroke from binding to blit: the Set functions choose the target depth and its
 * tiles, Update lists the dabs of the new stretch, draws them into the shared work buffers and
 * copies the touched rectangles to the layer. A target has to be bound and a draw service
 * installed before drawing. m_lastEnd carries the stroke from one call to the next: a call
 * starting at or past it goes on, one starting below it resets colours, lists, rollers and dirty
 * sets. Precomputed fragment lists skip the listing step and join the same path at the drawing
 * stage.
 */
#include "_vazav/brush/vazav_brush.h"

#include "_vazav/brush/brush_density.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/dirty_batch.h"
#include "zelk/core/geometry.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/random.h"
#include "zelk/core/vazav.h"
#include "zelk/core/vazav_bench.h"

#include <algorithm>
#include <cmath>

namespace zelk {

// One script context exists from construction, so Lua(0) gives a context before a stroke has sized
// the vector.
CVazavBrush::CVazavBrush() : m_lua(1) {}

CVazavBrush::~CVazavBrush() = default;

// ---- binding ----

void CVazavBrush::Bind(int kind, CVazavBrushDensity* density)
{
    // The kind is stored and the buffer cleared even when density is null; the work image pointers
    // then stay as Clear left them.
    m_targetKind = kind;
    m_buffer.Clear();
    if (!density) return;
    CVazavBrushBuffer& b = m_buffer;
    b.m_density8 = &density->Density8();
    b.m_color32 = &density->Color32();
    b.m_edgeA = &density->EdgeA();
    b.m_edgeB = &density->EdgeB();
    b.m_blur32 = &density->Blur32();
    b.m_blur8 = &density->Blur8();
    b.m_strokeCopy = &density->StrokeCopyA();
    for (int u = 0; u < UNIFIED_COUNT; ++u) {
        b.m_density16[u] = density->UnifiedDensity(u);
        b.m_color64[u] = density->UnifiedColor(u);
    }
    b.m_extra16 = &density->Extra16();
    b.m_extra32 = &density->Extra32();
    b.m_extra64 = &density->Extra64();
}

namespace {

// The engine, the layer and stroke-start copy tiles of one depth and the selection.
template <class Img>
void BindTarget(CVazavBrushBuffer& buffer, CVazavEngine* engine, Img* layer, Img* copy,
                CImageTile<CImage8>* select, Img* CVazavBrushBuffer::*layerSlot, Img* CVazavBrushBuffer::*copySlot)
{
    // The two member pointers pick which depth's slots are filled, so one template serves the five
    // Set functions; the slots of the other depths stay cleared.
    buffer.m_engine = engine;
    buffer.*layerSlot = layer;
    buffer.*copySlot = copy;
    buffer.m_select = select;
}

} // namespace

void CVazavBrush::Set64(CVazavEngine* engine, CImageTile<CImage64>* layer, CImageTile<CImage64>* copy,
                        CImageTile<CImage8>* select, CVazavBrushDensity* density)
{
    // Bind has to come first: it clears the whole buffer, so the engine, layer and selection
    // pointers would be lost if they were set before it.
    Bind(5, density);
    BindTarget(m_buffer, engine, layer, copy, select, &CVazavBrushBuffer::m_layer64, &CVazavBrushBuffer::m_copy64);
}

void CVazavBrush::Set32(CVazavEngine* engine, CImageTile<CImage32>* layer, CImageTile<CImage32>* copy,
                        CImageTile<CImage8>* select, CVazavBrushDensity* density)
{
    Bind(4, density);
    BindTarget(m_buffer, engine, layer, copy, select, &CVazavBrushBuffer::m_layer32, &CVazavBrushBuffer::m_copy32);
}

void CVazavBrush::Set16(CVazavEngine* engine, CImageTile<CImage16>* layer, CImageTile<CImage16>* copy,
                        CImageTile<CImage8>* select, CVazavBrushDensity* density)
{
    Bind(3, density);
    BindTarget(m_buffer, engine, layer, copy, select, &CVazavBrushBuffer::m_layer16, &CVazavBrushBuffer::m_copy16);
}

void CVazavBrush::Set8(CVazavEngine* engine, CImageTile<CImage8>* layer, CImageTile<CImage8>* copy,
                       CImageTile<CImage8>* select, CVazavBrushDensity* density)
{
    Bind(2, density);
    BindTarget(m_buffer, engine, layer, copy, select, &CVazavBrushBuffer::m_layer8, &CVazavBrushBuffer::m_copy8);
}

void CVazavBrush::Set1(CVazavEngine* engine, CImageTile<CImage1>* layer, CImageTile<CImage1>* copy,
                       CImageTile<CImage8>* select, CVazavBrushDensity* density)
{
    Bind(1, density);
    BindTarget(m_buffer, engine, layer, copy, select, &CVazavBrushBuffer::m_layer1, &CVazavBrushBuffer::m_copy1);
}

void CVazavBrush::ClearSet(int kind, CVazavBrushDensity* density) { Bind(kind, density); }

void CVazavBrush::SetCanvas(int width, int height, int dpi, double angle, double zoom)
{
    m_canvasWidth = width;
    m_canvasHeight = height;
    m_canvasDpi = dpi;
    m_canvasAngle = angle;
    m_canvasZoom = zoom;
}

void CVazavBrush::SetStampPattern(CImage32* colour, CImage8* density, CImage1* mono)
{
    // Just the pointers are stored, so the caller has to keep the images alive for as long as the
    // engine may use them.
    m_stamp32 = colour;
    m_stamp8 = density;
    m_stamp1 = mono;
}

void CVazavBrush::UpdateSeed() { m_seed = NTick(); }

void CVazavBrush::SetFirstDraw(bool on) { std::fill(std::begin(m_firstDraw), std::end(m_firstDraw), on); }

void CVazavBrush::ResetStroke()
{
    // m_lastEnd is left alone, so the colours and fragment lists are renewed only once an update
    // starts below it.
    m_strokeRect.SetNull();
    m_strokeDirty.Clear();
    SetFirstDraw(true);
}

// ---- accessors ----

bool CVazavBrush::TypeTmpEraser() const
{
    switch (m_type) {
    case BrushBlur:
    case BrushFinger:
    case BrushMix:
    case BrushStamp:
    case BrushPattern: return true;
    default: return false;
    }
}

int CVazavBrush::SymmNum() const { return std::max(1, m_symmetry.StrokeNum()); }

CVazavBrushRoller* CVazavBrush::Roller(int u, int copy)
{
    // An odd u falls back to stroke 0, while an odd copy gives null. Don't hold the pointer across
    // a stroke start, where ResizeStrokeBuffer may reallocate the vector.
    std::vector<CVazavBrushRoller>& v = m_roller[Unified(u)];
    return copy >= 0 && size_t(copy) < v.size() ? &v[size_t(copy)] : nullptr;
}

CVazavBrushWC* CVazavBrush::WC(int copy)
{
    return copy >= 0 && size_t(copy) < m_wc.size() ? &m_wc[size_t(copy)] : nullptr;
}

CVazavBrushLua* CVazavBrush::Lua(int copy)
{
    return copy >= 0 && size_t(copy) < m_lua.size() ? &m_lua[size_t(copy)] : nullptr;
}

int CVazavBrush::DestWidth() const
{
    const CVazavBrushBuffer& b = m_buffer;
    switch (m_targetKind) {
    case 5: return b.m_layer64 ? b.m_layer64->Width() : 1;
    case 4: return b.m_layer32 ? b.m_layer32->Width() : 1;
    case 3: return b.m_layer16 ? b.m_layer16->Width() : 1;
    case 2: return b.m_layer8 ? b.m_layer8->Width() : 1;
    case 1: return b.m_layer1 ? b.m_layer1->Width() : 1;
    default: return 1;
    }
}

int CVazavBrush::DestHeight() const
{
    const CVazavBrushBuffer& b = m_buffer;
    switch (m_targetKind) {
    case 5: return b.m_layer64 ? b.m_layer64->Height() : 1;
    case 4: return b.m_layer32 ? b.m_layer32->Height() : 1;
    case 3: return b.m_layer16 ? b.m_layer16->Height() : 1;
    case 2: return b.m_layer8 ? b.m_layer8->Height() : 1;
    case 1: return b.m_layer1 ? b.m_layer1->Height() : 1;
    default: return 1;
    }
}

void CVazavBrush::MapSymmetric(int k, double& x, double& y) const
{
    // The symmetry works on the canvas; the start point, like every stroke point,
    // is in layer coordinates, so it moves with the point.
    const CVector2<double> origin(m_startPos[0].x + m_layerOfsX, m_startPos[0].y + m_layerOfsY);
    // With a layer offset of 20, a layer x of 5 goes to the symmetry as 25, and a result of 75
    // comes back as 55. Leaving out either shift would mirror about the wrong axis on an offset
    // layer.
    double cx = x + m_layerOfsX;
    double cy = y + m_layerOfsY;
    m_symmetry.Apply(cx, cy, k, m_canvasWidth, m_canvasHeight, origin);
    x = cx - m_layerOfsX;
    y = cy - m_layerOfsY;
}

void CVazavBrush::GetSymmetricPos(int copy, double& x, double& y) const { MapCopy(copy, x, y); }

namespace {

// The sums run in list order from the dropped passes' partial sums, so a stroke
// whose earlier passes are gone sums to the same bits as one that kept them.
double CentreLength(const CVazavFragmentList& list, double sum, bool joined, double lastX, double lastY)
{
    // joined means that earlier fragments were dropped and lastX, lastY hold the centre of the
    // last of them. With a sum of 7 ending at (0, 0) and fragments at (3, 4) and (3, 10), the
    // result is 7 + 5 + 6 = 18. Unjoined, the first fragment has no predecessor and is skipped, so
    // a sum of 0 gives 6.
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) {
            lastX = list[i - 1].m_x;
            lastY = list[i - 1].m_y;
        } else if (!joined) {
            continue;
        }
        sum += Distance(list[i].m_x - lastX, list[i].m_y - lastY);
    }
    return sum;
}

double DistanceSum(const CVazavFragmentList& list, double sum)
{
    for (const CVazavBrushFragment& f : list) sum += f.m_distance;
    return sum;
}

} // namespace

double CVazavBrush::FragListLength(int u) const
{
    const NDropped& d = m_dropped[Unified(u)];
    return CentreLength(FragList(u), d.length, d.count > 0, d.last.x, d.last.y);
}

double CVazavBrush::FragListLength2(int u) const
{
    // The count includes dropped fragments, so a list holding one fragment after a drop still has
    // a length. From two on, the first fragment's own m_distance is part of the sum.
    if (ListedCount(u) < 2) return 0.0;
    return DistanceSum(FragList(u), m_dropped[Unified(u)].distances);
}

void CVazavBrush::DropListed(int u)
{
    u = Unified(u);
    CVazavFragmentList& list = m_fragList[u];
    if (list.empty()) return;
    NDropped& d = m_dropped[u];
    // The length must be taken before count and last change: FragListLength reads both to join
    // this list to the previous one. Raising count first would make the very first drop measure
    // from (0, 0).
    d.length = FragListLength(u);
    d.distances = DistanceSum(list, d.distances);
    d.count += list.size();
    d.last = NPosD{list.back().m_x, list.back().m_y};
    list.clear();
}

// Refuses what neither the dabs nor the blits of a depth can draw, so a stroke
// never reports drawn while the layer stays unchanged.
bool CVazavBrush::Drawable(int type, int bits)
{
    if (type < 0 || type >= kBrushTypeCount) return false;
    switch (bits) {
    case 1:
        switch (type) {
        // Colour mixing and blurring need more than one bit; colour dabs, the stamp
        // and the unified brush have no 1-bit step. Scripts paint 1-bit layers
        // themselves, in every mode, as they draw.
        case BrushWC:
        case BrushBlur:
        case BrushFinger:
        case BrushMix:
        case BrushBitmap:
        case BrushBitmapWC:
        case BrushScatter:
        case BrushScatterWC:
        case BrushScatterMix:
        case BrushStamp:
        case BrushUnified: return false;
        default: return true;
        }
    case 8:
        switch (type) {
        // The stamp and the unified brush have no 8-bit step. The watercolour, bitmap
        // and scatter dabs ink the layer's own tiles, with no blit after them.
        case BrushStamp:
        case BrushUnified: return false;
        default: return true;
        }
    // This depth names the types that may draw, while 1, 8 and 64 bits name those that may not. A
    // newly added type is therefore refused here, and allowed there, until its case is written.
    case 16:
        switch (type) {
        case BrushPen:
        case BrushAir:
        case BrushEraser:
        case BrushEdge:
        case BrushEdge2:
        case BrushUnified: return true;
        default: return false;
        }
    case 32: return true;
    case 64:
        switch (type) {
        // The dot kernels, the blur, the stamp and the pattern exist for 32 bits and
        // below only.
        case BrushDot:
        case BrushBlur:
        case BrushStamp:
        case BrushPattern: return false;
        default: return true;
        }
    // Other depths are not layer images; the callers decide for them.
    default: return true;
    }
}

TFuncDraw CVazavBrush::FuncDraw() const
{
    // Null when the entry point is not filled in; DrawDab then reports the dab as not drawn.
    return m_drawService.getFuncDraw ? m_drawService.getFuncDraw(m_type) : nullptr;
}

TFuncDrawRun CVazavBrush::FuncDrawRun() const
{
    // Null makes DrawListed fall back to drawing dab by dab through FuncDraw.
    return m_drawService.getFuncDrawRun ? m_drawService.getFuncDrawRun(m_type) : nullptr;
}

bool CVazavBrush::NeedsDir(const CBrushInfo* info, int u) const
{
    return m_drawService.needsDir && m_drawService.needsDir(info, this, u);
}

// ---- pen-layer tiles ----

NRECT CVazavBrush::FragmentRect(const CVazavBrushFragment* fragment, int slot) const
{
    // Two separate tests: whether a service was ever installed, and whether the installed one
    // fills this entry point. Either one failing gives a null rectangle.
    if (!DrawServiceReady()) return NRECT();
    return m_drawService.fragmentRect ? m_drawService.fragmentRect(this, fragment, slot) : NRECT();
}

void CVazavBrush::ClearPenTile(const NRECT& tile)
{
    if (DrawServiceReady() && m_drawService.clearPenTile) m_drawService.clearPenTile(this, tile);
}

void CVazavBrush::DrawPenTile(CVazavBrushFragment* fragment, const NRECT& tile)
{
    if (DrawServiceReady() && m_drawService.drawPenTile) m_drawService.drawPenTile(this, fragment, tile);
}

void CVazavBrush::MergePenTile(CVazavBrushFragment* fragment, const NRECT& tile)
{
    if (DrawServiceReady() && m_drawService.mergePenTile) m_drawService.mergePenTile(this, fragment, tile);
}

// ---- drawing ----

bool CVazavBrush::Update(CBrushStroke* stroke, CVazavBrushUpdateInfo* info, int from, int to, NRECT* rect,
                         CDirtyRect* dirty)
{
    // Cleared before the first early return, so a refused call can't leave the caller with the
    // previous call's rectangle.
    if (rect) rect->SetNull();
    // Without the renderer the stroke would list its dabs and draw none: refused.
    if (!DrawServiceReady()) return false;
    if (!Update_Init(stroke, info, from, to, dirty)) return false;
    // Only the unified brush draws its second and third strokes; every other type
    // is drawn by stroke 0 alone.
    const int strokes = m_type == BrushUnified ? UNIFIED_COUNT : 1;
    bool drawn = false;
    for (int u = 0; u < strokes; ++u) {
        if (!stroke->Info()->m_unified.Stroke(u).Enabled()) continue;
        // The dabs are drawn where they are listed: a stroke lists hundreds of
        // thousands, and a second copy of each for drawing cost as much as the first.
        CVazavFragmentList& listed = FragList(u);
        // Without the whole stroke kept, the earlier passes are folded into their totals here,
        // before listing, so the list holds this pass alone and first becomes 0.
        if (!m_keepStroke) DropListed(u);
        // Marks where this pass begins. If the list holds 40 dabs and ListDabs adds 5, indices 40
        // to 44 are drawn; starting from 0 would put the earlier dabs into the work buffer a
        // second time.
        const size_t first = listed.size();
        if (ListDabs(stroke, info, from, to, nullptr, u) && Update_Draw(listed, first, dirty)) drawn = true;
    }
    // Update_Init has already moved m_lastEnd on, so a stretch that drew nothing is not tried
    // again by the next call.
    if (!drawn) return false;
    return Update_Blt(stroke->Info(), info, rect, dirty);
}

bool CVazavBrush::Update(CBrushStroke* stroke, CVazavBrushUpdateInfo* info, int to, NRECT* rect, CDirtyRect* dirty)
{
    // Index 0 lies below RESTART_INDEX, which makes Update_Init start afresh whatever end the last
    // stroke left.
    m_lastEnd = RESTART_INDEX;
    return Update(stroke, info, 0, to, rect, dirty);
}

bool CVazavBrush::Update(CBrushStroke* stroke, CVazavBrushUpdateInfo* info, NRECT* rect, CDirtyRect* dirty)
{
    return Update(stroke, info, 0, stroke ? stroke->Num() : 0, rect, dirty);
}

bool CVazavBrush::UpdateCurrent(CBrushStroke* stroke, CVazavBrushUpdateInfo* info, int done, NRECT* rect,
                                CDirtyRect* dirty)
{
    const int n = stroke ? stroke->Num() : 0;
    if (n <= done) {
        // Nothing new: redrawing from point 0 would restart the stroke and lose its
        // spacing, its first-dab state and its fragments.
        if (rect) rect->SetNull();
        return false;
    }
    return Update(stroke, info, GetUpdateIndex(stroke, done), GetUpdateIndex(stroke, n), rect, dirty);
}

int CVazavBrush::GetUpdateIndex(const CBrushStroke* stroke, int i)
{
    // The ends of successive calls meet: on a stroke without curves, going from 5 to 8 points
    // updates [3, 6), and the next call, with done at 8, starts at 6, which equals m_lastEnd and
    // so continues. Early indices are negative: done 0 with one point gives [-2, -1), which still
    // starts a new stroke after one that ended at 6.
    return stroke && stroke->m_curve ? i - 3 : i - 2;
}

bool CVazavBrush::UpdateShape(CBrushStroke* stroke, CVazavBrushUpdateInfo* info, int from, int to, NRECT* rect,
                              CDirtyRect* dirty)
{
    m_shapeMode = true;
    // The result is held so that the flag can be cleared before returning; otherwise later strokes
    // would run in shape mode too.
    const bool result = Update(stroke, info, from, to, rect, dirty);
    m_shapeMode = false;
    return result;
}

bool CVazavBrush::GetFragList(std::vector<CVazavBrushFragment>& out, CBrushStroke* stroke,
                              CVazavBrushUpdateInfo* info, CDirtyRect* dirty, int u)
{
    if (!stroke) return false;
    // The whole stroke from its start, whatever this engine drew before.
    m_lastEnd = RESTART_INDEX;
    const int n = stroke->Num();
    if (!Update_Init(stroke, info, 0, n, dirty)) return false;
    std::vector<CVazavBrushFragment> list;
    if (!Update_List(stroke, info, 0, n, list, u)) return false;
    // Taken from the engine's own list, which Update_Init has just emptied, so it holds this
    // stroke alone. On failure out is untouched. The call ends a stroke in progress on this
    // engine: its lists are replaced and m_lastEnd becomes n.
    out = FragList(u).ToVector();
    return true;
}

bool CVazavBrush::StartFragList(size_t count, CBrushStroke* stroke, CVazavBrushUpdateInfo* info, CDirtyRect* dirty)
{
    if (!stroke || !info || !stroke->Info() || stroke->Num() == 0) return false;
    const CStrokePoint first = *stroke->Data(0);
    // Stroke colours, the per-stroke random values and the texture offsets are not renewed here,
    // unlike in Update_Init. The list is drawn with those the last stroke start left, such as the
    // one made by GetFragList.
    SetFirstDraw(true);
    for (NPosD& p : m_startPos) p = NPosD{first.x, first.y};
    // Clamped before the narrowing to int, so a huge list can't overflow: 12 fragments give 11,
    // two million give 999998 and an empty list gives -1.
    m_lastEnd = int(std::min<size_t>(count, size_t(RESTART_INDEX))) - 1;
    InitUpdateBuffer(stroke, info, dirty, first);
    return true;
}

bool CVazavBrush::DrawFragList(std::vector<CVazavBrushFragment>& list, CBrushStroke* stroke,
                               CVazavBrushUpdateInfo* info, NRECT* rect, CDirtyRect* dirty)
{
    if (rect) rect->SetNull();
    if (!DrawServiceReady()) return false;
    if (!StartFragList(list.size(), stroke, info, dirty)) return false;
    if (!Update_Draw(list, dirty)) return false;
    return Update_Blt(stroke->Info(), info, rect, dirty);
}

bool CVazavBrush::DrawFragList(const CVazavFragmentList& list, CBrushStroke* stroke,
                               CVazavBrushUpdateInfo* info, NRECT* rect, CDirtyRect* dirty)
{
    std::vector<CVazavBrushFragment> kept = list.ToVector();
    return DrawFragList(kept, stroke, info, rect, dirty);
}

bool CVazavBrush::DrawFragList(std::vector<CVazavBrushFragment>& list, CBrushStroke* stroke,
                               CVazavBrushUpdateInfo* info, NRECT* rect, CDirtyRect* dirty, int& cursor,
                               uint64_t budget)
{
    if (rect) rect->SetNull();
    if (!DrawServiceReady()) return false;
    // Repeated from StartFragList because slices after the first skip that call, yet still use
    // stroke->Info() for the blit.
    if (!stroke || !info || !stroke->Info() || stroke->Num() == 0) return false;
    if (cursor < 0 || size_t(cursor) >= list.size()) return false;
    // Only the slice at cursor 0 sets up the stroke; later ones go on with the same work buffers
    // and random values. Starting another stroke on this engine between slices would reset that
    // state.
    if (cursor == 0 && !StartFragList(list.size(), stroke, info, dirty)) return false;

    // Collects this slice alone, so that the blit covers just what the slice touched, while the
    // caller's dirty set may gather the cells of many slices.
    CDirtyRect local(DestWidth(), DestHeight(), DIRTY_UNIT);
    const TFuncDraw func = FuncDraw();
    const uint64_t start = NTick();
    for (;;) {
        CVazavBrushFragment& fragment = list[size_t(cursor)];
        // A fragment switched off by the particle step is passed over, as in one go.
        const bool drawn = !fragment.m_draw || Update_Draw(func, &fragment, &local);
        // Moved on before the exits below, so a fragment that drew nothing is not met again by the
        // next slice. After the last fragment it wraps to 0, which tells the caller that the list
        // is done.
        ++cursor;
        if (size_t(cursor) >= list.size()) {
            cursor = 0;
            break;
        }
        // A fragment that drew nothing ends the slice; what the slice drew is still
        // blitted below, or it would never reach the layer.
        if (!drawn) break;
        if (NTick() - start > budget) break;
    }
    NRECT sliceRect;
    if (!Update_Blt(stroke->Info(), info, &sliceRect, &local)) return false;
    // Added after the blit because Update_Blt merges the script contexts' cells into local; adding
    // earlier would lose them for script brushes.
    if (dirty) dirty->Add(&local);
    if (rect) rect->Add(&sliceRect);
    return true;
}

// ---- stages ----

bool CVazavBrush::Update_Init(CBrushStroke* stroke, CVazavBrushUpdateInfo* info, int from, int to,
                              CDirtyRect* dirty)
{
    if (!stroke || !info || !stroke->Info() || stroke->Num() == 0) return false;
    // After [0, 5) the last end is 5, so [5, 9) continues the stroke and leaves 9. A later call
    // from 0 is below 9 and falls through to the full reset.
    if (from >= m_lastEnd) {
        m_lastEnd = to;
        return true;
    }
    CBrushInfo* brush = stroke->Info();
    const CStrokePoint first = *stroke->Data(0);
    for (int t = 0; t < UNIFIED_COUNT; ++t) {
        const CBrushUnifiedStroke& us = brush->m_unified.Stroke(t);
        m_firstDraw[t] = true;
        m_dirSettled[t] = false;
        m_startPos[t] = NPosD{first.x, first.y};

        // Later choices win: the update's colour, then its background colour, then the stroke's
        // own specified colour when that is switched on.
        TBpp32 colour = info->m_color;
        if (us.DrawColorBG()) colour = info->m_colorBG;
        if (us.DrawColorSpec()) colour = us.m_colorSpec;
        TBpp64 c64 = Bpp64(colour);
        // Drawn into variables because C++ leaves the order of argument evaluation open; calling
        // FRand twice in the argument list could swap the two values between builds for the same
        // random sequence.
        const double r1 = FRand();
        const double r2 = FRand();
        us.m_colorJitter.ApplyHLS(c64, r1, r2);
        m_strokeColor[t] = c64;
        m_unifiedRand[t] = FRand();

        m_textureOfs[t] = NPosI{};
        const CImage8* texture = us.Texture();
        // The size tests also keep the remainders below from dividing by zero. A random number of
        // 1000 on a texture 256 wide gives an offset of 232; without a random offset it stays at
        // (0, 0).
        if (us.TextureRandomOfs() && texture && texture->Width() > 0 && texture->Height() > 0) {
            const int x = NRand() % texture->Width();
            const int y = NRand() % texture->Height();
            m_textureOfs[t] = NPosI{x, y};
        }
    }
    m_lastEnd = to;
    InitUpdateBuffer(stroke, info, dirty, first);
    return true;
}

void CVazavBrush::InitUpdateBuffer(CBrushStroke* stroke, CVazavBrushUpdateInfo* info, CDirtyRect* dirty,
                                   const CStrokePoint& point)
{
    CBrushInfo* brush = stroke->Info();
    for (int u = 0; u < UNIFIED_COUNT; ++u) {
        m_fragList[u].clear();
        m_dropped[u] = NDropped{};
        m_prevPos[u] = NPosD{point.x, point.y};
        m_prevRadius[u] = 0.0;
        CBrushUnifiedStroke& us = brush->m_unified.Stroke(u);
        // The scatter counters live in the brush info, not in the engine, so starting a stroke
        // writes to the caller's brush. Two strokes running at once on one CBrushInfo would share
        // these counters.
        us.m_scatterCarry = 0.0;
        us.m_scatterTotal = 0.0;
    }
    // Update_Blt adds the caller's set to this one, so it takes the same size and cell unit when a
    // set is given.
    if (dirty)
        m_strokeDirty.Resize(dirty->Width(), dirty->Height(), dirty->Unit(), true);
    else
        m_strokeDirty.Resize(DestWidth(), DestHeight(), DIRTY_UNIT, true);
    // What the stroke blitted starts afresh with it, like its dirty set.
    m_strokeRect.SetNull();
    m_strokeRand = FRand();
    ResizeStrokeBuffer(stroke, info, point);
    // Counted once per stroke start, including the starts made by GetFragList and DrawFragList.
    if (m_type == BrushProgram) ++CVazavBrushProgram::m_count;
    if (m_type == BrushUnified)
        for (int u = 0; u < UNIFIED_COUNT; ++u) brush->m_unified.Stroke(u).TipSetPath();
}

void CVazavBrush::ResizeStrokeBuffer(CBrushStroke* stroke, CVazavBrushUpdateInfo* info, const CStrokePoint& point)
{
    // Sizes follow the symmetry as it is at the stroke's start. If the symmetry gains copies later
    // in the stroke, Roller, WC and Lua give null for indices past these sizes.
    const int n = SymmNum();
    m_lua.resize(size_t(n));
    if (stroke->Info()->UseWC()) {
        m_wc.resize(size_t(n));
        for (int c = 0; c < n; ++c) {
            // A fresh copy of the point for each pass, as MapCopy changes it in place and would
            // otherwise map the result of the previous copy.
            CStrokePoint mapped = point;
            MapCopy(c, mapped.x, mapped.y);
            InitWC(c, stroke, info, mapped);
        }
    }
    if (m_type == BrushRoller || m_type == BrushUnified) {
        for (std::vector<CVazavBrushRoller>& rollers : m_roller) {
            rollers.resize(size_t(n));
            // resize keeps the elements already there, so each roller is reset explicitly or it
            // would carry state over from the stroke before.
            for (CVazavBrushRoller& r : rollers) r.Init();
        }
    }
}

namespace {

// The profiler's count of a drawn dab; the profiler is found once, and is off unless
// a front end switched it on.
inline void CountDrawnDab()
{
    static CVazavBench* const bench = VazavBench();
    if (bench->Enabled()) bench->Inc(30);
}

} // namespace

// Inline: the drawing pass calls it for every dab.
inline bool CVazavBrush::DrawDab(TFuncDraw func, CVazavBrushFragment* fragment)
{
    // Set before the call so that SymmIndex, IsFirstSymm and IsLastSymm answer for this dab while
    // it is drawn. A negative copy counts as 0, since the unsigned cast would turn it into a huge
    // index.
    m_copyIndex = uint64_t(std::max(0, fragment->m_copy));
    bool drawn = false;
    if (func) func(this, fragment, drawn);
    if (drawn) CountDrawnDab();
    return drawn;
}

template <class L>
bool CVazavBrush::DrawListed(L& list, size_t first, CDirtyRect* dirty, bool keepListed)
{
    // Script dabs report their own rectangles.
    CDirtyBatch batch(m_type != BrushProgram ? dirty : nullptr);
    bool any = false;
    const size_t end = list.size();
    if (const TFuncDrawRun run = FuncDrawRun()) {
        // The dabs go to the run in the fragment list's chunks, which lie each in one
        // piece of memory (as the whole of a vector does), in their order.
        constexpr size_t RUN = CVazavFragmentList::RUN;
        NRECT rects[RUN];
        bool drawn[RUN];
        for (size_t i = first; i < end;) {
            // Each run stops at a chunk boundary, since &list[i] is contiguous only within one
            // chunk. If RUN were 8, drawing 5 to 20 would give runs of 3, 8 and 4. The mask needs
            // RUN to be a power of two.
            const size_t n = std::min(end - i, RUN - (i & (RUN - 1)));
            // Neither m_draw nor m_copy is looked at on this path, so both are left to the run. It
            // has to set drawn for all n entries, and rects for those drawn, because the arrays
            // start uninitialised.
            run(this, &list[i], n, keepListed, rects, drawn);
            for (size_t k = 0; k < n; ++k) {
                if (!drawn[k]) continue;
                any = true;
                batch.Add(rects[k]);
                CountDrawnDab();
            }
            i += n;
        }
        batch.Flush();
        return any;
    }
    const TFuncDraw func = FuncDraw();
    for (size_t i = first; i < end; ++i) {
        CVazavBrushFragment& fragment = list[i];
        if (!fragment.m_draw) continue;
        // Drawing changes nothing of a fragment but its rectangle.
        const NRECT listedRect = fragment.m_rect;
        const bool drawn = DrawDab(func, &fragment);
        if (drawn) {
            any = true;
            batch.Add(fragment.m_rect);
        }
        if (keepListed) fragment.m_rect = listedRect;
    }
    batch.Flush();
    return any;
}

bool CVazavBrush::Update_Draw(std::vector<CVazavBrushFragment>& list, CDirtyRect* dirty)
{
    // The caller's fragments keep the rectangle that drawing gave them, unlike those of the
    // engine's own list.
    return DrawListed(list, 0, dirty, false);
}

bool CVazavBrush::Update_Draw(CVazavFragmentList& list, size_t first, CDirtyRect* dirty)
{
    return DrawListed(list, first, dirty, true);
}

bool CVazavBrush::Update_Draw(TFuncDraw func, CVazavBrushFragment* fragment, CDirtyRect* dirty)
{
    // m_draw is not tested here; the sliced DrawFragList checks it before calling.
    const bool drawn = DrawDab(func, fragment);
    if (drawn && m_type != BrushProgram && dirty) fragment->AddUpdate(dirty);
    return drawn;
}

bool CVazavBrush::Update_Blt(const CBrushInfo* brush, const CVazavBrushUpdateInfo* info, NRECT* rect,
                             CDirtyRect* dirty)
{
    NRECT local;
    if (!rect) rect = &local;
    rect->SetNull();
    // Without a dirty set there is nothing to say which cells to blit, so the layer stays
    // unchanged even though dabs may be in the work buffers.
    if (!dirty) return false;
    // Merged before the bound is taken, because script dabs report their cells only through their
    // contexts; without this, a script's paint would give a null bound and not be blitted.
    if (m_type == BrushProgram)
        for (const CVazavBrushLua& lua : m_lua) dirty->Add(&lua.m_dirty);
    dirty->GetRectMin(rect);
    if (rect->IsNull()) return false;
    if (m_type == BrushProgram) {
        // The margin affects the reported rectangle and the size test below. The blit itself works
        // from the dirty cells, since a script brush takes the first branch further down.
        rect->Extend(2, 2);
        if ((rect->width > 255 || rect->height > 255) && !m_lua.empty()) m_lua[0].m_largeUpdate = true;
    }
    const bool single = SymmNum() == 1;
    // Mirrored copies can lie far apart, and one bound around them would also span the untouched
    // area between; the rectangle list blits the dirty parts instead.
    if (m_type == BrushProgram || CVazav::UseUpdateDirty(dirty, single)) {
        for (const NRECT& r : dirty->GetRectsMinChunk(single)) BltOne(brush, info, &r);
    } else {
        BltOne(brush, info, rect);
    }
    m_strokeRect.Add(rect);
    m_strokeDirty.Add(dirty);
    // Cleared once blitted, or the next pass would merge the same cells again and blit them a
    // second time.
    for (CVazavBrushLua& lua : m_lua) lua.m_dirty.Clear();
    return true;
}

void CVazavBrush::BltOne(const CBrushInfo* brush, const CVazavBrushUpdateInfo* info, const NRECT* rect)
{
    // The hook takes over for every target kind, even one with no blit of its own, such as the 0 a
    // new engine starts with.
    if (m_bltHook) {
        m_bltHook(this, brush, info, rect);
        return;
    }
    switch (m_targetKind) {
    case 5: UpdateBlt64(brush, info, rect); break;
    case 4: UpdateBlt32(brush, info, rect); break;
    case 3: UpdateBlt16(brush, info, rect); break;
    case 2: UpdateBlt8(brush, info, rect); break;
    case 1: UpdateBlt1(brush, info, rect); break;
    default: break;
    }
}

} // namespace zelk
