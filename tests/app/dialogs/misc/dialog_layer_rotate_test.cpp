// The rotate-by-angle dialog: the preview unturned is the layer pixel for pixel over
// the checkerboard, typing and dragging keep the angle and the edit in step (turns
// add up), and the Layer menu's command turns the layer the way the preview showed.
#include "tests/app/mainwindow/command_fixture.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/layer/layer.h"
#include "app/canvas/canvas_prompt.h"
#include "app/dialogs/misc/dialog_layer_rotate.h"
#include "app/mainwindow/install_layer_dialogs_misc.h"
#include "app/mainwindow/mainwindow.h"
#include "tests/app/dialogs/hostile_numbers.h"
#include "zelk/blend/image_pixel_blend.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <cmath>

using namespace cmdfix;

namespace {

constexpr uint32_t kLight = 0xFFF0F0F0u, kDark = 0xFFE0E0E0u;

// 8-pixel squares, light at the top left.
uint32_t Checker(int x, int y) { return ((x / 8) + (y / 8)) % 2 == 0 ? kLight : kDark; }

zelk::CImage32 Picture(int w, int h)
{
    zelk::CImage32 img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t a = (x + y) % 4 == 0 ? 0x80u : 0xFFu;
            img.PixelSet(x, y,
                         zelk::MakeBpp32(a << 24 | uint32_t(x * 9) << 16 | uint32_t(y * 5) << 8 | 0x30u));
        }
    return img;
}

// A drag about the widget's centre through the given angles (degrees, clockwise on
// screen from the right), 40 pixels out.
void Drag(WidgetLayerRotate& w, const std::vector<double>& degrees)
{
    const QPointF centre(w.View().Width() / 2, w.View().Height() / 2);
    auto at = [&](double d) {
        const double r = zelk::Rad(d);
        return centre + QPointF(40 * std::cos(r), 40 * std::sin(r));
    };
    auto send = [&](QEvent::Type type, QPointF p) {
        QMouseEvent e(type, p, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &e);
    };
    send(QEvent::MouseButtonPress, at(degrees.front()));
    for (double d : degrees) send(QEvent::MouseMove, at(d));
    send(QEvent::MouseButtonRelease, at(degrees.back()));
}

TEST(LayerRotateDialog, UnturnedPreviewIsTheLayerPixelForPixelOverTheCheckerboard)
{
    for (auto [w, h] : {std::pair{37, 24}, std::pair{24, 37}}) {
        const zelk::CImage32 picture = Picture(w, h);
        DialogLayerRotate dialog(&picture, true);
        const zelk::CImageView& view = dialog.m_preview->View();
        ASSERT_EQ(view.Width(), w + 20);
        ASSERT_EQ(view.Height(), h + 20);
        EXPECT_EQ(dialog.m_preview->sizeHint(), QSize(w + 20, h + 20));
        for (int y = 0; y < view.Height(); ++y)
            for (int x = 0; x < view.Width(); ++x) {
                zelk::TBpp32 want = zelk::MakeBpp32(Checker(x, y));
                if (x >= 10 && y >= 10 && x < w + 10 && y < h + 10)
                    zelk::PixelStoreDA(&want, *picture.PixelAddress(x - 10, y - 10), 255);
                ASSERT_EQ(view.PixelAddress(x, y)->argb, want.argb) << x << "," << y;
            }
    }
}

TEST(LayerRotateDialog, PreviewOfALayerWithoutPictureIsTheCheckerboard)
{
    DialogLayerRotate dialog(nullptr, true);
    const zelk::CImageView& view = dialog.m_preview->View();
    ASSERT_EQ(view.Width(), 20);
    ASSERT_EQ(view.Height(), 20);
    dialog.m_edit->setText("30");
    dialog.onRotate();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(view.PixelAddress(x, y)->argb, Checker(x, y));
}

