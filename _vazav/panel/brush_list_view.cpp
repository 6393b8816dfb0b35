/*
 * Paints a scrolling list of grouped and loose brushes, turns pointer events into selection,
 * folding and reordering, and fills a thumbnail cache from a thread pool. UpdateView, GetIndex,
 * ListNum and IndexToOrder walk the rows in the same order (a group's header, its members if
 * expanded, then the loose brushes) and must agree for painting, hit testing and scrolling to
 * match. A preview paint notes the brushes it drew in m_visible; OnTimer sends tasks for those
 * without a thumbnail and stores finished ones for the next paint. OnMouseMove records the hovered
 * target that painting and OnMouseUp rely on.
 */
#include "_vazav/panel/brush_list_view.h"

#include "_vazav/dab/brush_preview.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/blend/polygon_fill.h"
#include "zelk/blend/vazav_string.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/string_util.h"
#include "zelk/core/vazav.h"
#include "zelk/panel/vazav_ui.h"

#include <QRunnable>
#include <QScrollBar>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <set>

namespace zelk {

namespace {

const TBpp32 kBlack = MakeBpp32(0xFF000000u);
const TBpp32 kWhite = MakeBpp32(0xFFFFFFFFu);
const TBpp32 kFrame = MakeBpp32(0xFF808080u);
const TBpp32 kHeader = MakeBpp32(0xFFDBDBDBu);
const TBpp32 kBlue = MakeBpp32(0xFF0000FFu);

// Source image blended onto dst at (x, y) with a kernel and an opacity.
void Blend(CImage32& dst, int x, int y, CImage32& src, TBltType type, int opacity)
{
    CBltInfo<TBpp32> info;
    info.type = type;
    // The opacity is narrowed to a byte, so callers must stay within 0 .. 255.
    info.opacity = uint8_t(opacity);
    BltRect(&info, dst, x, y, src, 0, 0, src.Width(), src.Height());
}

// The row frame: top and both sides, no bottom line.
void RowLines(CImage32& row)
{
    // The next row's top line closes this row at the bottom, so stacked rows show single lines
    // between them.
    const int w = row.Width(), h = row.Height();
    row.Fill(0, 0, w, 1, kFrame);
    row.Fill(0, 0, 1, h, kFrame);
    row.Fill(w - 1, 0, 1, h, kFrame);
}

} // namespace

// Finished thumbnails, handed from the pool tasks to the panel. Shared with the tasks,
// so a task that ends after the panel is gone still has somewhere to put its result.
struct NBrushThumbQueue {
    struct NResult {
        int key;
        // The key's generation when the task was sent; OnTimer compares it with the current one to
        // spot outdated strokes.
        unsigned generation;
        CImage32 image;
    };
    std::mutex lock;
    // Notified as each task finishes; the panel's destructor waits on it.
    std::condition_variable idle;
    std::vector<NResult> done;
    // Keys sent and not yet taken in, and the generation each key had when sent.
    std::set<int> pending;
    // Holds only keys that were bumped at least once; a key not listed counts as generation 0.
    std::vector<std::pair<int, unsigned>> generations;
    // Tasks sent whose run has not finished. A key stays in pending longer than this, until
    // OnTimer collects its result.
    int running = 0;

