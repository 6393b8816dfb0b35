#include "zelk/core/qt_clipboard.h"

#include "zelk/core/memory_short.h"
#include "zelk/core/qt_image.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QThread>
#include <QVariant>
#include <QVector>

#include <utility>

namespace zelk {

namespace {

// Null without a GUI application or off its thread: QGuiApplication::clipboard() would
// otherwise build a clipboard on a missing platform.
QClipboard* Clipboard()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread()) return nullptr;
    return QGuiApplication::clipboard();
}

QVector<QRgb> GreyTable()
{
    QVector<QRgb> table(256);
    for (int i = 0; i < 256; ++i) table[i] = 0xFF000000u + unsigned(i) * 0x010101u;
    return table;
}

template <class TImage>
bool PutImage(TImage* image, QImage::Format format)
{
    if (!image) return false;
    QClipboard* clipboard = Clipboard();
    if (!clipboard) return false;
    QImage q(image->Width(), image->Height(), format);
    if (q.isNull()) return false;
    if (format == QImage::Format_Indexed8) q.setColorTable(GreyTable());
    if (format == QImage::Format_Mono) q.setColorTable({0xFF000000u, 0xFFFFFFFFu});
    if (!SetQtImage(image, &q, 0)) return false;
    clipboard->setImage(q);
    return true;
}

// Grey data that an 8-bit image holds without loss.
bool IsGreyWithoutAlpha(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        return true;
    case QImage::Format_Indexed8:
        for (QRgb c : image.colorTable())
            if (!qIsGray(c) || qAlpha(c) != 255) return false;
        return true;
    default:
        return false;
    }
}

// Whether mono index 0 is the darker colour (Qt's default table: black).
bool MonoIndexZeroIsDark(const QImage& image)
{
    const QVector<QRgb> table = image.colorTable();
    if (table.size() < 2) return true;
    return ARGB2Y(MakeBpp32(table[0])) <= ARGB2Y(MakeBpp32(table[1]));
}

// The image MIME types among the offered ones that this Qt can decode, PNG first:
// other programs offer it most, and it holds every depth without loss.
QStringList DecodableTypes(const QStringList& offered)
{
    QStringList types;
    for (const QString& type : offered) {
        if (!type.startsWith(QLatin1String("image/"))) continue;
        if (QImageReader::imageFormatsForMimeType(type.toLatin1()).isEmpty()) continue;
        if (type == QLatin1String("image/png")) types.prepend(type);
        else types.append(type);
    }
    return types;
}

// Whether the offered types hold an image. Decided from one list of the types, never
// through QMimeData::hasImage: for another program's data that asks the owner for its
// types once for every image type Qt reads, and an owner that does not answer holds
// the window for the owner's time-out at each of them.
bool OffersImage(const QStringList& offered)
{
    return offered.contains(QLatin1String("application/x-qt-image")) || !DecodableTypes(offered).isEmpty();
}

bool SidesAbove(const QSize& size, int maxSide) { return size.width() > maxSide || size.height() > maxSide; }

// Encoded bytes from another program, decoded only after the size they state passed.
TClipRead DecodeImage(const QByteArray& bytes, const QString& type, int maxSide, QImage* out)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return TClipRead::Failed;
    const QList<QByteArray> formats = QImageReader::imageFormatsForMimeType(type.toLatin1());
    QImageReader reader(&buffer, formats.isEmpty() ? QByteArray() : formats.first());
    // The reader takes the size from the header alone; a short body cannot hide a huge size.
    if (SidesAbove(reader.size(), maxSide)) return TClipRead::TooLarge;
    return ReadQtImageBounded(reader, out) ? TClipRead::Read : TClipRead::Failed;
}

// The clipboard's image without trusting what another program put there. Encoded
// data goes through the bounded reader; a type whose data is refused is passed over
// for the next one. Only when no encoded data is offered at all is the ready-made
// image taken: that is an image of this process (our own copy), already decoded, so
// asking for it cannot make Qt decode foreign bytes unchecked.
TClipRead ReadClipboardImage(const QMimeData& data, int maxSide, QImage* out)
{
    const QStringList types = data.formats();
    bool offered = false, tooLarge = false;
    for (const QString& type : DecodableTypes(types)) {
        const QByteArray bytes = data.data(type);
        if (bytes.isEmpty()) continue;
        offered = true;
        const TClipRead read = DecodeImage(bytes, type, maxSide, out);
        if (read == TClipRead::Read) return read;
        tooLarge = tooLarge || read == TClipRead::TooLarge;
    }
    if (offered) return tooLarge ? TClipRead::TooLarge : TClipRead::Failed;
    if (!OffersImage(types)) return TClipRead::NoImage;
    const QVariant ready = data.imageData();
    if (!ready.canConvert<QImage>()) return TClipRead::Failed;
    QImage image = qvariant_cast<QImage>(ready);
    if (SidesAbove(image.size(), maxSide)) return TClipRead::TooLarge;
    if (!QtImageSizeAccepted(image)) return TClipRead::Failed;
    *out = std::move(image);
    return TClipRead::Read;
}

} // namespace

