#include "zelk/core/image_view.h"

#include "zelk/core/image_base.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>

namespace zelk {

namespace {

constexpr uint32_t OPAQUE_BLACK = 0xFF000000u;

int ClampToInt(int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

} // namespace

CImageView::CImageView() : CImage32(nullptr) { Resize(8, 8); }

CImageView::CImageView(int w, int h) : CImage32(nullptr) { Resize(w, h); }

CImageView::~CImageView() { delete m_image; }

void CImageView::Free()
{
    delete m_image;
    m_image = nullptr;
    m_bits = nullptr;
    m_stride = 0;
}

bool CImageView::CreateImage(int w, int h)
{
    QImage* image = new (std::nothrow) QImage(w, h, QImage::Format_RGB32);
    if (!image) return false;
    if (image->isNull()) {
        delete image;
        return false;
    }
    image->fill(OPAQUE_BLACK);
    m_image = image;
    m_bits = m_image->bits();
    m_stride = m_image->bytesPerLine();
    SetWidthHeight(w, h, 4.0);
    return true;
}

bool CImageView::Resize(int w, int h)
{
    // After Free there is nothing to keep, whatever the size fields say.
    if (m_image && w == m_width && h == m_height) return true;
    ForceWidthHeight(w, h);
    Free();
    if (w <= MAX_SIDE && h <= MAX_SIDE) {
        if (CreateImage(w, h)) return true;
        g_nImageMallocFailed.store(true, std::memory_order_relaxed);
    }
    // Whatever happens, the fields describe what exists: 1 x 1, with or without pixels.
    SetWidthHeight(1, 1, 4.0);
    CreateImage(1, 1);
    return false;
}

void CImageView::Display(QPainter* painter) { Display(painter, 0, 0, 0, 0, m_width, m_height); }

void CImageView::Display(QPainter* painter, int x, int y) { Display(painter, x, y, 0, 0, -1, -1); }

void CImageView::Display(QPainter* painter, int x, int y, int sx, int sy, int sw, int sh)
{
    const int64_t w = sw < 0 ? int64_t(m_width) - sx : sw;
    const int64_t h = sh < 0 ? int64_t(m_height) - sy : sh;
    const int64_t left = std::max<int64_t>(sx, 0);
    const int64_t top = std::max<int64_t>(sy, 0);
    const int64_t right = std::min<int64_t>(int64_t(sx) + w, m_width);
    const int64_t bottom = std::min<int64_t>(int64_t(sy) + h, m_height);
    if (right <= left || bottom <= top) return;
    // What is cut off at the left or top moves the target along with it.
    DisplayClipped(painter, ClampToInt(x + (left - sx)), ClampToInt(y + (top - sy)), int(left),
                   int(top), int(right - left), int(bottom - top));
}

void CImageView::DisplayPart(QPainter* painter, int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0) return;
    Display(painter, x, y, x, y, w, h);
}

void CImageView::Display(QPainter* painter, const NRECT* r)
{
    if (r) DisplayPart(painter, r->x, r->y, r->width, r->height);
}

void CImageView::Display(QPainter* painter, const QRect* r)
{
    if (r) DisplayPart(painter, r->left(), r->top(), r->width(), r->height());
}

void CImageView::DisplayClipped(QPainter* painter, int x, int y, int sx, int sy, int sw, int sh)
{
    if (!painter || !m_image) return;
    // Asking for the bits marks the QImage changed, so a paint engine that caches
    // it by key uploads it afresh; it would also unshare a copied QImage.
    m_bits = m_image->bits();
    m_stride = m_image->bytesPerLine();
    for (int row = sy; row < sy + sh; ++row) {
        TBpp32* p = At(sx, row);
        for (int i = 0; i < sw; ++i) p[i].argb |= OPAQUE_BLACK;
    }
    painter->drawImage(QPoint(x, y), *m_image, QRect(sx, sy, sw, sh));
}

} // namespace zelk