    // The caller must hold lock, here and in Bump.
    unsigned Generation(int key) const
    {
        for (const auto& g : generations)
            if (g.first == key) return g.second;
        return 0;
    }
    void Bump(int key)
    {
        for (auto& g : generations)
            if (g.first == key) {
                ++g.second;
                return;
            }
        // The first bump stores 1, which already differs from the 0 that Generation reports for an
        // unlisted key.
        generations.emplace_back(key, 1u);
    }
};

namespace {

// One thumbnail: a copy of the record drawn into an image of the task's own.
//
// The pool hands the task to its thread under a lock of its own, which the thread
// checker cannot see (the system's Qt is not built for it); the members are published
// with a release store after they are written and read after the matching acquire load,
// so the hand-off is one the checker sees.
class CThumbTask final : public QRunnable {
public:
    CThumbTask(std::shared_ptr<NBrushThumbQueue> queue, const CBrushInfo& brush, int w, int h,
               unsigned generation)
        : m_queue(std::move(queue)), m_brush(brush), m_w(w), m_h(h), m_generation(generation)
    {
        m_ready.store(true, std::memory_order_release);
    }
    void run() override
    {
        if (!m_ready.load(std::memory_order_acquire)) return;
        // The drawing runs without the lock, on the task's own copy and image, so the panel is
        // never held up by a slow stroke.
        CImage32 image(m_w, m_h);
        image.Fill(MakeBpp32(0u));
        CBrushPreview::DrawForList(&m_brush, &image, 0);
        std::lock_guard<std::mutex> guard(m_queue->lock);
        m_queue->done.push_back({m_brush.UniqueID(), m_generation, std::move(image)});
        // The result is pushed and running lowered under one lock, so a waiter that sees 0 knows
        // that each result is already in done.
        --m_queue->running;
        m_queue->idle.notify_all();
    }

private:
    std::shared_ptr<NBrushThumbQueue> m_queue;
    CBrushInfo m_brush;
    int m_w, m_h;
    unsigned m_generation;
    std::atomic<bool> m_ready{false};
};

} // namespace

// The queue must exist before InitCache runs, because InitCache takes its lock. InitCache also
// gives m_cacheKey and m_cacheTime their first values; the arrays have no initialisers of their
// own.
CVazavBrushListView::CVazavBrushListView() : m_queue(std::make_shared<NBrushThumbQueue>())
{
    m_text.SetAA(true);
    m_seed = int(NTick());
    InitCache();
}

CVazavBrushListView::~CVazavBrushListView()
{
    // The wait releases the lock while it sleeps, so the tasks can still deliver. running is
    // raised before a task is handed to the pool, so tasks that have not started yet are waited
    // for too.
    std::unique_lock<std::mutex> guard(m_queue->lock);
    m_queue->idle.wait(guard, [this]() { return m_queue->running == 0; });
}

// ---- binding and layout ----

void CVazavBrushListView::Initialize(QScrollBar* bar, int topOffset, std::vector<CBrushInfo>* brushes,
                                     std::vector<CBrushListGroup>* groups, int* activeIndex, int* scrollPos)
{
    m_bar = bar;
    Initialize(topOffset, brushes, groups, activeIndex, scrollPos);
    // The bar's range has to be refitted before setValue, since a QScrollBar clamps the value to
    // its current range and a stored position could be cut short.
    UpdateScrollbar();
    if (m_bar && m_scroll) m_bar->setValue(*m_scroll);
}

void CVazavBrushListView::Initialize(int topOffset, std::vector<CBrushInfo>* brushes,
                                     std::vector<CBrushListGroup>* groups, int* activeIndex, int* scrollPos)
{
    m_top = topOffset;
    m_brushes = brushes;
    m_groups = groups;
    m_active = activeIndex;
    m_scroll = scrollPos;
    // Hover and press indices refer to the previous list, so they are dropped with it.
    m_onIndex = m_onGroup = -1;
    m_onHeader = false;
    m_pressed = false;
    m_pressIndex = -1;
}

void CVazavBrushListView::UpdateScrollbar()
{
    if (m_bar) FitScrollBar(m_bar, ListNum(), HL(), m_image.Height());
}

int CVazavBrushListView::OnResize(int w, int h, int previewW, int previewH)
{
    m_image.Resize(w, h);
    // The image keeps at least one pixel; a preview asked for at 0 x 0 is drawn never.
    m_preview.Resize(previewW, previewH);
    m_previewShown = previewW > 0 && previewH > 0;
    // Comes after the resize because the fit reads the image's new height.
    UpdateScrollbar();
    return 0;
}

int CVazavBrushListView::BarPos() const { return ScrollBarPos(m_bar); }

void CVazavBrushListView::SaveScrollPos()
{
    if (m_bar && m_scroll) *m_scroll = m_bar->value();
}

void CVazavBrushListView::SetEndScrollbar()
{
    if (m_bar && m_bar->isEnabled()) m_bar->setValue(m_bar->maximum());
}

int CVazavBrushListView::HL1() { return CVazav::MagInt(20); }
int CVazavBrushListView::HL2() { return CVazav::MagInt(35); }
int CVazavBrushListView::GI() { return CVazav::MagInt(20); }

bool CVazavBrushListView::InGroup(const CBrushInfo& b, int g) const { return b.m_group == g; }

// Example: an expanded group of 3, a collapsed group of 2 and 4 loose brushes give 1 + 3 + 1 + 4 =
// 9 rows.
int CVazavBrushListView::ListNum() const
{
    int rows = 0;
    for (int g = 0; g < GroupCount(); ++g) {
        ++rows;
        if (Expanded(g)) rows += int(GetGroup(g).size());
    }
    return rows + int(GetGroup(-1).size());
}

// In image coordinates: an image 300 wide with a gear 16 wide gives 280. OnMouseUp and DrawGear
// use this same edge, so the clickable zone starts where the icon does.
int CVazavBrushListView::GearLeft() const { return m_gear ? m_image.Width() - m_gear->Width() - 4 : 0; }

int CVazavBrushListView::GearOfsY() const { return m_gear ? HL() / 2 - m_gear->Height() / 2 + 1 : 0; }

// Scans the whole list and returns indices in ascending order, so the order of rows inside a group
// is the order of the brush vector. An unbound list gives an empty result.
std::vector<int> CVazavBrushListView::GetGroup(int group) const
{
    std::vector<int> out;
    for (int i = 0; i < Count(); ++i)
        if (InGroup((*m_brushes)[size_t(i)], group)) out.push_back(i);
    return out;
}

// ---- painting ----

std::wstring CVazavBrushListView::SizeText(double size)
{
    // Truncates rather than rounds: 123.7 shows as 123, while 99.9 still takes the decimal form.
    if (int(size) >= 100) return IntToStringN(int(size));
    return DoubleToStringN(size, 1);
}

TBpp32 CVazavBrushListView::ThumbColor(TBrushType type)
{
    // Indexed by the numeric value of TBrushType, so the entries must stay in the order of that
    // enum. A value outside the table gives white.
    static const uint32_t table[] = {
        0xFF303030, 0xFFD0D0D0, 0xFF83E6FF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF1BBB00, 0xFF107300,
        0xFFFFB4FE, 0xFFFFE4CF, 0xFFC0B5FF, 0xFFFF3A3A, 0xFFEEE323, 0xFFC6ED74, 0xFF3A59F8,
        0xFFBE22FF, 0xFF8976FF, 0xFFFFFFFF, 0xFFFFAC00, 0xFFC7AA72, 0xFFC2FF00,
    };
    const int t = int(type);
    return MakeBpp32(t >= 0 && t < int(std::size(table)) ? table[t] : 0xFFFFFFFFu);
}

std::wstring CVazavBrushListView::Label(const CBrushInfo& b) const
{
    // A row shows a few dozen characters; the text is measured and drawn a character at
    // a time, and an imported name of millions of characters held the window for seconds
    // at every repaint. The name itself stays whole.
    constexpr size_t kShown = 256;
    std::wstring text = b.m_name.size() > kShown ? b.m_name.substr(0, kShown) + L"\u2026" : b.m_name;
    // Added after the cut, so the blend mode stays readable even behind a shortened name.
    if (b.m_blend != BlendNormal) text += L" [" + S(TBlendMode(b.m_blend)) + L"]";
    return text;
}

void CVazavBrushListView::DrawTypeSquare(CImage32& row, const CBrushInfo& b, int x, int y, int side)
{
    row.Fill(x, y, side, side, ThumbColor(b.Type()));
    CVazavUI::DrawBox(&row, x, y, side, side, 0, kBlack, 128);
}

void CVazavBrushListView::DrawRowFrame(CImage32& row) { RowLines(row); }

void CVazavBrushListView::DrawGear(CImage32& row, int x, bool active, bool hover)
{
    if (!m_gear || (!active && !hover)) return;
    const int left = GearLeft();
    // The row image starts at x in the list, so the gear's list position is shifted back by x.
    // This keeps the gears of indented and loose rows in one column.
    const int gx = left - x;
    const int gy = GearOfsY();
    // Only the pointer's x is tested, so the active row's gear goes from 210 to 255 whenever the
    // pointer is in the gear column, whichever row it is over.
    const bool inZone = m_lastX >= left;
    if (hover && inZone) Blend(row, gx, gy, *m_gear, TBltType::NormalDA, 96);
    if (active) Blend(row, gx, gy, *m_gear, TBltType::NormalDA, inZone ? 255 : 210);
}

void CVazavBrushListView::DrawItemString(CImage32& row, const CBrushInfo& b, bool active)
{
    const int hl = HL();
    // With a row height of 20 the square is 14 wide and starts at 10 - 7 = 3 on both axes.
    const int s = int(hl * 0.7);
    DrawTypeSquare(row, b, hl / 2 - s / 2, hl / 2 - s / 2, s);

    // One text renderer serves all rows and headers and keeps its settings, so weight, size and
    // colour are set again before drawing.
    m_text.SetBold(active);
    m_text.SetCharSize(hl / 3 * 2);
    TBpp32 sizeColour = CVazavUI::ListText();
    // A red size marks a brush whose current size differs from its saved one.
    if (b.Size() != b.SavedSize()) sizeColour = MakeBpp32(CVazav::DarkMode() ? 0xFFFF8080u : 0xFFFF0000u);
    m_text.SetColor(sizeColour);
    m_text.DrawString(&row, SizeText(b.Size()), CVazav::MagInt(22), CVazav::MagInt(5), nullptr, true);
    m_text.SetColor(CVazavUI::ListText());
    m_text.DrawString(&row, Label(b), CVazav::MagInt(54), CVazav::MagInt(5), nullptr, true);
}

void CVazavBrushListView::DrawItemPreview(CImage32& row, CBrushInfo& b, int x, bool active)
{
    const int hl = HL();
    const int slot = FindSlot(b.UniqueID());
    if (slot >= 0) {
        // Showing a thumbnail counts as use, which keeps the rows in view from being the next ones
        // replaced.
        m_cacheTime[slot] = NTick();
        Blend(row, 0, 0, m_cache[slot], TBltType::Normal, 255);
    }
    // Noted whether or not a thumbnail was found; OnTimer sorts out the missing ones. The pointers
    // lead into the bound vector, so they hold only until that vector reallocates.
    m_visible.push_back(&b);

    const std::wstring label = Label(b) + L" <" + SizeText(b.Size()) + L">";
    const int c = int(hl * 0.35);
    m_text.SetBold(active);
    m_text.SetCharSize(c);
    m_text.SetColor(CVazavUI::ListText());
    NRECT box;
    // This call supplies the text's box at the origin; the box is then moved to (lx, ly) to place
    // the backing behind the label.
    m_text.DrawString(&row, label, 0, 0, &box, false);
    const int w = box.width;
    // Without a gear the label's reference is the left edge.
    const int r = m_gear ? m_image.Width() - 4 - m_gear->Width() : 0;
    // Right-aligns the label in row coordinates. With an image 300 wide, a gear of 16, x = 20, a
    // text 100 wide and a margin of 10: r = 280 and lx = 280 - 20 - 100 - 10 = 150, so the text
    // ends at 250 in the row, 270 in the list.
    const int lx = r - x - w - CVazav::MagInt(10);
    const int ly = hl - c - CVazav::MagInt(2);
    const int grow = CVazav::MagInt(2);
    if (CVazav::DarkMode())
        row.Fill(box.x + lx - grow, box.y + ly - grow, box.width + 2 * grow, box.height + 2 * grow, kBlack,
                 64);
    else
        row.Fill(box.x + lx - grow, box.y + ly - grow, box.width + 2 * grow, box.height + 2 * grow, kWhite,
                 196);
    m_text.DrawString(&row, label, lx, ly, nullptr, true);
    if (!b.IsUnified()) DrawTypeSquare(row, b, lx - int(c * 1.35), ly, c);
}

void CVazavBrushListView::DrawItem(int index, int x, int y, bool active, bool hover)
{
    const int hl = HL();
    const int w = m_image.Width();
    // Rows outside the image stop here and never reach m_visible, so thumbnails are requested only
    // for brushes in view. The x test also keeps the row image's width positive.
    if (y + hl <= 0 || y >= m_image.Height() || x >= w) return;
    CImage32 row(w - x, hl);
    row.Fill(CVazavUI::ListBG());
    if (active)
        CVazavUI::ListFillActive(&row, 0, 0, row.Width(), hl, true);
    else if (hover)
        CVazavUI::ListFillHover(&row, 0, 0, row.Width(), hl);
    CBrushInfo& b = (*m_brushes)[size_t(index)];
    if (m_mode == 1)
        DrawItemPreview(row, b, x, active);
    else
        DrawItemString(row, b, active);
    // Frame and gear come after the content so that a thumbnail or label cannot cover them.
    DrawRowFrame(row);
    DrawGear(row, x, active, hover);
    Blend(m_image, x, y, row, TBltType::Copy, 255);
}

void CVazavBrushListView::DrawTriangle(CImage32& row, bool expanded, int opacity)
{
    const double r = CVazav::MagInt(20) / 4;
    const double cx = CVazav::MagInt(20) / 2;
    const double cy = HL() / 2;
    // The angle is that of the first corner, measured clockwise from straight up. With MagInt(20)
    // = 20 and a row height of 20, the centre is (10, 10) and r is 5: expanded puts that corner at
    // (10, 15), pointing down, collapsed at (15, 10), pointing right.
    const double a = expanded ? M_PI : M_PI / 2;
    CPolyPoints points;
    for (int k = 0; k < 3; ++k) {
        const double t = a + k * 2.0 * M_PI / 3.0;
        points.push_back(CVector2<double>(cx + r * std::sin(t), cy - r * std::cos(t)));
    }
    CPolygonInfo info;
    info.antiAliasX = info.antiAliasY = true;
    FillPolygon(&info, &row, points, kBlack, uint8_t(opacity));
}

void CVazavBrushListView::DrawHeader(int g, int y)
{
    const int hl = HL();
    const int w = m_image.Width();
    if (y + hl <= 0 || y >= m_image.Height()) return;
    const CBrushListGroup& group = (*m_groups)[size_t(g)];
    const int members = int(GetGroup(g).size());
    CImage32 row(w, hl);
    row.Fill(kHeader);
    if (m_onHeader && m_onGroup == g) row.Fill(0, 0, w, hl, UIColorHighlight(), 32);
    // An empty group gets a faint triangle and no count, matching OnMouseDown, which does not fold
    // empty groups.
    DrawTriangle(row, group.m_expanded, members > 0 ? 255 : 32);
    RowLines(row);
    std::wstring text = group.m_name;
    if (members > 0) text += L" [" + IntToStringN(members) + L"]";
    m_text.SetBold(false);
    m_text.SetCharSize(CVazav::MagInt(20) / 3 * 2);
    m_text.SetColor(kBlack);
    m_text.DrawString(&row, text, CVazav::MagInt(24), hl / 2 - CVazav::MagInt(20) / 3 + 1, nullptr, true);
    Blend(m_image, 0, y, row, TBltType::Copy, 255);
}

void CVazavBrushListView::DrawDrag()
{
    const bool overRow = m_onIndex != -1;
    const bool overHeader = m_onHeader && m_onGroup != -1;
    if (!m_pressed || !(overRow || overHeader) || !Valid(m_pressIndex)) return;
    // The wash appears as soon as the pointer is off the pressed row; the floating row below also
    // needs the distance that CanDragInsert asks for, more than 22 pixels at a row height of 35.
    if (m_pressIndex != m_onIndex) m_image.Fill(kWhite, 128);
    // IndexToOrder reads m_onHeader to decide whether its argument is a group or a brush, so the
    // argument has to match that flag.
    const int t = overHeader ? IndexToOrder(m_onGroup) : IndexToOrder(m_onIndex);
    if (!CanDragInsert()) return;
    const int hl = HL();
    // The floating row keeps the indent of the group the brush is in now, not of the one it would
    // land in.
    const int x = (*m_brushes)[size_t(m_pressIndex)].m_group < 0 ? 0 : GI();
    const int y = t * hl - BarPos();
    DrawItem(m_pressIndex, x, y, true, false);
    CVazavUI::DrawRings(&m_image, x, y, m_image.Width() - x, hl, 2, kBlue, 255);
}

void CVazavBrushListView::UpdateView(QPainter* painter, bool dim)
{
    m_image.Fill(CVazavUI::ListOutside());
    // Rebuilt by each paint; in mode 0 it stays empty because only preview rows add to it.
    m_visible.clear();
    const int hl = HL();
    const int active = ActiveIndex();
    // Image coordinates, without m_top, which is added when the image is displayed. GetIndex
    // starts from m_top - BarPos() because pointer positions include that offset.
    int y = -BarPos();
    for (int g = 0; g < GroupCount(); ++g) {
        DrawHeader(g, y);
        y += hl;
        if (!Expanded(g)) continue;
        for (int i : GetGroup(g)) {
            DrawItem(i, GI(), y, i == active, i == m_onIndex);
            y += hl;
        }
    }
    for (int i : GetGroup(-1)) {
        DrawItem(i, 0, y, i == active, i == m_onIndex);
        y += hl;
    }
    m_image.ForEachInRect(0, 0, m_image.Width(), m_image.Height(), [](TBpp32& p, int, int) { p.a = 0xFF; });
    // Drawn after the rows so the dragged one lies on top, and before the dim wash so that covers
    // it too.
    DrawDrag();
    if (dim) m_image.Fill(kWhite, 192);
    m_image.Display(painter, 0, m_top);
}

void CVazavBrushListView::UpdateBrushPreview()
{
    if (!m_previewEnabled || !Valid(ActiveIndex())) return;
    if (!m_previewShown) return;
    // The seed changes only in UpdateSeed, so redrawing after an edit passes the same one. List
    // thumbnails pass 0 instead.
    CBrushPreview::Draw(&(*m_brushes)[size_t(ActiveIndex())], &m_preview, m_seed);
    CVazavUI::DrawRings(&m_preview, 0, 0, m_preview.Width(), m_preview.Height(), 1, kBlack, 128);
}

// ---- thumbnail cache ----

int CVazavBrushListView::FindSlot(int key) const
{
    // Empty slots hold key -1, so looking up -1 would find an empty slot; callers must not treat
    // that as a hit.
    for (int s = 0; s < CACHE_SLOTS; ++s)
        if (m_cacheKey[s] == key) return s;
    return -1;
}

int CVazavBrushListView::OldestSlot() const
{
    int best = 0;
    // Emptied slots have time 0 and are therefore taken before any slot with a later stamp. On a
    // tie the lower index wins.
    for (int s = 1; s < CACHE_SLOTS; ++s)
        if (m_cacheTime[s] < m_cacheTime[best]) best = s;
    return best;
}

void CVazavBrushListView::Store(int slot, int key, const CImage32& thumb)
{
    m_cacheTime[slot] = NTick();
    m_cacheKey[slot] = key;
    m_cache[slot].Copy(thumb);
}

// On a miss with create set, draws at once into the least recently used slot. The returned pointer
// leads into the cache, so its picture changes when that slot is reused. created is only ever set
// to true, so the caller must clear it beforehand.
CImage32* CVazavBrushListView::GetCache(const CBrushInfo* brush, int* slot, bool create, bool* created)
{
    if (slot) *slot = -1;
    if (!brush) return nullptr;
    int s = FindSlot(brush->UniqueID());
    if (s >= 0) {
        if (slot) *slot = s;
        m_cacheTime[s] = NTick();
        return &m_cache[s];
    }
    if (!create) return nullptr;
    s = OldestSlot();
    m_cacheTime[s] = NTick();
    m_cacheKey[s] = brush->UniqueID();
    m_cache[s].Resize(ThumbWidth(), HL());
    m_cache[s].Fill(MakeBpp32(0u));
    CBrushPreview::DrawForList(brush, &m_cache[s], 0);
    if (slot) *slot = s;
    if (created) *created = true;
    return &m_cache[s];
}

void CVazavBrushListView::InitCache(int slot)
{
    // Ignoring an index out of range lets ClearCache pass on the -1 that FindSlot gives for a
    // brush without a thumbnail.
    if (slot < 0 || slot >= CACHE_SLOTS) return;
    m_cache[slot].Resize(1, 1);
    m_cache[slot].Fill(MakeBpp32(0u));
    m_cacheTime[slot] = 0;
    m_cacheKey[slot] = -1;
}

void CVazavBrushListView::InitCache()
{
    for (int s = 0; s < CACHE_SLOTS; ++s) InitCache(s);
    std::lock_guard<std::mutex> guard(m_queue->lock);
    // Only keys under way can still deliver an old stroke, so bumping the pending ones is enough
    // to void them all.
    for (int key : m_queue->pending) m_queue->Bump(key);
}

void CVazavBrushListView::ClearCache(const CBrushInfo* brush)
{
    if (!brush) return;
    const int key = brush->UniqueID();
    InitCache(FindSlot(key));
    std::lock_guard<std::mutex> guard(m_queue->lock);
    // Example: a task was sent at generation 0 and this makes it 1. When its result arrives with
    // 0, OnTimer discards it and, if the brush is still in view, sends a new task carrying 1.
    m_queue->Bump(key);
}

void CVazavBrushListView::UpdateSeed() { m_seed = int(NTick()); }

int CVazavBrushListView::PendingThumbnails() const
{
    std::lock_guard<std::mutex> guard(m_queue->lock);
    return int(m_queue->pending.size());
}

bool CVazavBrushListView::OnTimer()
{
    if (m_mode == 0) return false;
    bool taken = false;
    std::vector<NBrushThumbQueue::NResult> done;
    {
        std::lock_guard<std::mutex> guard(m_queue->lock);
        // Swapping keeps the lock short: the copying into the cache happens after it is released.
        done.swap(m_queue->done);
        for (NBrushThumbQueue::NResult& r : done) {
            // Must come before the key is overwritten with -1 below, or the brush would stay
            // pending and never be sent again.
            m_queue->pending.erase(r.key);
            // Dropped or changed since it was sent: its stroke is out of date.
            r.key = r.generation == m_queue->Generation(r.key) ? r.key : -1;
        }
    }
    for (NBrushThumbQueue::NResult& r : done) {
        // The sign is tested first because FindSlot(-1) would match an empty slot. A key already
        // cached was drawn by GetCache in the meantime.
        if (r.key < 0 || FindSlot(r.key) >= 0) continue;
        // A thumbnail of another row height (mode or scale changed meanwhile) is drawn again.
        if (r.image.Width() != ThumbWidth() || r.image.Height() != HL()) continue;
        Store(OldestSlot(), r.key, r.image);
        taken = true;
    }

    const int w = ThumbWidth(), h = HL();
    for (CBrushInfo* b : m_visible) {
        const int key = b->UniqueID();
        if (FindSlot(key) >= 0) continue;
        unsigned generation;
        {
            std::lock_guard<std::mutex> guard(m_queue->lock);
            // A failed insert means a task for this brush is already under way, so repeated timer
            // ticks, or a dragged brush listed twice in m_visible, do not send it again.
            if (!m_queue->pending.insert(key).second) continue;
            generation = m_queue->Generation(key);
            // Raised here rather than in the task, so the destructor also counts tasks still
            // queued in the pool.
            ++m_queue->running;
        }
        // The task copies the brush here, on the calling thread, so later edits to the list do not
        // reach it. The pool deletes a QRunnable after it has run, by default.
        QThreadPool::globalInstance()->start(new CThumbTask(m_queue, *b, w, h, generation));
    }
    return taken;
}

// ---- selection and pointer ----

void CVazavBrushListView::SetActiveIndex(int i)
{
    // Clears both indices first, so an invalid index leaves nothing selected.
    m_onIndex = -1;
    if (m_active) *m_active = -1;
    if (!Valid(i)) return;
    m_onIndex = i;
    // Has to be written before the preview is redrawn, which finds its brush through ActiveIndex.
    if (m_active) *m_active = i;
    UpdateBrushPreview();
}

void CVazavBrushListView::ClearIndex()
{
    m_onIndex = -1;
    if (m_active) *m_active = -1;
}

void CVazavBrushListView::SetOnIndex(int i)
{
    if (i == -1 || Valid(i)) m_onIndex = i;
}

void CVazavBrushListView::SetOnIndexGroup(int g)
{
    if (g == -1 || (g >= 0 && g < GroupCount())) m_onGroup = g;
}

// Returns a group number for a header and a brush index for a row, so a caller that passes no
// isHeader cannot tell them apart; -1 means no row. With m_top = 30, no scrolling and rows of 20,
// y = 55 falls in 50 .. 69, the first member if the first group is expanded.
int CVazavBrushListView::GetIndex(int x, int y, bool* isHeader) const
{
    if (isHeader) *isHeader = false;
    const int hl = HL();
    int t = m_top - BarPos();
    for (int g = 0; g < GroupCount(); ++g) {
        if (y >= t && y < t + hl) {
            if (isHeader) *isHeader = true;
            return g;
        }
        t += hl;
        if (!Expanded(g)) continue;
        for (int i : GetGroup(g)) {
            if (y >= t && y < t + hl) return i;
            t += hl;
        }
    }
    for (int i : GetGroup(-1)) {
        if (x >= 0 && x < m_image.Width() && y >= t && y < t + hl) return i;
        t += hl;
    }
    return -1;
}

// Gives the row number on screen, with index read as a group while m_onHeader is set and as a
// brush otherwise. A brush in a collapsed group has no row and gives -1.
int CVazavBrushListView::IndexToOrder(int index) const
{
    if (index == -1) return -1;
    int row = 0;
    for (int g = 0; g < GroupCount(); ++g) {
        if (m_onHeader && g == index) return row;
        ++row;
        if (!Expanded(g)) continue;
        for (int i : GetGroup(g)) {
            if (!m_onHeader && i == index) return row;
            ++row;
        }
    }
    if (m_onHeader) return -1;
    for (int i : GetGroup(-1)) {
        if (i == index) return row;
        ++row;
    }
    return -1;
}

// Unlike IndexToOrder, this skips headers and includes members of collapsed groups, so stepping
// with PrevIndex and NextIndex can reach hidden brushes. Example: brushes 0 .. 3 with groups -1,
// 0, -1, 0 and one group give the order 1, 3, 0, 2; with 0 active, pos is 2, the previous brush is
// 3 and the next is 2.
void CVazavBrushListView::GetIndexOrder(std::vector<int>& order, int* pos) const
{
    order.clear();
    for (int g = 0; g < GroupCount(); ++g)
        for (int i : GetGroup(g)) order.push_back(i);
    for (int i : GetGroup(-1)) order.push_back(i);
    const int active = ActiveIndex();
    if (!pos) return;
    *pos = active;
    const auto it = std::find(order.begin(), order.end(), active);
    if (it != order.end()) *pos = int(it - order.begin());
}

int CVazavBrushListView::PrevIndex() const
{
    if (Count() < 2) return -1;
    std::vector<int> order;
    int pos = -1;
    GetIndexOrder(order, &pos);
    return pos >= 1 && pos < int(order.size()) ? order[size_t(pos - 1)] : -1;
}

int CVazavBrushListView::NextIndex() const
{
    if (Count() < 2) return -1;
    std::vector<int> order;
    int pos = -1;
    GetIndexOrder(order, &pos);
    return pos >= 0 && pos + 1 < int(order.size()) ? order[size_t(pos + 1)] : -1;
}

NBrushListClick CVazavBrushListView::OnMouseDown(int x, int y, TButtonType button)
{
    // The first press after OnDoubleClick is used up here and changes nothing else.
    if (m_swallow) {
        m_swallow = false;
        return {};
    }
    m_dragDistance = 0;
    m_lastX = x;
    m_lastY = y;
    bool header = false;
    const int hit = GetIndex(x, y, &header);
    if (hit == -1) return {};
    if (header) {
        if (button == ButtonPrimary && !GetGroup(hit).empty())
            (*m_groups)[size_t(hit)].m_expanded = !(*m_groups)[size_t(hit)].m_expanded;
        return {};
    }
    NBrushListClick result;
    if (button == ButtonPrimary) {
        if (hit != ActiveIndex()) {
            SetActiveIndex(hit);
            result = {1, hit};
        }
    } else if (button != ButtonSecondary) {
        return {};
    }
    // Reached by the secondary button too, which starts a press without changing the active brush.
    // Presses on headers or empty space never get here, so they cannot start a drag.
    m_pressed = true;
    m_pressIndex = hit;
    return result;
}

int CVazavBrushListView::OnMouseMove(int x, int y, TButtonType button)
{
    (void)button;
    // Adds up the vertical path, not the distance from the press: 10 pixels down and 10 back up
    // count as 20. Sideways movement does not count.
    m_dragDistance += std::abs(y - m_lastY);
    m_lastX = x;
    m_lastY = y;
    bool header = false;
    const int hit = GetIndex(x, y, &header);
    m_onIndex = header ? -1 : hit;
    // Holds a brush index when the pointer is over a row, so it is a group number only while
    // m_onHeader is true.
    m_onGroup = hit;
    m_onHeader = header;
    return 0;
}

NBrushListClick CVazavBrushListView::OnMouseUp(int x, int y, TButtonType button)
{
    (void)button;
    NBrushListClick result;
    // The vector may have changed since the press; both ends must still name brushes.
    if (m_pressed && CanDragInsert() && Valid(m_pressIndex)) {
        std::vector<CBrushInfo>& v = *m_brushes;
        if (m_onHeader && m_onGroup >= 0 && m_onGroup < GroupCount()) {
            // Dropping on a header changes the group but not the vector order, and returns no code
            // for it.
            v[size_t(m_pressIndex)].m_group = m_onGroup;
            (*m_groups)[size_t(m_onGroup)].m_expanded = true;
        } else if (Valid(m_onIndex) && m_onIndex != m_pressIndex) {
            const int from = m_pressIndex, to = m_onIndex;
            // The group is copied before the rotation, while both indices still name the same
            // brushes.
            v[size_t(from)].m_group = v[size_t(to)].m_group;
            // The rotation moves one brush and shifts those between by one place. With A B C D, 1
            // to 3 gives A C D B and 3 to 1 gives A D B C; either way the moved brush ends at
            // index to.
            if (from < to)
                std::rotate(v.begin() + from, v.begin() + from + 1, v.begin() + to + 1);
            else
                std::rotate(v.begin() + to, v.begin() + from, v.begin() + from + 1);
            SetActiveIndex(to);
            result = {1, to};
        }
    }
    if (m_gear) {
        bool header = false;
        const int hit = GetIndex(x, y, &header);
        // Replaces code 1 if a move set it just before, and leaves index as it was, so index does
        // not name the row whose gear was hit.
        if (hit != -1 && !header && x >= GearLeft()) result.code = 2;
    }
    m_pressed = false;
    m_pressIndex = -1;
    return result;
}

} // namespace zelk
