// The view image: a 32-bit image whose rows live in a QImage, so that every engine
// routine that draws into a CImage32 draws straight into a buffer a QPainter shows.
// The canvas window, the dialog previews and the engine-drawn panels render into one.
//
// Pixels keep the TBpp32 layout 0xAARRGGBB. The QImage is RGB32, whose contract is
// an alpha byte of 0xFF: Qt's fast paths copy the byte as it is, so a pixel left
// transparent by the engine would reach the screen (or a premultiplied back
// buffer) as garbage. Display therefore makes the shown area opaque first.
//
// The base's block pointer stays null; every access goes through the overrides
// below, once per row for whole-image operations. Rows are addressed from the
// scan-line base kept at creation, so workers may write disjoint rows at once.
//
// Threads: drawing into a view image and showing it never overlap; Display and
// Resize belong to the GUI thread.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/rect.h"

#include <cstddef>

class QImage;
class QPainter;
class QRect;

namespace zelk {

class CImageView : public CImage32 {
public:
    // Sides above this are refused, as for canvases.
    static constexpr int MAX_SIDE = 32760;

    // An 8 x 8 image.
    CImageView();
    CImageView(int w, int h);
    ~CImageView() override;
    // The view owns its display image through a plain pointer; a copy would free it twice.
    CImageView(const CImageView&) = delete;
    CImageView& operator=(const CImageView&) = delete;

    bool ConsecutiveMemory() const override { return false; }
    // Deletes the QImage; the size fields stay.
    void Free() override;
    // The same size keeps the pixels (while there are any). A new QImage starts
    // opaque black rather than with stale heap contents. Sides of 0 or less become
    // 1; a side above MAX_SIDE, or a QImage that cannot be had, leaves a 1 x 1
    // image (or, when even that fails, none) and answers false.
    bool Resize(int w, int h) override;

    TBpp32* PixelAddress(int x, int y) override { return Inside(x, y) ? At(x, y) : nullptr; }
    const TBpp32* PixelAddress(int x, int y) const override
    {
        return Inside(x, y) ? At(x, y) : nullptr;
    }
    TBpp32* PixelAddressNC(int x, int y) override { return At(x, y); }
    const TBpp32* PixelAddressNC(int x, int y) const override { return At(x, y); }

    // Each does nothing without a painter or pixels. The shown area is made opaque.
    // The whole image at (0, 0).
    void Display(QPainter* painter);
    // The whole image at (x, y).
    void Display(QPainter* painter, int x, int y);
    // The source rectangle (sx, sy, sw, sh) at (x, y); a negative sw or sh reaches
    // to the image's edge, so (0, 0, -1, -1) is the whole image. The part outside
    // the image is not drawn; the rest keeps its place.
    void Display(QPainter* painter, int x, int y, int sx, int sy, int sw, int sh);
    // The part r of the image at its own place; an empty r draws nothing.
    void Display(QPainter* painter, const NRECT* r);
    void Display(QPainter* painter, const QRect* r);

    // For reading; null after Free. A copy taken of it shares the pixels that
    // drawing changes, so take none while the view is drawn into.
    const QImage* Image() const { return m_image; }
    // For painting on with a QPainter (captions, text); null after Free.
    QImage* Image() { return m_image; }

private:
    TBpp32* At(int x, int y) const
    {
        if (!m_bits) return nullptr;
        return reinterpret_cast<TBpp32*>(m_bits + ptrdiff_t(y) * m_stride) + x;
    }
    bool CreateImage(int w, int h);
    // The rectangle, already inside the image.
    void DisplayClipped(QPainter* painter, int x, int y, int sx, int sy, int sw, int sh);
    void DisplayPart(QPainter* painter, int x, int y, int w, int h);

    QImage* m_image = nullptr;
    // The QImage's scan-line base and row distance in bytes.
    unsigned char* m_bits = nullptr;
    ptrdiff_t m_stride = 0;
};

} // namespace zelk
