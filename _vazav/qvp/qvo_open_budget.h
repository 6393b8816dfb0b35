// What opening one document may allocate. The limit follows from what the package
// holds: a base every document gets, the tables of a few layers of the canvas size,
// and for the bytes actually present at most what they can expand to (XML into
// parser nodes, zlib data at deflate's best ratio); and never more than the process
// can still get from the machine. Each reader charges its large allocations before it
// makes them, so that a package that asks for more than it holds is refused with an
// error instead of exhausting memory.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace zelk {

class CPackerDecode;

class CQvoOpenBudget {
public:
    // Costs charged for what is made while reading.
    static constexpr uint64_t XML_ELEMENT_BYTES = 256;
    static constexpr uint64_t XML_ATTRIBUTE_BYTES = 160;
    // Measured: a stroke object of a pen layer takes about 0.7 MiB once read.
    static constexpr uint64_t PEN_OBJECT_BYTES = 768 << 10;
    static constexpr uint64_t BASE_BYTES = uint64_t(1) << 30;
    // Layers whose tables the base allowance covers, whatever the file's size.
    static constexpr int FREE_LAYERS = 16;
    // The side of the tiles of every tiled image.
    static constexpr int TILE_SIDE = 128;

    // Before Init the budget refuses nothing.
    void Init(uint64_t xmlBytes, uint64_t binBytes, int canvasWidth, int canvasHeight);
    // Once the canvas is known: the tables of FREE_LAYERS layers of it join the limit.
    void AllowCanvas(int canvasWidth, int canvasHeight);
    // Adds bytes to what was spent; false, and the budget exhausted from then on, when
    // that passes the limit. Workers of one read may charge and refund at once.
    bool Charge(uint64_t bytes);
    // Gives back what a charge paid for that was not kept after all.
    void Refund(uint64_t bytes);
    // Pictures drawn while reading (3D scenes, texts) touch at most DRAW_PIXELS pixels
    // in all, whatever the file asks: a scene is drawn with what is left as its bound,
    // and what it touched is charged here. A picture that stopped at the bound is
    // counted, not failed: the document opens and its data stays whole, only that
    // picture waits for the next edit to be drawn whole. False, the budget exhausted,
    // when the charge passes what was left.
    static constexpr uint64_t DRAW_PIXELS = uint64_t(1) << 30;
    uint64_t DrawingLeft() const;
    bool ChargeDrawing(uint64_t pixels, bool stopped);
    int PicturesStopped() const { return m_picturesStopped; }
    bool Exhausted() const { return m_exhausted; }
    uint64_t Limit() const { return m_limit; }
    uint64_t Spent() const { return m_spent; }

    // A tile of a layer image as read: its pixels, its mipmap levels and the layer's
    // refresh take about 2.3 times the pixels (measured).
    static uint64_t ReadTileBytes(uint64_t pixelBytes) { return pixelBytes * 7 / 3 + 256; }
    // The most the tiles of a row stream of length bytes can take in image, sized
    // already: one row of tiles a row record.
    template <class T>
    static uint64_t RowStreamTileBytes(const T& image, int length)
    {
        const uint64_t tileBytes = ReadTileBytes(uint64_t(T::TILE) * T::TILE * sizeof(typename T::PixelType));
        const uint64_t rowBytes = uint64_t(image.Width() + 63) / 64 * 64 * sizeof(typename T::PixelType) + 4;
        const uint64_t cells = uint64_t(image.TileCount());
        if (length < 0) return cells * tileBytes;
        const uint64_t rows = (uint64_t(length) / rowBytes + 1) * uint64_t(image.TileCols());
        return (rows < cells ? rows : cells) * tileBytes;
    }

    CQvoOpenBudget() = default;
    CQvoOpenBudget(const CQvoOpenBudget& other) { *this = other; }
    CQvoOpenBudget& operator=(const CQvoOpenBudget& other);

    // Tile tables, colour tables and mipmap tables of an empty tiled layer.
    static uint64_t LayerTableBytes(int width, int height);
    // A tiled image of width x height with pixelBytes a pixel, every tile filled, with
    // its tables; no mipmap levels.
    static uint64_t WholeImageBytes(int width, int height, uint64_t pixelBytes);
    // What the process may still allocate: the address-space limit less what it maps
    // now, and the machine's memory.
    static uint64_t MachineHeadroom();

private:
    uint64_t m_base = UINT64_MAX;
    uint64_t m_limit = UINT64_MAX;
    std::atomic<uint64_t> m_spent{0};
    std::atomic<bool> m_exhausted{false};
    uint64_t m_drawLimit = UINT64_MAX;
    std::atomic<uint64_t> m_drawn{0};
    std::atomic<int> m_picturesStopped{0};
};

// A charge or refund where the reader may have no budget: without one, everything fits.
inline bool ChargeTo(CQvoOpenBudget* budget, uint64_t bytes) { return !budget || budget->Charge(bytes); }
inline void RefundTo(CQvoOpenBudget* budget, uint64_t bytes)
{
    if (budget) budget->Refund(bytes);
}

// The payload of a package chunk, charged to the budget (when given) before it is
// unpacked, so that a header cannot ask for more than the budget holds. False when it
// is missing or damaged or does not fit; *data (freed with free) stays null for an
// empty payload.
bool GetChunk(CPackerDecode* decoder, const std::string& name, void** data, int* length,
              CQvoOpenBudget* budget);

} // namespace zelk
