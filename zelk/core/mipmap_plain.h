// The pyramid of a plain image: brush tips keep one for their colour and one for
// their density form, so that a dab far smaller than its tip image reads a level
// of about its own size instead of skipping over source pixels.
//
// Numbering: level 0 is the source itself; level k (1 ... COUNT) measures
// ceil(w / 2^k) x ceil(h / 2^k), at least 1 x 1, and is reduced from level k - 1.
// Rounding up keeps the last source column and row in every level.
#pragma once

#include "zelk/core/image.h"

#include <memory>

namespace zelk {

template <class TImage, int COUNT = 10>
class CMipmap {
public:
    using PixelType = typename TImage::PixelType;
    static constexpr int LEVEL_COUNT = COUNT;

    CMipmap();
    ~CMipmap() = default;
    CMipmap(const CMipmap&) = delete;
    CMipmap& operator=(const CMipmap&) = delete;

    // Not owned; level 0.
    void SetSource(const TImage* source) { m_source = source; }
    const TImage* Source() const { return m_source; }

    // Level 0 is the source; 1 ... COUNT the owned levels; null otherwise and after
    // FreeMipmap.
    const TImage* Level(int k) const;

    static int LevelSide(int side, int k);

    // Every level sized from the source and reduced from the one above. False
    // without a source or when a level cannot be had.
    bool Update();
    // Destroys every level.
    void FreeMipmap();

    // dst cleared to 0, then each 2 x 2 block of src (edge pixels repeated) averaged
    // into (x / 2, y / 2) where the average is not 0. A 1 x 1 source gives a quarter
    // of its pixel: the lone pixel counts as one of four, the missing three as empty.
    // Nothing when either is null.
    static void CreateMipmap(TImage* dst, const TImage* src);

private:
    const TImage* m_source = nullptr;
    std::unique_ptr<TImage> m_levels[COUNT];
};

extern template class CMipmap<CImage32>;
extern template class CMipmap<CImage8>;

} // namespace zelk
