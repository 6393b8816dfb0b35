// The canvas controller's text reports of the profiler's slots and of its memory.
#include "_vazav/document/document_engine.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_gpu.h"
#include "zelk/core/string_util.h"
#include "zelk/core/vazav_bench.h"

#include <initializer_list>
#include <utility>

namespace zelk {

namespace {

// ", " and an ideographic space: the stroke report's separator.
const std::wstring S = L", \u3000";

// Text for one slot, for building lines. The reports call VazavBench()'s own Ms and Clock where
// they need the number to test or add up.
std::wstring Ms(int slot) { return IntToStringN(VazavBench()->Ms(slot)); }
std::wstring Ck(int slot) { return IntToStringN(int(VazavBench()->Clock(slot))); }

// Each label followed by its slot's milliseconds, joined as they stand.
std::wstring Labelled(std::initializer_list<std::pair<const wchar_t*, int>> parts)
{
    // No separator is added between parts, so callers put ",  " at the front of each label after
    // the first.
    std::wstring line;
    for (const auto& p : parts) line += p.first + Ms(p.second);
    return line;
}

// Both ends count: Total(8, 12) adds five slots. A first above last gives 0.
int Total(int first, int last)
{
    int sum = 0;
    for (int i = first; i <= last; ++i) sum += VazavBench()->Ms(i);
    return sum;
}

// Slots 21 to 29, read as clocks rather than milliseconds. Both loops of the stroke report walk
// this one table, so the clocks and their percentages list the same parts in the same order. At
// namespace scope the array behind the initializer_list lives as long as the list itself.
const std::initializer_list<std::pair<const wchar_t*, int>> MBD_PARTS = {
    {L"mbd_float ", 21}, {L"mbd_resize ", 22}, {L"mbd_rot ", 23},  {L"mbd_blt ", 24},      {L"mbd_ave ", 25},
    {L"mbd_tex ", 26},   {L"mbd_poly ", 27},   {L"mbd_circle ", 28}, {L"mbd_stretch ", 29}};

} // namespace

// The number of lines varies from three to seven with what was measured and with the active layer,
// so a line can't be found by a fixed index.
std::vector<std::wstring> HeronCanvas::GetStrokeBenchResult()
{
    const CVazavBench& b = *VazavBench();
    std::vector<std::wstring> lines;
    // Without a core or an active layer the report is still built, as for a layer with no effect.
    // The layer is the one active now, not necessarily the one that was drawn on.
    const CVazavLayer* layer = Core() ? Core()->ActiveLayer() : nullptr;
    const bool effect = layer && int(layer->Effect().Type()) > 0;
    // Slot 8 decides for the whole line: when it is 0, times in slots 9 to 12 are not shown
    // either.
    if (b.Ms(8) != 0) {
        const int total = Total(8, 12);
        std::wstring line;
        const wchar_t* labels[5] = {L"draw ", effect ? L"mm+wc " : L"mm ", L"view ", L"ht ", L"close "};
        for (int i = 0; i < 5; ++i) {
            const int ms = b.Ms(8 + i);
            // Shares are cut, not rounded, so they may add up to less than 100: times of 2, 1, 0,
            // 0, 0 give 66, 33, 0, 0, 0.
            const int share = total == 0 ? 0 : int(double(ms) / total * 100);
            if (i) line += S;
            line += labels[i] + IntToStringN(ms) + L" [" + IntToStringN(share) + L" %]";
        }
        lines.push_back(line);
    }
    {
        // This line is added even when every slot is 0 and it stays empty.
        std::wstring line;
        const std::pair<const wchar_t*, int> parts[] = {{L"mb_list ", 13}, {L"mb_draw ", 14}, {L"mb_blt ", 15},
                                                        {L"mb_ave ", 16},  {L"mb_undo ", 17}, {L"mb_last ", 18}};
        for (const auto& p : parts)
            if (b.Ms(p.second) != 0) line += p.first + Ms(p.second) + S;
        if (b.Ms(19) != 0) line += L"mb_blt_blur " + Ms(19);
        lines.push_back(line);
    }
    // Besides hiding an unmeasured group, this test keeps the division by slot 20 below from
    // dividing by zero.
    if (b.Clock(20) != 0) {
        std::wstring line = L"mbd_all " + Ck(20) + S;
        for (const auto& p : MBD_PARTS)
            if (b.Clock(p.second) != 0) line += p.first + Ck(p.second) + S;
        if (b.Clock(30) != 0) line += L"mbd_draw_times " + Ck(30);
        lines.push_back(line);
        // Each part's share of slot 20, not of the parts' sum: 50 clocks out of 200 show as 25%.
        std::wstring shares;
        for (const auto& p : MBD_PARTS)
            if (b.Clock(p.second) != 0)
                shares += p.first + IntToStringN(int(b.Clock(p.second) * 100 / b.Clock(20))) + L"%,  ";
        lines.push_back(shares);
    }
    lines.push_back(L"input vertex " + IntToStringN(m_reportInputs) + L" -> fragment " +
                    IntToStringN(m_reportFragments));
    if (effect)
        lines.push_back(L"wc_get " + Ms(31) + S + L"wc_ext " + Ms(32) + S + L"wc_cpy " + Ms(33) + S + L"wc_apl " +
                        Ms(34) + S + L"wc_upd " + Ms(35));
    lines.push_back(L"frag len: " + DoubleToStringN(m_reportFragLen, 2) + L" frag len 2: " +
                    DoubleToStringN(m_reportFragLen2, 2) + L" scat sum: " + DoubleToStringN(m_reportScatter, 5));
    return lines;
}

std::vector<std::wstring> HeronCanvas::GetViewBenchResult()
{
    // Slot 3 is labelled a count, so it is taken out of the sum of times. With slots 1 to 7 at 4,
    // 6, 3, 2, 1, 5, 2 the sum is 23 and the total shown 20.
    const int total = Total(1, 7) - VazavBench()->Ms(3);
    return {Labelled({{L"rsz tmp ", 1},
                      {L",  raster mip ", 2},
                      {L",  raster mip count ", 3},
                      {L",  draw mip ", 4},
                      {L",  draw line ", 5},
                      {L",  blt rot ", 6},
                      {L",  post ", 7}}) +
            L",  [Total] " + IntToStringN(total)};
}

std::vector<std::wstring> HeronCanvas::GetBucketBenchResult()
{
    // The total covers the slots of both lines below it. The labels shr and fld each appear twice,
    // for different slots.
    return {L"Total: " + IntToStringN(Total(41, 49)),
            Labelled({{L"pre ", 41}, {L",  rast ", 42}, {L",  ext ", 43}, {L",  shr ", 44}}),
            Labelled({{L",  fld ", 45}, {L",  shr ", 46}, {L",  fld ", 47}, {L",  bank ", 48}, {L",  fill ", 49}})};
}

std::vector<std::wstring> HeronCanvas::GetLassoBenchResult()
{
    // Slots 69 and 71 are labelled as times run, beside the durations in 68 and 70, and no total
    // is made.
    return {Labelled({{L"poly ", 63}, {L",  cut ", 64}, {L",  closed ", 65}}),
            Labelled({{L"mono ", 66},
                      {L",  pre ", 67},
                      {L",  bucket ", 68},
                      {L",  bucket times ", 69},
                      {L",  bucket2 ", 70},
                      {L",  bucket2 times ", 71}})};
}

std::vector<std::wstring> HeronCanvas::GetTransBenchResult()
{
    return {Labelled({{L"restore ", 57},
                      {L",  undo ", 58},
                      {L",  cut ", 59},
                      {L",  trans ", 60},
                      {L",  move ", 61},
                      {L",  edit ", 62}})};
}

void HeronCanvas::ClearStrokeBenchResult()
{
    // The vertex, fragment, length and scatter figures of the stroke report are the canvas's own
    // members and keep their values here.
    CVazavBench& b = *VazavBench();
    b.ClearBrush();
    b.ClearMB();
    b.ClearWCE();
    b.ClearMBD();
}

void HeronCanvas::ClearViewBenchResult() { VazavBench()->ClearUV(); }
void HeronCanvas::ClearBucketBenchResult() { VazavBench()->ClearBucket(); }

void HeronCanvas::ClearLassoBenchResult()
{
    VazavBench()->ClearLasso();
    VazavBench()->ClearClosed();
}

void HeronCanvas::ClearTransBenchResult() { VazavBench()->ClearTrans(); }

std::wstring HeronCanvas::UsedMemoryString() const
{
    // Sizes are shifted down to whole megabytes, dropping the remainder. A missing core or m_data
    // counts as 0, while m_view must be set.
    const int64_t doc = Core() ? Core()->Size() : 0;
    const uint64_t undo = m_data ? m_data->Undo()->Size() : 0;
    // From 1 byte up to one byte short of 10 MB the undo size is given with two decimals, so a
    // small history doesn't read as 0. 1572864 bytes come out as 1.5 MB where the shift would give
    // 1; 0 and sizes from 10485760 bytes up use the shift.
    const std::wstring undoText = undo >= 1 && undo <= 0x9FFFFF ? DoubleToStringN(double(undo) / 1048576.0, 2)
                                                                  : IntToStringN(int(undo >> 20));
    // The two cache figures are printed unshifted, unlike the sizes around them.
    return L"[L] " + IntToStringN(int(doc >> 20)) + L" MB" + L"  [V] " + IntToStringN(int(m_view->SizeView() >> 20)) +
           L" MB" + L"  [M] " + IntToStringN(int(m_view->GPU()->CacheMB())) + L"/" +
           IntToStringN(int(m_view->GPU()->MaxCacheMB())) + L" MB" + L"  [U] " + undoText + L" MB";
}

} // namespace zelk