bool SetClipboard(CImage32* image) { return PutImage(image, QImage::Format_ARGB32); }
bool SetClipboard(CImage64* image) { return PutImage(image, QImage::Format_ARGB32); }
bool SetClipboard(CImage16* image) { return PutImage(image, QImage::Format_Indexed8); }
bool SetClipboard(CImage8* image) { return PutImage(image, QImage::Format_Indexed8); }
bool SetClipboard(CImage1* image) { return PutImage(image, QImage::Format_Mono); }
bool SetClipboard(CImageTile<CImage32, IMAGE_TILE_SIZE>* image) { return PutImage(image, QImage::Format_ARGB32); }
bool SetClipboard(CImageTile<CImage64, IMAGE_TILE_SIZE>* image) { return PutImage(image, QImage::Format_ARGB32); }
bool SetClipboard(CImageTile<CImage16, IMAGE_TILE_SIZE>* image) { return PutImage(image, QImage::Format_Indexed8); }
bool SetClipboard(CImageTile<CImage8, IMAGE_TILE_SIZE>* image) { return PutImage(image, QImage::Format_Indexed8); }
bool SetClipboard(CImageTile<CImage1, IMAGE_TILE_SIZE>* image) { return PutImage(image, QImage::Format_Mono); }

bool SetClipboard(const std::string& text)
{
    (void)text;
    return false;
}

void SetClipboardEmpty()
{
    if (QClipboard* clipboard = Clipboard()) clipboard->clear();
}

bool SetClipboardOwn(TClipboardHeader* header, void* data, bool local)
{
    (void)header, (void)data, (void)local;
    return false;
}

bool GetClipboardOwn(TClipboardHeader* header, void** data)
{
    (void)header, (void)data;
    return false;
}

bool IsLocalClippedBitmap() { return false; }

namespace {

bool AskIsImage(const QClipboard& clipboard)
{
    const QMimeData* data = clipboard.mimeData();
    return data && OffersImage(data->formats());
}

} // namespace

bool ClipboardIsImage()
{
    QClipboard* clipboard = Clipboard();
    if (!clipboard) return false;
    // Asked of the clipboard's owner once for each change of its data, as the change is
    // told, while the owner has just answered for it: the menus ask before every key,
    // and an owner that stopped answering would hold the window for seconds at each.
    static QPointer<QClipboard> watched;
    static bool image = false;
    if (watched != clipboard) {
        watched = clipboard;
        image = AskIsImage(*clipboard);
        QObject::connect(clipboard, &QClipboard::dataChanged, clipboard,
                         [clipboard] { image = AskIsImage(*clipboard); });
    }
    return image;
}

bool ClipboardIsText()
{
    QClipboard* clipboard = Clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasText();
}

TClipRead ReadClipImage(CImage32* c32, CImage8* c8, CImage1* c1, int* kind, int maxSide)
{
    QClipboard* clipboard = Clipboard();
    if (!clipboard) return TClipRead::NoImage;
    const QMimeData* data = clipboard->mimeData();
    if (!data) return TClipRead::NoImage;
    QImage image;
    const TClipRead found =
        ReadClipboardImage(*data, maxSide < QT_IMAGE_MAX_SIDE ? maxSide : QT_IMAGE_MAX_SIDE, &image);
    if (found != TClipRead::Read) return found;

    int read = 0;
    bool ok = false;
    if (image.depth() == 1) {
        if (!c1) return TClipRead::Failed;
        if (MonoIndexZeroIsDark(image)) image.invertPixels();
        ok = GetQtImage(&image, c1);
        read = CLIP_KIND_1;
    } else if (IsGreyWithoutAlpha(image)) {
        if (!c8) return TClipRead::Failed;
        if (image.format() == QImage::Format_Grayscale16)
            image = image.convertToFormat(QImage::Format_Grayscale8);
        ok = GetQtImage(&image, c8);
        read = CLIP_KIND_8;
    } else {
        if (!c32) return TClipRead::Failed;
        ok = GetQtImage(&image, c32);
        read = CLIP_KIND_32;
    }
    // The image was read whole and its size accepted: only memory can refuse its copy.
    if (!HadMemory(ok)) return TClipRead::NoMemory;
    if (kind) *kind = read;
    return TClipRead::Read;
}

bool GetClipImage(CImage32* c32, CImage8* c8, CImage1* c1, int* kind)
{
    return ReadClipImage(c32, c8, c1, kind, QT_IMAGE_MAX_SIDE) == TClipRead::Read;
}

bool GetClipImage(CImage32* dst, int* kind)
{
    if (!dst) return false;
    CImage8 grey;
    CImage1 mask;
    int read = 0;
    if (!GetClipImage(dst, &grey, &mask, &read)) return false;
    if (kind) *kind = read;
    if (read == CLIP_KIND_32) return true;

    // As the copy blit with the default opaque black colour writes them.
    const int w = read == CLIP_KIND_8 ? grey.Width() : mask.Width();
    const int h = read == CLIP_KIND_8 ? grey.Height() : mask.Height();
    if (!dst->Resize(w, h)) return false;
    for (int y = 0; y < h; ++y) {
        TBpp32* row = dst->PixelAddress(0, y);
        if (!row) return false;
        if (read == CLIP_KIND_8) {
            const TBpp8* src = grey.PixelAddress(0, y);
            for (int x = 0; x < w; ++x) row[x].argb = uint32_t(src[x].v) << 24;
        } else {
            const uint8_t* src = mask.PixelAddressY(y);
            for (int x = 0; x < w; ++x)
                row[x].argb = (src[x >> 3] >> (x & 7)) & 1u ? 0xFF000000u : 0u;
        }
    }
    return true;
}

} // namespace zelk