TEST(LayerRotateDialog, TypedAngles)
{
    const zelk::CImage32 image = Picture(30, 30);
    DialogLayerRotate dialog(&image, true);
    // A field that holds no angle keeps the preview and leaves OK off: OK never turns
    // by a number the field no longer shows.
    struct NTyped {
        const char* text;
        double angle;
        bool ok;
    } const cases[] = {{"45", 45, true},   {"-12.5", -12.5, true}, {"abc", -12.5, false}, {"", -12.5, false},
                       {"720", 720, true}, {" 3 ", 3, true},       {"45x", 3, false}};
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    for (const NTyped& c : cases) {
        SCOPED_TRACE(c.text);
        dialog.m_edit->setText(c.text);
        dialog.onRotate();
        EXPECT_DOUBLE_EQ(dialog.Deg(), c.angle);
        EXPECT_EQ(ok->isEnabled(), c.ok);
    }
    // A drag writes its angle into the field, which then holds one again.
    emit dialog.m_preview->released(30.0);
    EXPECT_EQ(dialog.m_edit->text(), "30");
    EXPECT_TRUE(ok->isEnabled());
    // Typing goes through textEdited.
    dialog.m_edit->clear();
    QTest::keyClicks(dialog.m_edit, "90");
    EXPECT_DOUBLE_EQ(dialog.Deg(), 90);
}

