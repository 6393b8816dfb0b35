// The colour-profile panel of the new-canvas dialog on the profiles that Debian's
// icc-profiles-free and libgs-common install: each listed under its kind with the name
// Python's PIL reads from the file, long names cut, a profile of the wrong kind shown as
// none, and the chosen profiles loaded into a document's colour management.
#include "_vazav/document/color_profiles.h"
#include "_vazav/document/engine_cms.h"
#include "app/dialogs/document/widget_select_color_profile.h"
#include "tests/app/dialogs/document/pil_profiles.h"

#include <QComboBox>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Loads the installed profile folders into one CColorProfiles and checks the panel built on it
// against the names PIL reads from the same files. A choice in a combo box sets a path, the path
// decides the label and its tool tip, and ApplyProfile hands the path's profile to a document's
// colour management. Each test builds its own panel, which gets a pointer to the fixture's
// profiles; the fixture outlives it.
struct ProfilePanel : ::testing::Test {
    zelk::CColorProfiles profiles;
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so a machine without the
        // package reports this one message.
        ASSERT_TRUE(QFile::exists("/usr/share/color/icc/sRGB.icc")) << "icc-profiles-free is missing";
        for (const QString& f : pil_profiles::Folders()) profiles.AddProfileFolder(f.toStdWString());
    }
};

} // namespace

TEST_F(ProfilePanel, ListsEveryProfileUnderItsKindWithItsOwnName)
{
    const QJsonArray pil = pil_profiles::Profiles();
    // With an empty list the loops below would check nothing and pass.
    ASSERT_GT(pil.size(), 10);
    WidgetSelectColorProfile panel(nullptr, &profiles);
    const QStringList rgb = pil_profiles::Names(pil, "RGB"), cmyk = pil_profiles::Names(pil, "CMYK");
    ASSERT_GE(cmyk.size(), 2);
    // Two rows come before the profiles, the heading and "-----", so profile i sits at row i + 2.
    ASSERT_EQ(panel.ComboRGB()->count(), rgb.size() + 2);
    ASSERT_EQ(panel.ComboCMYK()->count(), cmyk.size() + 2);
    EXPECT_EQ(panel.ComboRGB()->itemText(0), "[ Select RGB Profile ]");
    EXPECT_EQ(panel.ComboCMYK()->itemText(1), "-----");
    for (int i = 0; i < rgb.size(); ++i) {
        EXPECT_EQ(panel.ComboRGB()->itemData(i + 2).toString(), rgb[i]);
        const QString shown = panel.ComboRGB()->itemText(i + 2);
        // The row shows the cut name while its item data keeps the full one, so two long names
        // with the same beginning can still be told apart.
        EXPECT_EQ(shown, rgb[i].size() >= 30 ? rgb[i].left(30) + "..." : rgb[i]);
    }
    for (int i = 0; i < cmyk.size(); ++i) EXPECT_EQ(panel.ComboCMYK()->itemData(i + 2).toString(), cmyk[i]);
    EXPECT_TRUE(panel.isChooseable());
}

// The function is static and needs no profiles, so this test does without the fixture.
TEST(ProfilePanelNames, CutAtThirtyCharacters)
{
    const QString n29(29, 'a'), n30(30, 'b'), n40(40, 'c');
    EXPECT_EQ(WidgetSelectColorProfile::abbreviateName(n29), n29);
    // The cut starts at 30 characters, not above: a name of exactly 30 loses nothing and still
    // gets the dots, 33 characters in all.
    EXPECT_EQ(WidgetSelectColorProfile::abbreviateName(n30), n30 + "...");
    EXPECT_EQ(WidgetSelectColorProfile::abbreviateName(n40), n40.left(30) + "...");
}

