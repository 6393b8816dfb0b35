// The bounded image read: the size an encoded image states is checked before the
// pixel data is touched, so a header claiming a huge image costs only the header.
#include "zelk/core/qt_image.h"

#include "tests/zelk/core/png_claiming.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <cstdint>

namespace zelk {
namespace {

// Counts what the decoder takes from the device.
class NCountingBuffer : public QBuffer {
public:
    qint64 taken = 0;

protected:
    qint64 readData(char* data, qint64 n) override
    {
        const qint64 r = QBuffer::readData(data, n);
        if (r > 0) taken += r;
        return r;
    }
};

TEST(QtBoundedRead, OversizedHeadersAreRefusedBeforeTheData)
{
    struct Case {
        uint32_t w, h;
    };
    for (const Case& c : {Case{100000, 10}, Case{10, 32761}, Case{40000, 40000}}) {
        NCountingBuffer device;
        // The header, then 64 KiB of image data.
        device.setData(test::PngClaiming(c.w, c.h, QByteArray(65536, '\x55')));
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        QImageReader reader(&device, "png");
        QImage out(2, 2, QImage::Format_ARGB32);
        out.fill(0xFF010203u);
        EXPECT_FALSE(ReadQtImageBounded(reader, &out)) << c.w << "x" << c.h;
        // The header, never the 64 KiB behind it.
        EXPECT_LT(device.taken, 4096) << c.w << "x" << c.h;
        EXPECT_EQ(out.width(), 2);
        EXPECT_EQ(out.pixel(0, 0), 0xFF010203u);
    }
}

TEST(QtBoundedRead, SoundAndDamagedImages)
{
    QImage q(3, 2, QImage::Format_ARGB32);
    q.fill(0x80102030u);
    QByteArray png;
    {
        QBuffer b(&png);
        ASSERT_TRUE(b.open(QIODevice::WriteOnly));
        ASSERT_TRUE(q.save(&b, "PNG"));
    }
    struct Case {
        const char* name;
        QByteArray bytes;
        bool read;
    };
    const Case cases[] = {{"sound", png, true},
                          {"truncated", png.left(png.size() - 20), false},
                          {"zero size", test::PngClaiming(0, 0), false},
                          {"empty", QByteArray(), false}};
    for (const Case& c : cases) {
        QBuffer device;
        device.setData(c.bytes);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        QImageReader reader(&device, "png");
        QImage out;
        EXPECT_EQ(ReadQtImageBounded(reader, &out), c.read) << c.name;
        if (c.read)
            EXPECT_EQ(out.convertToFormat(QImage::Format_ARGB32).pixel(2, 1), 0x80102030u) << c.name;
        else
            EXPECT_TRUE(out.isNull()) << c.name;
    }
}

} // namespace
} // namespace zelk
