/*
 * Keeps the account of memory and drawn pixels while a document opens. Init derives a base from
 * the package's sizes, and AllowCanvas turns it into the limit that Charge tests. Memory and
 * drawing have separate counters but share one exhausted flag, which no charge or refund clears;
 * Init does. GetChunk charges the size a chunk's header states before it unpacks the chunk.
 */
#include "_vazav/qvp/qvo_open_budget.h"

#include "zelk/core/pac.h"


#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace zelk {

namespace {

// Deflate never packs more than 258 bytes into two bits.
constexpr uint64_t kZlibMaxRatio = 1032;
// Parser nodes per byte of XML text: an element of four bytes ("<a/>") costs a node.
constexpr uint64_t kXmlNodeRatio = 16;
constexpr int kTileSide = CQvoOpenBudget::TILE_SIDE;

// The tiles of an image of width x height; a side below 1 counts as 1.
uint64_t Cells(int width, int height)
{
    // Rounds up to whole tiles: 128 pixels need (128 + 127) / 128 = 1 column, 129 need 2.
    const uint64_t cols = uint64_t(std::max(width, 1) + kTileSide - 1) / kTileSide;
    const uint64_t rows = uint64_t(std::max(height, 1) + kTileSide - 1) / kTileSide;
    return cols * rows;
}

// Compares against the room left above b, because a + b itself could wrap.
uint64_t SaturatingAdd(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

uint64_t MappedBytes()
{
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long long pages = 0;
    // The first number in statm is the total mapped size in pages. When it can't be read the
    // result is 0, and MachineHeadroom then takes the whole address-space limit as free.
    const bool ok = std::fscanf(f, "%llu", &pages) == 1;
    std::fclose(f);
    return ok ? uint64_t(pages) * uint64_t(sysconf(_SC_PAGESIZE)) : 0;
}

} // namespace

void CQvoOpenBudget::Init(uint64_t xmlBytes, uint64_t binBytes, int canvasWidth, int canvasHeight)
{
    m_base = SaturatingAdd(BASE_BYTES, xmlBytes * kXmlNodeRatio);
    m_base = SaturatingAdd(m_base, binBytes * kZlibMaxRatio);
    m_spent = 0;
    m_exhausted = false;
    m_drawLimit = DRAW_PIXELS;
    m_drawn = 0;
    m_picturesStopped = 0;
    // Comes last, as it needs the new m_base and the zeroed m_spent.
    AllowCanvas(canvasWidth, canvasHeight);
}

void CQvoOpenBudget::AllowCanvas(int canvasWidth, int canvasHeight)
{
    // Starts from m_base, not m_limit, so a second call replaces the canvas share instead of
    // adding to it.
    uint64_t limit = m_base;
    if (canvasWidth > 0 && canvasHeight > 0)
        limit = SaturatingAdd(limit, uint64_t(FREE_LAYERS) * LayerTableBytes(canvasWidth, canvasHeight));
    // A quarter of what is left stays for what nobody charges: allocator slack, stacks.
    m_limit = std::min(limit, MachineHeadroom() / 4 * 3);
    // The new limit can be lower than the old one, since the headroom is measured again.
    if (m_spent > m_limit) m_exhausted = true;
}

bool CQvoOpenBudget::Charge(uint64_t bytes)
{
    // fetch_add returns the total before this charge, so concurrent workers each test their own
    // share. With a limit of 100 and 80 spent, a charge of 30 exceeds the 20 left; it is refused
    // but stays in m_spent, now 110.
    const uint64_t before = m_spent.fetch_add(bytes);
    if (before > m_limit || bytes > m_limit - before) m_exhausted = true;
    return !m_exhausted;
}

// Leaves m_exhausted as it is, so a refund does not reopen the budget.
void CQvoOpenBudget::Refund(uint64_t bytes) { m_spent.fetch_sub(std::min<uint64_t>(bytes, m_spent.load())); }

uint64_t CQvoOpenBudget::DrawingLeft() const
{
    const uint64_t drawn = m_drawn.load();
    return m_exhausted ? 0 : drawn >= m_drawLimit ? 0 : m_drawLimit - drawn;
}

bool CQvoOpenBudget::ChargeDrawing(uint64_t pixels, bool stopped)
{
    if (stopped) ++m_picturesStopped;
    const uint64_t before = m_drawn.fetch_add(pixels);
    // Sets the flag Charge tests too, so drawing too much also refuses later memory charges.
    if (before > m_drawLimit || pixels > m_drawLimit - before) m_exhausted = true;
    return !m_exhausted;
}

CQvoOpenBudget& CQvoOpenBudget::operator=(const CQvoOpenBudget& other)
{
    // Atomics can't be copied, so each is loaded in turn; the copy is no single snapshot if other
    // is being charged meanwhile.
    m_base = other.m_base;
    m_limit = other.m_limit;
    m_spent = other.m_spent.load();
    m_exhausted = other.m_exhausted.load();
    m_drawLimit = other.m_drawLimit;
    m_drawn = other.m_drawn.load();
    m_picturesStopped = other.m_picturesStopped.load();
    return *this;
}

uint64_t CQvoOpenBudget::LayerTableBytes(int width, int height)
{
    // Measured: a layer's images, their mipmap levels and their tables take about
    // 190 bytes a cell while every cell is empty.
    return Cells(width, height) * 192 + (64 << 10);
}

uint64_t CQvoOpenBudget::WholeImageBytes(int width, int height, uint64_t pixelBytes)
{
    // Counts full tiles: 100 x 100 at 4 bytes is one tile, 65536 bytes, plus 65728 for tables.
    return Cells(width, height) * uint64_t(kTileSide) * kTileSide * pixelBytes + LayerTableBytes(width, height);
}

uint64_t CQvoOpenBudget::MachineHeadroom()
{
    uint64_t room = UINT64_MAX;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const uint64_t mapped = MappedBytes();
        // Gives 0 instead of wrapping when more is mapped than the limit allows.
        room = uint64_t(limit.rlim_cur) > mapped ? uint64_t(limit.rlim_cur) - mapped : 0;
    }
    const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
    // This is the machine's total memory, not what is free now.
    if (pages > 0 && page > 0) room = std::min(room, uint64_t(pages) * uint64_t(page));
    return room;
}

bool GetChunk(CPackerDecode* decoder, const std::string& name, void** data, int* length,
              CQvoOpenBudget* budget)
{
    *data = nullptr;
    *length = 0;
    TPackerHeader header{};
    if (!decoder || name.empty()) return false;
    // A negative rawSize is charged as 0.
    if (budget && (!decoder->GetHeader(name.c_str(), &header) ||
                   !budget->Charge(uint64_t(std::max(header.rawSize, 0)))))
        return false;
    if (!decoder->Get(name.c_str(), &header, data)) return false;
    *length = *data ? header.rawSize : 0;
    return true;
}

} // namespace zelk