TEST_F(ProfilePanel, LabelsShowOnlyProfilesOfTheirKind)
{
    WidgetSelectColorProfile panel(nullptr, &profiles);
    const QString cmyk = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
    const QString rgb = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";
    struct {
        // The cases are a fitting pair, the same pair swapped, a path to no file, and a grey
        // profile beside a file that is no ICC profile. The first name has 32 characters, so the
        // label is cut while the tool tip shows it whole.
        QString rgbPath, cmykPath, rgbLabel, rgbTip, cmykLabel;
    } cases[] = {
        {rgb, cmyk, "Compatible with Adobe RGB (199...", "Compatible with Adobe RGB (1998)",
         "Artifex CMYK SWOP Profile"},
        {cmyk, rgb, "-----", "-----", "-----"},
        {"/nonexistent.icc", "", "-----", "-----", "-----"},
        {"/usr/share/color/icc/Gray.icc", "/usr/share/color/icc/FOGRA39L.ti3", "-----", "-----", "-----"},
    };
    for (const auto& c : cases) {
        panel.profilePathRGB = c.rgbPath;
        panel.profilePathCMYK = c.cmykPath;
        // Assigning the paths does not touch the labels; this call reads the files and sets both.
        panel.updateProfileLabel();
        EXPECT_EQ(panel.LabelRGB()->text(), c.rgbLabel) << c.rgbPath.toStdString();
        EXPECT_EQ(panel.LabelRGB()->toolTip(), c.rgbTip) << c.rgbPath.toStdString();
        EXPECT_EQ(panel.LabelCMYK()->text(), c.cmykLabel) << c.cmykPath.toStdString();
    }
}

TEST_F(ProfilePanel, ChoicesSetThePathsAndTheDocumentTakesThem)
{
    WidgetSelectColorProfile panel(nullptr, &profiles);
    QSignalSpy rgbChanged(&panel, &WidgetSelectColorProfile::selectionChangedRGB);
    // The heading changes nothing but still tells.
    emit panel.ComboRGB()->activated(0);
    EXPECT_EQ(rgbChanged.count(), 1);
    EXPECT_TRUE(panel.profilePathRGB.isEmpty());

    // Takes the full name, not the shortened one, and emits the signal as a user's choice does,
    // hence the count of 2.
    panel.setRGBCurrentIndex("sRGB");
    EXPECT_EQ(panel.profilePathRGB, "/usr/share/color/icc/sRGB.icc");
    EXPECT_EQ(rgbChanged.count(), 2);
    panel.setCMYKCurrentIndex("Artifex CMYK SWOP Profile");
    EXPECT_EQ(panel.profilePathCMYK, "/usr/share/color/icc/ghostscript/default_cmyk.icc");
    // An unknown name leaves the path chosen before.
    panel.setRGBCurrentIndex("no such profile");
    EXPECT_EQ(panel.profilePathRGB, "/usr/share/color/icc/sRGB.icc");

    zelk::CVazavEngineCMS cms;
    panel.ApplyProfile(&cms);
    EXPECT_EQ(cms.ProfileNameRGB(), "sRGB");
    EXPECT_EQ(cms.ProfileNameCMYK(), "Artifex CMYK SWOP Profile");

    // "-----" empties the path; the document keeps what it had.
    panel.onComboProfileRGB(1);
    EXPECT_TRUE(panel.profilePathRGB.isEmpty());
    EXPECT_EQ(panel.LabelRGB()->text(), "-----");
    panel.ApplyProfile(&cms);
    EXPECT_EQ(cms.ProfileNameRGB(), "sRGB");
}

TEST_F(ProfilePanel, ProfileFilesBeyondTheLimitAreNotRead)
{
    QFile src("/usr/share/color/icc/sRGB.icc");
    ASSERT_TRUE(src.open(QIODevice::ReadOnly));
    const QByteArray bytes = src.readAll();
    QTemporaryDir dir;
    // Writes a real profile followed by zero bytes up to the wanted size, which must not be below
    // the profile's own. The file is closed when f goes out of scope, so it is complete before the
    // panel reads it.
    const auto padded = [&](const char* name, qint64 size) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.write(QByteArray(int(size - bytes.size()), '\0'));
        return f.fileName();
    };
    WidgetSelectColorProfile panel(nullptr, &profiles);
    // The padded file of 1 MiB is still read, which shows that the large one is refused for its
    // size and not for the zeros at its end.
    panel.profilePathRGB = padded("small.icc", 1 << 20);
    panel.updateProfileLabel();
    EXPECT_EQ(panel.LabelRGB()->text(), "sRGB");
    // One byte above the limit, the smallest size that must be refused.
    panel.profilePathRGB = padded("large.icc", qint64(WidgetSelectColorProfile::kProfileMaxBytes) + 1);
    panel.updateProfileLabel();
    EXPECT_EQ(panel.LabelRGB()->text(), "-----");
    zelk::CVazavEngineCMS cms;
    // The limit holds for loading into a document too, not just for the label.
    panel.ApplyProfile(&cms);
    EXPECT_EQ(cms.ProfileNameRGB(), "");
}
