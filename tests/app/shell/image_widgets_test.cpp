// The picture views: a file scaled to the widget, an engine image at its own size,
// and what each shows without a picture.
#include "app/shell/image_widgets.h"

#include "zelk/core/image.h"
#include "zelk/core/vazav.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each value is 0xAARRGGBB with alpha ff, so a painted pixel hides the background fully and can be
// compared for exact equality.
constexpr QRgb kRed = 0xffff0000u, kGreen = 0xff00ff00u, kBlue = 0xff0000ffu, kWhite = 0xffffffffu;

// The magnification is static state shared by the whole process. One test raises it to 1.5, so
// each test starts from 1.0 and the earlier value goes back in TearDown, even after a failed
// ASSERT.
class PictureViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Read before the next line sets 1.0; the other way round, TearDown would restore 1.0
        // whatever had been there.
        m_mag = zelk::CVazav::UIMag();
        zelk::CVazav::SetUIMag(1.0);
    }
    void TearDown() override { zelk::CVazav::SetUIMag(m_mag); }

private:
    double m_mag = 1.0;
};

// Pixel of a grab in widget coordinates.
QRgb At(QWidget& widget, int x, int y) { return widget.grab().toImage().pixel(x, y); }

TEST_F(PictureViews, ResourceImageIsScaledToTheWidget)
{
    // Deletes the directory with the picture in it when the test ends, so it is declared before
    // the widget and outlives it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage quads(2, 2, QImage::Format_ARGB32);
    quads.setPixel(0, 0, kRed);
    quads.setPixel(1, 0, kGreen);
    quads.setPixel(0, 1, kBlue);
    quads.setPixel(1, 1, kWhite);
    const QString path = dir.filePath("quads.png");
    ASSERT_TRUE(quads.save(path));

    WidgetResource widget(path, nullptr);
    EXPECT_EQ(widget.sizeHint(), QSize(2, 2));
    // The widget was built at 1.0, so the hint has to follow the magnification at the time of the
    // call: 2 * 1.5 = 3.
    zelk::CVazav::SetUIMag(1.5);
    EXPECT_EQ(widget.sizeHint(), QSize(3, 3));
    EXPECT_EQ(widget.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    widget.resize(40, 20);
    // Each source pixel covers a 20 x 10 quarter.
    const struct {
        // The last two probes lie close to the centre (20, 10), where smooth scaling could blend
        // the colours. Point (22, 12) falls in column 22 / 20 = 1 and row 12 / 10 = 1, the white
        // pixel.
        int x, y;
        QRgb colour;
    } probes[] = {{2, 2, kRed},     {37, 2, kGreen}, {2, 17, kBlue},
                  {37, 17, kWhite}, {18, 8, kRed},   {22, 12, kWhite}};
    const QImage shot = widget.grab().toImage();
    for (const auto& p : probes) EXPECT_EQ(shot.pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(PictureViews, MissingResourceShowsNothing)
{
    WidgetResource widget(QDir::temp().filePath("no-such-picture-here.png"), nullptr);
    EXPECT_TRUE(widget.Image().isNull());
    EXPECT_EQ(widget.sizeHint(), QSize(0, 0));
    widget.resize(10, 10);
    const QRgb background = widget.palette().color(QPalette::Window).rgba();
    EXPECT_EQ(At(widget, 5, 5), background);
    // Nothing is compared here: painting at zero size without a picture only has to return.
    widget.resize(0, 0);
    widget.grab();
}

TEST_F(PictureViews, Image32IsShownUnscaledAtTheOrigin)
{
    zelk::CImage32 image;
    ASSERT_TRUE(image.Resize(3, 2));
    image.Fill(zelk::MakeBpp32(kRed));
    // The far corner of the 3 x 2 picture, so a picture that is shifted, cropped or scaled shows
    // up at (2, 1).
    image.PixelSet(2, 1, zelk::MakeBpp32(kBlue));
    WidgetImage32 widget(&image, nullptr);
    EXPECT_EQ(widget.sizeHint(), QSize(3, 2));
    widget.resize(10, 10);
    const QRgb background = widget.palette().color(QPalette::Window).rgba();
    QImage shot = widget.grab().toImage();
    EXPECT_EQ(shot.pixel(0, 0), kRed);
    EXPECT_EQ(shot.pixel(2, 1), kBlue);
    // Column 3 and row 2 are the first ones outside the picture; a stretched picture would colour
    // them.
    EXPECT_EQ(shot.pixel(3, 1), background);
    EXPECT_EQ(shot.pixel(1, 2), background);

    // A null image keeps the old picture; a new one replaces it and its size.
    widget.updateImage(nullptr);
    EXPECT_EQ(widget.sizeHint(), QSize(3, 2));
    EXPECT_EQ(At(widget, 2, 1), kBlue);
    zelk::CImage32 wide;
    ASSERT_TRUE(wide.Resize(5, 1));
    wide.Fill(zelk::MakeBpp32(kGreen));
    widget.updateImage(&wide);
    EXPECT_EQ(widget.sizeHint(), QSize(5, 1));
    shot = widget.grab().toImage();
    EXPECT_EQ(shot.pixel(4, 0), kGreen);
    // This point was blue in the old picture. The new one has only row 0, so nothing of the old
    // may remain below it.
    EXPECT_EQ(shot.pixel(2, 1), background);
}

TEST_F(PictureViews, Image32WithoutPictureIsEmpty)
{
    WidgetImage32 widget(nullptr, nullptr);
    EXPECT_EQ(widget.sizeHint(), QSize(0, 0));
    widget.updateImage(nullptr);
    EXPECT_EQ(widget.sizeHint(), QSize(0, 0));
    widget.resize(4, 4);
    EXPECT_EQ(At(widget, 1, 1), widget.palette().color(QPalette::Window).rgba());
}

} // namespace
