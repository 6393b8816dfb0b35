// File > New via Clipboard with another program's picture on the clipboard: the size its
// encoded data states is held to the New dialog's sides before anything is decoded, and a
// refusal says so instead of leaving the user with nothing.
#include "_vazav/document/document_engine.h"
#include "_vazav/heron/heron_canvas.h"
#include "app/canvas/canvas_texts.h"
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/document/new_canvas_number.h"
#include "app/mainwindow/mainwindow.h"
#include "tests/app/mainwindow/open_test_util.h"
#include "tests/zelk/core/qt_test_app.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zlib.h>

#include <memory>

namespace {

QByteArray Png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A real 1 x 1 PNG whose header then claims w x h, its checksum made to match, so that
// only the tiny body gives the lie away.
QByteArray PngClaiming(quint32 w, quint32 h)
{
    QImage one(1, 1, QImage::Format_ARGB32);
    one.fill(0xFF00FF00u);
    QByteArray bytes = Png(one);
    // Signature (8), length (4), "IHDR" (4), then width and height.
    const int ihdr = 8 + 4;
    if (bytes.mid(ihdr, 4) != "IHDR") return QByteArray();
    auto put = [&bytes](int at, quint32 v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
    };
    put(ihdr + 4, w);
    put(ihdr + 8, h);
    put(ihdr + 4 + 13, quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()) + ihdr, 4 + 13)));
    return bytes;
}

QImage Filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

const QByteArray kNoPicture = QByteArray("\x89PNG\r\n\x1a\n") + "not a picture";

class FileNewClip : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string unusable = zelk::test::ClipboardUnusable();
        ASSERT_TRUE(unusable.empty()) << unusable;
        w = std::make_unique<MainWindow>();
    }
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        if (w) opentest::CloseAll(*w);
        w.reset();
    }
    // Another program's copy: encoded PNG data only, as a picture viewer offers it.
    static void OfferPng(const QByteArray& png)
    {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("image/png"), png);
        QGuiApplication::clipboard()->setMimeData(data);
    }

    std::unique_ptr<MainWindow> w;
};

TEST_F(FileNewClip, PicturesAreHeldToTheNewDialogSidesBeforeDecoding)
{
    const int limit = new_canvas::kMaxSide;
    ASSERT_EQ(limit, 20000);
    QImage small(3, 2, QImage::Format_ARGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) small.setPixel(x, y, qRgba(40 * x, 90 * y, 200, 255));

    struct Case {
        const char* name;
        QByteArray png;
        // Of the new canvas; 0: none is made and the user is told it is too large, -1:
        // the picture does not read, so none is made and the user is told so, as a
        // paste tells it.
        int width, height;
        // The picture the canvas must show, when it is worth comparing.
        const QImage* pixels = nullptr;
    };
    const Case cases[] = {
        {"header claims 30000 x 30000, tiny body", PngClaiming(30000, 30000), 0, 0},
        {"header claims a million pixels wide", PngClaiming(1000000, 1), 0, 0},
        {"a small picture", Png(small), 3, 2, &small},
        {"one pixel wider than the limit", Png(Filled(limit + 1, 1, 0xFF102030u)), 0, 0},
        {"one pixel taller than the limit", Png(Filled(1, limit + 1, 0xFF102030u)), 0, 0},
        {"exactly the limit wide", Png(Filled(limit, 1, 0xFF102030u)), limit, 1},
        {"exactly the limit tall", Png(Filled(2, limit, 0xFF102030u)), 2, limit},
        {"no picture behind a PNG signature", kNoPicture, -1, -1},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.png.isEmpty()) << c.name;
        opentest::NMessages messages;
        OfferPng(c.png);
        w->onFileNewClip();
        if (c.width < 0) {
            EXPECT_TRUE(w->Children().empty()) << c.name;
            ASSERT_EQ(messages.shown.size(), 1u) << c.name;
            EXPECT_EQ(messages.shown[0].text, WidgetCanvas::ClipboardUnreadableText()) << c.name;
        } else if (c.width == 0) {
            EXPECT_TRUE(w->Children().empty()) << c.name;
            ASSERT_EQ(messages.shown.size(), 1u) << c.name;
            EXPECT_EQ(messages.shown[0].text, CanvasRefusalText(102)) << c.name;
            EXPECT_EQ(messages.shown[0].icon, QMessageBox::Warning) << c.name;
        } else {
            EXPECT_TRUE(messages.shown.empty()) << c.name;
            ASSERT_EQ(w->Children().size(), 1u) << c.name;
            WidgetCanvas* canvas = w->AC();
            ASSERT_NE(canvas, nullptr) << c.name;
            EXPECT_EQ(canvas->windowTitle(), "Untitled") << c.name;
            EXPECT_EQ(canvas->Canvas()->Engine().Width(), c.width) << c.name;
            EXPECT_EQ(canvas->Canvas()->Engine().Height(), c.height) << c.name;
            if (c.pixels) {
                QTemporaryDir dir;
                const QImage shown = opentest::Composite(*canvas->Canvas(), dir, "shown.png");
                ASSERT_EQ(shown.size(), c.pixels->size()) << c.name;
                for (int y = 0; y < shown.height(); ++y)
                    for (int x = 0; x < shown.width(); ++x)
                        EXPECT_EQ(shown.pixel(x, y), c.pixels->pixel(x, y)) << c.name << " " << x << "," << y;
            }
        }
        opentest::CloseAll(*w);
    }
}

} // namespace