// An angle typed with the desktop's decimal comma is that angle: the comma once left the
// field holding no angle, and OK stayed off, in every user locale.
TEST(LayerRotateDialog, AnAngleTypedWithEitherDecimalMarkIsThatAngle)
{
    const zelk::CImage32 image = Picture(30, 30);
    const hostile_numbers::TDecimalTyping cases[] = {
        {"12,5", "12,5", 12.5}, {"12.5", "12.5", 12.5}, {"-0,25", "-0,25", -0.25}, {"90", "90", 90}};
    hostile_numbers::InEachDecimalMarkLocale(cases, [&](const hostile_numbers::TDecimalTyping& c) {
        DialogLayerRotate dialog(&image, true);
        QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        hostile_numbers::TypeInto(dialog.m_edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(dialog.m_edit->text(), QString::fromLatin1(c.shown));
        EXPECT_DOUBLE_EQ(dialog.Deg(), c.read);
        EXPECT_TRUE(ok->isEnabled());
    });
}

TEST(LayerRotateDialog, DraggedTurnsAddUpAndTheEditShowsTheRoundedAngle)
{
    struct NDragCase {
        const char* name;
        std::vector<double> path;
        double angle;
    } const cases[] = {
        {"quarter clockwise", {0, 30, 60, 90}, 90},
        {"quarter anticlockwise", {0, -45, -90}, -90},
        {"one and a half turns", {0, 90, 180, 270, 360, 450, 540}, 540},
        {"across the seam", {170, 190}, 20},
    };
    for (const NDragCase& c : cases) {
        SCOPED_TRACE(c.name);
        const zelk::CImage32 image = Picture(60, 40);
        DialogLayerRotate dialog(&image, true);
        Drag(*dialog.m_preview, c.path);
        EXPECT_NEAR(dialog.Deg(), c.angle, 1.5);
        EXPECT_EQ(dialog.m_edit->text(), QString::number(std::lround(dialog.Deg())));
    }
    struct NRoundCase {
        double angle;
        const char* shown;
    } const rounds[] = {{12.5, "13"}, {-12.5, "-13"}, {12.4, "12"}, {540, "540"}};
    for (const NRoundCase& r : rounds) {
        const zelk::CImage32 image = Picture(20, 20);
        DialogLayerRotate dialog(&image, true);
        dialog.m_preview->SetAngle(r.angle);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(dialog.m_preview, &release);
        EXPECT_EQ(dialog.m_edit->text(), QString(r.shown));
        EXPECT_DOUBLE_EQ(dialog.Deg(), r.angle);
    }
}

class LayerRotateCommand : public CommandFixture {
protected:
    // The dialogs under test, whatever stand-ins earlier tests left.
    void SetUp() override
    {
        CommandFixture::SetUp();
        InstallLayerDialogsMisc();
    }
    // Runs the command with the dialog answered by answer (accepted when true).
    void Rotate(const std::function<bool(DialogLayerRotate&)>& answer)
    {
        SetCanvasPromptHook([&](const NCanvasPrompt& p) {
            auto* d = qobject_cast<DialogLayerRotate*>(p.dialog);
            if (!d) return int(QDialog::Rejected);
            return answer(*d) ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        W()->onLayerRotateDegree();
        SetCanvasPromptHook(nullptr);
    }
};

// A block left of the canvas centre on an empty 32-bit layer: 90 degrees typed turn it
// above the centre, as the preview shows the picture's left edge going to the top.
TEST_F(LayerRotateCommand, TheLayerTurnsTheWayThePreviewShowed)
{
    ASSERT_TRUE(Run([](zelk::CVazavEditContext& e) {
        zelk::CVazavEngine& d = *e.Core();
        d.SetActive(kLayer1);
        auto& img = d.LayerAt(kLayer1)->Img32();
        for (int y = 44; y < 56; ++y)
            for (int x = 30; x < 42; ++x) {
                const int ts = zelk::IMAGE_TILE_SIZE;
                if (auto* tile = img.TileAlloc(x / ts, y / ts))
                    tile->PixelSetNC(x % ts, y % ts, zelk::MakeBpp32(0xFFFF0000u));
            }
    }));
    const NDocSnapshot before = Snap();
    const int steps = UndoSteps();
    bool shownTurned = false;
    Rotate([&](DialogLayerRotate& d) {
        EXPECT_TRUE(d.m_preview->isVisibleTo(&d));
        d.m_edit->setText("90");
        d.onRotate();
        // The preview's left half is red at the middle row before the turn; after it
        // the top half is, on the middle column.
        const zelk::CImageView& v = d.m_preview->View();
        const int cx = v.Width() / 2, cy = v.Height() / 2;
        const int block = (75 - 36) * (v.Width() - 20) / kWidth;
        shownTurned = (v.PixelAddress(cx, cy - block)->argb & 0xFFFFFF) == 0xFF0000 &&
                      (v.PixelAddress(cx - block, cy)->argb & 0xFFFFFF) != 0xFF0000;
        return true;
    });
    EXPECT_TRUE(shownTurned);
    EXPECT_EQ(UndoSteps(), steps + 1);
    const zelk::CVazavLayer& l = *Engine().LayerAt(kLayer1);
    EXPECT_EQ(l.Img32().PixelGetAverage(75, 50 - 39, 0).argb & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(l.Img32().PixelGetAverage(36, 50, 0).argb, 0u);
    Undo();
    EXPECT_TRUE(SameDocument(before, Snap()));
}

TEST_F(LayerRotateCommand, ATextLayerHidesThePreviewAndZeroOrCancelChangesNothing)
{
    ASSERT_TRUE(Run([](zelk::CVazavEditContext& e) { e.Core()->SetActive(kText); }));
    const NDocSnapshot before = Snap();
    bool hidden = false;
    Rotate([&](DialogLayerRotate& d) {
        hidden = !d.m_preview->isVisibleTo(&d);
        d.m_edit->setText("0");
        d.onRotate();
        return true;
    });
    EXPECT_TRUE(hidden);
    Rotate([&](DialogLayerRotate& d) {
        d.m_edit->setText("30");
        d.onRotate();
        return false;
    });
    EXPECT_TRUE(SameDocument(before, Snap()));
    EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(LayerRotateCommand, PreviewSizeFollowsTheLayersKind)
{
    // 150 x 100 fitted into 260 x 260; a 1-bit layer has no picture.
    struct NKindCase {
        int index;
        QSize view;
    } const cases[] = {{kColour, QSize(280, 193)}, {kGrey, QSize(280, 193)}, {kTone, QSize(20, 20)}};
    for (const NKindCase& c : cases) {
        SCOPED_TRACE(c.index);
        ASSERT_TRUE(Run([&](zelk::CVazavEditContext& e) { e.Core()->SetActive(c.index); }));
        QSize shown;
        Rotate([&](DialogLayerRotate& d) {
            shown = QSize(d.m_preview->View().Width(), d.m_preview->View().Height());
            return false;
        });
        EXPECT_EQ(shown, c.view);
    }
}

} // namespace
