// Paste: the clipboard image becomes a layer of its depth at the copy position of the
// same document, at (0, 0) in any other (also one made at a closed document's
// address); copies come back without loss; images of other programs (the PNG suite,
// as ImageMagick decodes them) keep their values; damaged or oversized clipboards are
// refused without a layer.
#include "_vazav/edit/edit_clipboard.h"
#include "_vazav/layer/selection.h"
#include "tests/_vazav/edit/clipboard_test_util.h"

#include <QFile>

#include <cstdlib>
#include <optional>
#include <string>

namespace zelk {
namespace {

using test::Argb;
using test::NLayerActionDoc;
using test::Peek;
using test::Poke;

const char* const kSuite = "/usr/share/go-1.19/src/image/png/testdata/pngsuite/";

class ClipboardPaste : public test::NClipboardTest {
protected:
    static CVazavLayer* Base(NLayerActionDoc& d, TLayerType kind = Layer32Bpp)
    {
        CVazavLayer* l = d.Add(kind, L"base", 10);
        d.e.SetActive(d.e.LayerNum() - 1);
        return l;
    }
    static void Select(NLayerActionDoc& d, const NRECT& r)
    {
        CVazavSelect* s = d.e.SelectNum() ? d.e.CurrentSelect() : d.e.AddSelect(d.e.Width(), d.e.Height());
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) Poke(s->Mask(), x, y, TBpp8{255});
    }
    static TBpp32 C(int x, int y) { return Argb(uint8_t(100 + x % 150), uint8_t(x), uint8_t(y), 9); }
    static void PaintAll(CVazavLayer& l)
    {
        for (int y = 0; y < l.Img32().Height(); ++y)
            for (int x = 0; x < l.Img32().Width(); ++x) Poke(l.Img32(), x, y, C(x, y));
    }
    static QByteArray FileBytes(const std::string& path)
    {
        QFile f(QString::fromStdString(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(ClipboardPaste, LandsWhereItWasCopiedInTheSameDocumentOnly)
{
    NLayerActionDoc d;
    PaintAll(*Base(d));
    Select(d, NRECT(10, 20, 100, 50));
    EventCopy(d);
    ASSERT_EQ(EventPaste(d, nullptr), EDIT_PASTE_UPDATE);
    ASSERT_EQ(d.e.LayerNum(), 2);
    EXPECT_EQ(d.LastStep(), "Paste (32bpp)");
    const CVazavLayer* pasted = d.e.ActiveLayer();
    ASSERT_EQ(pasted->Type(), Layer32Bpp);
    int wrong = 0;
    for (int y = 0; y < d.e.Height(); y += 3)
        for (int x = 0; x < d.e.Width(); x += 3) {
            const bool inside = x >= 10 && x < 110 && y >= 20 && y < 70;
            wrong += test::Raw(*pasted, x, y) != (inside ? C(x, y).argb : 0u);
        }
    EXPECT_EQ(wrong, 0);

    // Another open document, and one made at the address of a closed one.
    NLayerActionDoc other;
    Base(other);
    ASSERT_EQ(EventPaste(other, nullptr), EDIT_PASTE_UPDATE);
    EXPECT_EQ(test::Raw(*other.e.ActiveLayer(), 0, 0), C(10, 20).argb);
    EXPECT_EQ(test::Raw(*other.e.ActiveLayer(), 99, 49), C(109, 69).argb);

    std::optional<NLayerActionDoc> slot;
    slot.emplace();
    PaintAll(*Base(*slot));
    const CVazavEngine* address = &slot->e;
    Select(*slot, NRECT(30, 40, 5, 5));
    EventCopy(*slot);
    slot.emplace();
    ASSERT_EQ(&slot->e, address);
    Base(*slot);
    ASSERT_EQ(EventPaste(*slot, nullptr), EDIT_PASTE_UPDATE);
    EXPECT_EQ(test::Raw(*slot->e.ActiveLayer(), 0, 0), C(30, 40).argb);
    EXPECT_EQ(test::Raw(*slot->e.ActiveLayer(), 30, 40), 0u);
}

// Copy and paste inside the program keeps every value at 32, 8 and 1 bits.
TEST_F(ClipboardPaste, CopyAndPasteIsLossless)
{
    for (TLayerType kind : {Layer32Bpp, Layer8Bpp, Layer1Bpp}) {
        NLayerActionDoc d;
        CVazavLayer* l = Base(d, kind);
        for (int y = 0; y < d.e.Height(); ++y)
            for (int x = 0; x < d.e.Width(); ++x)
                test::Paint(*l, x, y, unsigned(x * 131 + y * 7 + (x * y) % 5));
        // Every value 0 ... 255 of the density.
        for (int v = 0; v < 256; ++v)
            if (kind == Layer8Bpp) Poke(l->Img8(), v, 0, TBpp8{uint8_t(v)});
        EventCopy(d);
        ASSERT_EQ(EventPaste(d, nullptr), EDIT_PASTE_UPDATE) << kind;
        const CVazavLayer* pasted = d.e.ActiveLayer();
        ASSERT_NE(pasted, l);
        ASSERT_EQ(pasted->Type(), kind);
        int wrong = 0;
        for (int y = 0; y < d.e.Height(); ++y)
            for (int x = 0; x < d.e.Width(); ++x) wrong += test::Raw(*pasted, x, y) != test::Raw(*l, x, y);
        EXPECT_EQ(wrong, 0) << kind;
    }
}

// Files of the PNG suite offered as another program offers them: the layer kind by
// the image's depth (grey without alpha as density, colour and alpha as colour), the
// values as ImageMagick decodes the file (16-bit channels may round one step apart).
TEST_F(ClipboardPaste, PngSuiteImagesKeepTheirValues)
{
    struct Case {
        const char* file;
        TLayerType kind;
        int tolerance;
    };
    const Case cases[] = {{"basn0g01", Layer1Bpp, 0},  {"basn0g08", Layer8Bpp, 0},
                          {"basn0g16", Layer8Bpp, 1},  {"basn2c16", Layer32Bpp, 1},
                          {"basn3p04", Layer32Bpp, 0}, {"basn6a08", Layer32Bpp, 0},
                          {"basn6a16", Layer32Bpp, 1}};
    for (const Case& c : cases) {
        const std::string path = std::string(kSuite) + c.file + ".png";
        const QByteArray bytes = FileBytes(path);
        ASSERT_FALSE(bytes.isEmpty()) << path;
        const bool grey = c.kind != Layer32Bpp;
        const std::vector<uint8_t> want = test::MagickPixels(path, grey ? "I" : "RGBA");
        ASSERT_EQ(want.size(), size_t(32 * 32 * (grey ? 1 : 4))) << c.file;

        NLayerActionDoc d;
        Base(d);
        Offer(bytes);
        ASSERT_EQ(EventPaste(d, nullptr), EDIT_PASTE_UPDATE) << c.file;
        const CVazavLayer* l = d.e.ActiveLayer();
        ASSERT_EQ(l->Type(), c.kind) << c.file;
        int worst = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const size_t i = size_t(y * 32 + x);
                const uint64_t got = test::Raw(*l, x, y);
                if (c.kind == Layer1Bpp) {
                    worst = std::max(worst, int(got != (want[i] == 0 ? 1u : 0u)) * 255);
                } else if (c.kind == Layer8Bpp) {
                    worst = std::max(worst, std::abs(int(got) - (255 - want[i])));
                } else {
                    const uint8_t* p = &want[i * 4];
                    const int shifts[4] = {16, 8, 0, 24};
                    for (int k = 0; k < 4; ++k)
                        worst = std::max(worst, std::abs(int((got >> shifts[k]) & 0xFF) - p[k]));
                }
            }
        EXPECT_LE(worst, c.tolerance) << c.file;
    }
}

// What other programs may offer that must not become a layer: no crash, no layer, no
// step, the result 0.
TEST_F(ClipboardPaste, HostileClipboardsAreRefused)
{
    const QByteArray good = FileBytes(std::string(kSuite) + "basn6a08.png");
    ASSERT_FALSE(good.isEmpty());
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* type;
    };
    const Case cases[] = {
        {"header claiming 100000 x 10", test::PngClaiming(100000, 10, qCompress(QByteArray(64, '\0')).mid(4)),
         "image/png"},
        {"header claiming 40000 x 40000", test::PngClaiming(40000, 40000), "image/png"},
        {"zero size", test::PngClaiming(0, 0), "image/png"},
        {"zero width", test::PngClaiming(0, 16, qCompress(QByteArray(16, '\0')).mid(4)), "image/png"},
        {"truncated", good.left(good.size() / 2), "image/png"},
        {"signature only", good.left(8), "image/png"},
        {"not a picture", QByteArray("hello, world"), "image/png"},
        {"bitmap claiming 100000 x 10", test::BmpClaiming(100000, 10), "image/bmp"},
    };
    for (const Case& c : cases) {
        NLayerActionDoc d;
        Base(d);
        Offer(c.bytes, c.type);
        EXPECT_EQ(EventPaste(d, nullptr), 0) << c.name;
        EXPECT_EQ(d.e.LayerNum(), 1) << c.name;
        EXPECT_FALSE(d.h.CanUndo()) << c.name;
    }
    // Text only.
    NLayerActionDoc d;
    Base(d);
    QGuiApplication::clipboard()->setText("just words");
    EXPECT_EQ(EventPaste(d, nullptr), 0);
    EXPECT_EQ(d.e.LayerNum(), 1);
    // The same bytes complete are pasted: the refusals above are the damage's.
    Offer(good);
    EXPECT_EQ(EventPaste(d, nullptr), EDIT_PASTE_UPDATE);
    EXPECT_EQ(d.e.LayerNum(), 2);
}

} // namespace
} // namespace zelk
