// The sketch-service post settings: where the box's sides start, what the type and the
// fit box enable, what the run keeps, and when a size is given and stored.
#include "app/canvas/canvas_host.h"
#include "app/canvas/dialog_post_pixiv_param.h"
#include "tests/app/canvas/canvas_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace canvas_test {
namespace {

// Every test here builds DialogPostPixivParam against a fresh ini file in a temporary folder,
// which the dialog reaches through the canvas host. Sizes travel from the settings into the two
// edits, and from the edits through getResize back into the settings. Type and fit travel another
// way, in the statics gType and gFit, which outlive a dialog, so set-up and tear-down both put
// them back to 0 and false. The host must be in place before a dialog is built, because the edits
// are filled from it on construction.
class PostPixivParam : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settings = std::make_unique<QSettings>(dir.filePath("Config.ini"), QSettings::IniFormat);
        host.settings = settings.get();
        SetCanvasHost(&host);
        DialogPostPixivParam::gType = 0;
        DialogPostPixivParam::gFit = false;
    }
    void TearDown() override
    {
        // The host is a member of the fixture, so the global pointer to it has to go before the
        // fixture does.
        SetCanvasHost(nullptr);
        DialogPostPixivParam::gType = 0;
        DialogPostPixivParam::gFit = false;
    }

    // Members are destroyed in reverse order: QSettings writes its pending values when it goes,
    // and the folder must still exist then.
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    NTestHost host;
};

TEST_F(PostPixivParam, SidesStartFromTheSettingsElse800)
{
    struct NCase {
        QVariant width, height;
        QString wantWidth, wantHeight;
    };
    // The sides fall back one by one: "wide" beside 300 gives 800 x 300. A fraction such as "12.5"
    // and an empty value count as no number.
    const NCase cases[] = {
        {QVariant(), QVariant(), "800", "800"},
        {640, 480, "640", "480"},
        {"wide", 300, "800", "300"},
        {"12.5", "", "800", "800"},
    };
    for (const NCase& c : cases) {
        settings->clear();
        // An invalid QVariant stands for a key that is absent, which is not the same as a key
        // holding an empty text.
        if (c.width.isValid()) settings->setValue("pixivSketchDialog/width", c.width);
        if (c.height.isValid()) settings->setValue("pixivSketchDialog/height", c.height);
        DialogPostPixivParam d(nullptr);
        EXPECT_EQ(d.WidthEdit()->text(), c.wantWidth) << c.width.toString().toStdString();
        EXPECT_EQ(d.HeightEdit()->text(), c.wantHeight) << c.height.toString().toStdString();
    }
    // Without a host's settings file the box is the default.
    SetCanvasHost(nullptr);
    DialogPostPixivParam bare(nullptr);
    EXPECT_EQ(bare.WidthEdit()->text(), "800");
}

TEST_F(PostPixivParam, TypeAndFitBoxDecideWhatIsEnabled)
{
    struct NCase {
        int type;
        bool fit;
        bool transparent, fitBox, sides;
    };
    // With type 1 the fit box is disabled even when it is checked, and the sides stay disabled
    // with it.
    const NCase cases[] = {
        {0, false, true, true, false},
        {0, true, true, true, true},
        {1, false, false, false, false},
        {1, true, false, false, false},
    };
    for (const NCase& c : cases) {
        DialogPostPixivParam d(nullptr);
        EXPECT_EQ(d.windowTitle(), "pixiv Sketch Post Settings");
        EXPECT_EQ(d.TypeBox()->itemText(0), "Post a Canvas Image");
        EXPECT_EQ(d.TypeBox()->itemText(1), "Post a Workspace Image");
        // The click has to come before the type changes: a disabled check box ignores click().
        if (c.fit) d.FitBox()->click();
        d.TypeBox()->setCurrentIndex(c.type);
        const std::string at = std::to_string(c.type) + (c.fit ? " fit" : "");
        EXPECT_EQ(d.TransparentBox()->isEnabled(), c.transparent) << at;
        EXPECT_EQ(d.FitBox()->isEnabled(), c.fitBox) << at;
        EXPECT_EQ(d.WidthEdit()->isEnabled(), c.sides) << at;
        EXPECT_EQ(d.HeightEdit()->isEnabled(), c.sides) << at;
        EXPECT_EQ(d.getType(), c.type);
        // Without this reset the next dialog would start from this case's type and fit.
        DialogPostPixivParam::gType = 0;
        DialogPostPixivParam::gFit = false;
    }
}

TEST_F(PostPixivParam, TheRunKeepsTypeAndFitButNotTransparency)
{
    {
        DialogPostPixivParam first(nullptr);
        EXPECT_EQ(first.getType(), 0);
        EXPECT_FALSE(first.FitBox()->isChecked());
        first.FitBox()->click();
        first.TransparentBox()->setChecked(true);
        EXPECT_TRUE(first.transBG());
        first.TypeBox()->setCurrentIndex(1);
    }
    DialogPostPixivParam second(nullptr);
    EXPECT_EQ(second.getType(), 1);
    EXPECT_TRUE(second.FitBox()->isChecked());
    EXPECT_FALSE(second.transBG());
    EXPECT_FALSE(second.TransparentBox()->isEnabled());
}

TEST_F(PostPixivParam, ResizeOnlyWithTheFitBoxAndWholeNumbers)
{
    settings->setValue("pixivSketchDialog/width", 500);
    settings->setValue("pixivSketchDialog/height", 400);
    struct NCase {
        bool fit;
        QString width, height;
        bool given;
    };
    // The accepted size comes last, because it overwrites the stored 500 x 400 that the refused
    // cases are checked against.
    const NCase cases[] = {
        {false, "640", "480", false}, {true, "abc", "480", false}, {true, "640", "", false},
        {true, "64.5", "480", false}, {true, "640", "480", true},
    };
    for (const NCase& c : cases) {
        DialogPostPixivParam::gFit = c.fit;
        DialogPostPixivParam d(nullptr);
        d.WidthEdit()->setText(c.width);
        d.HeightEdit()->setText(c.height);
        // No case gives -1, so finding it afterwards shows that a refusal left the output alone.
        int w = -1, h = -1;
        const std::string at = c.width.toStdString() + "x" + c.height.toStdString();
        ASSERT_EQ(d.getResize(&w, &h), c.given) << at;
        if (c.given) {
            EXPECT_EQ(w, 640);
            EXPECT_EQ(h, 480);
            EXPECT_EQ(settings->value("pixivSketchDialog/width").toInt(), 640);
            EXPECT_EQ(settings->value("pixivSketchDialog/height").toInt(), 480);
        } else {
            EXPECT_EQ(w, -1) << at;
            EXPECT_EQ(settings->value("pixivSketchDialog/width").toInt(), 500) << at;
            EXPECT_EQ(settings->value("pixivSketchDialog/height").toInt(), 400) << at;
        }
    }
}

TEST_F(PostPixivParam, TheSizeDoesNotDependOnTheType)
{
    // Type 1 disables the edits, yet getResize still reads them; 800 is the default, since the
    // settings are empty.
    DialogPostPixivParam::gFit = true;
    DialogPostPixivParam::gType = 1;
    DialogPostPixivParam d(nullptr);
    int w = 0, h = 0;
    EXPECT_TRUE(d.getResize(&w, &h));
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 800);
}

} // namespace
} // namespace canvas_test
