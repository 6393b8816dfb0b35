// The colour management settings dialog on the profiles Debian's icc-profiles-free and
// libgs-common install: every profile listed under its kind by the name Python's PIL
// reads from it; through the View command on a real canvas window, each control changes
// the document and the canvas at once, OK keeps the changes and Cancel puts every one
// back; a profile file beyond the size limit is refused before it is read.
#include "_vazav/document/brush_control.h"
#include "_vazav/document/color_profiles.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_cms.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/view/vazav_view.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/document/dialog_cms.h"
#include "app/dialogs/document/widget_select_color_profile.h"
#include "app/mainwindow/install_colour_selection_dialogs.h"
#include "app/mainwindow/mainwindow.h"
#include "app/shell/desktop_opener.h"
#include "app/shell/heron_qt.h"
#include "tests/app/dialogs/dialog_user.h"
#include "tests/app/dialogs/document/pil_profiles.h"
#include "tests/app/mainwindow/command_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

using namespace cmdfix;

const QString kAdobe = "Compatible with Adobe RGB (1998)";
const QString kSRGB = "sRGB";
const QString kSwop = "Artifex CMYK SWOP Profile";

zelk::CColorProfiles SystemProfiles()
{
    zelk::CColorProfiles profiles;
    for (const QString& f : pil_profiles::Folders()) profiles.AddProfileFolder(f.toStdWString());
    return profiles;
}

int IndexOf(const QComboBox* box, const QString& name)
{
    const int i = box->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    EXPECT_GE(i, 2) << name.toStdString();
    return i;
}

// The user clicks a box on its mark (the box is as wide as the dialog, its text is not)
// or picks an entry of a list; lists report every activation.
void Click(QAbstractButton* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

void Pick(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// The record's settings and profile names, as text.
std::string Describe(const zelk::CVazavEngineCMS& c)
{
    return "enabled " + std::to_string(c.Enabled()) + " proof " + std::to_string(c.CMYKSoftProof()) +
           " intent " + std::to_string(int(c.Intent())) + " black " + std::to_string(c.BlackPoint()) +
           " monitor " + std::to_string(c.UseMonitorProfile()) + " rgb " + c.ProfileNameRGB() + " cmyk " +
           c.ProfileNameCMYK();
}

} // namespace

TEST(ColourManagementDialog, ListsEveryProfileUnderItsKindByTheNamePilReads)
{
    const QJsonArray pil = pil_profiles::Profiles();
    ASSERT_GT(pil.size(), 10)
        << "python3-pil could not judge the profiles of icc-profiles-free and libgs-common";
    const zelk::CColorProfiles profiles = SystemProfiles();
    DialogCMS dialog(nullptr, &profiles);
    const QStringList rgb = pil_profiles::Names(pil, "RGB"), cmyk = pil_profiles::Names(pil, "CMYK");
    ASSERT_GE(cmyk.size(), 2);
    ASSERT_EQ(dialog.m_comboRGB->count(), rgb.size() + 2);
    ASSERT_EQ(dialog.m_comboCMYK->count(), cmyk.size() + 2);
    EXPECT_EQ(dialog.m_comboRGB->itemText(0), "[ Select RGB Profile ]");
    EXPECT_EQ(dialog.m_comboRGB->itemText(1), "-----");
    EXPECT_EQ(dialog.m_comboCMYK->itemText(0), "[ Select CMYK Profile ]");
    // In full, however long.
    for (int i = 0; i < rgb.size(); ++i) EXPECT_EQ(dialog.m_comboRGB->itemText(i + 2), rgb[i]);
    for (int i = 0; i < cmyk.size(); ++i) EXPECT_EQ(dialog.m_comboCMYK->itemText(i + 2), cmyk[i]);

    // A chosen profile's label shows the name too.
    zelk::CVazavEngineCMS cms;
    dialog.SetChange([&](const std::function<void(zelk::CVazavEngineCMS&)>& change) {
        change(cms);
        return true;
    });
    for (int i = 0; i < rgb.size(); ++i) {
        Pick(dialog.m_comboRGB, i + 2);
        EXPECT_EQ(dialog.m_labelRGB->text(), rgb[i]);
        EXPECT_EQ(QString::fromStdString(cms.ProfileNameRGB()), rgb[i]);
    }
}

TEST(ColourManagementDialog, ControlsAndTextsAsBuilt)
{
    const zelk::CColorProfiles profiles = SystemProfiles();
    DialogCMS dialog(nullptr, &profiles);
    EXPECT_EQ(dialog.windowTitle(), "Color Management Settings");
    EXPECT_EQ(dialog.m_enabled->text(), "Enable");
    EXPECT_EQ(dialog.m_proof->text(), "CMYK Soft Proof");
    EXPECT_EQ(dialog.m_groupDisp->title(), "Display Profile");
    EXPECT_EQ(dialog.m_monitor->text(), "Use Monitor Profile");
    ASSERT_EQ(dialog.m_intent->count(), 4);
    EXPECT_EQ(dialog.m_intent->itemText(2), "Relative Colormetric");
    EXPECT_EQ(dialog.m_blackPoint->text(), "Black Point Compensation");
    EXPECT_EQ(dialog.m_labelRGB->text(), "-----");
    EXPECT_LE(dialog.m_comboRGB->maximumWidth(), 370);
    EXPECT_EQ(dialog.m_comboRGB->maxVisibleItems(), 30);
    EXPECT_EQ(dialog.m_iccFolder->focusPolicy(), Qt::NoFocus);
}

// Without an RGB profile the switch cannot be used; a profile makes it usable, a CMYK
// profile makes the soft proof usable once colour management is on, and "-----" takes
// it away again; the same entry chosen twice is read again.
TEST(ColourManagementDialog, TheSwitchesAreUsableOnlyWithTheProfilesTheyNeed)
{
    const zelk::CColorProfiles profiles = SystemProfiles();
    DialogCMS dialog(nullptr, &profiles);
    zelk::CVazavEngineCMS cms;
    int changes = 0;
    dialog.SetChange([&](const std::function<void(zelk::CVazavEngineCMS&)>& change) {
        change(cms);
        ++changes;
        return true;
    });
    dialog.SetControl(&cms);
    EXPECT_FALSE(dialog.m_enabled->isEnabled());
    Pick(dialog.m_comboRGB, 0);
    EXPECT_EQ(changes, 0) << "the heading changes nothing";
    Pick(dialog.m_comboRGB, IndexOf(dialog.m_comboRGB, kSRGB));
    EXPECT_TRUE(dialog.m_enabled->isEnabled());
    Pick(dialog.m_comboRGB, IndexOf(dialog.m_comboRGB, kSRGB));
    EXPECT_EQ(changes, 2);
    Click(dialog.m_enabled);
    EXPECT_TRUE(cms.Enabled());
    EXPECT_FALSE(dialog.m_proof->isEnabled());
    Pick(dialog.m_comboCMYK, IndexOf(dialog.m_comboCMYK, kSwop));
    EXPECT_EQ(dialog.m_labelCMYK->text(), kSwop);
    EXPECT_TRUE(dialog.m_proof->isEnabled());
    Click(dialog.m_proof);
    EXPECT_TRUE(cms.CMYKSoftProof());
    Pick(dialog.m_comboCMYK, 1);
    EXPECT_FALSE(cms.HasProfileCMYK());
    EXPECT_EQ(dialog.m_labelCMYK->text(), "-----");
    EXPECT_FALSE(dialog.m_proof->isEnabled());
    dialog.m_intent->setCurrentIndex(3);
    emit dialog.m_intent->activated(3);
    EXPECT_EQ(cms.Intent(), zelk::CVazavEngineCMS::IntentAbsolute);
    Click(dialog.m_blackPoint);
    EXPECT_FALSE(cms.BlackPoint());
}

// The display label follows the monitor switch: the monitor's profile while it is in
// use, the built-in sRGB profile otherwise.
TEST(ColourManagementDialog, TheMonitorSwitchChangesTheDisplayProfile)
{
    const zelk::CColorProfiles profiles = SystemProfiles();
    DialogCMS dialog(nullptr, &profiles);
    zelk::CVazavEngineCMS cms;
    QFile adobe("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc");
    ASSERT_TRUE(adobe.open(QIODevice::ReadOnly));
    const QByteArray bytes = adobe.readAll();
    ASSERT_TRUE(cms.OpenProfileDisp(bytes.constData(), (unsigned long)bytes.size()));
    cms.SetUseMonitorProfile(true);
    dialog.SetChange([&](const std::function<void(zelk::CVazavEngineCMS&)>& change) {
        change(cms);
        return true;
    });
    dialog.SetControl(&cms);
    EXPECT_TRUE(dialog.m_monitor->isEnabled());
    EXPECT_EQ(dialog.m_labelDisp->text(), kAdobe);
    Click(dialog.m_monitor);
    EXPECT_FALSE(cms.UseMonitorProfile());
    EXPECT_NE(dialog.m_labelDisp->text(), kAdobe);
    EXPECT_EQ(dialog.m_labelDisp->text(), QString::fromStdString(cms.ProfileNameDisp()));
    Click(dialog.m_monitor);
    EXPECT_EQ(dialog.m_labelDisp->text(), kAdobe);
}

// A profile file larger than the limit is refused, with a line saying so, before a
// byte is read; the document keeps the profile it had.
TEST(ColourManagementDialog, AProfileFileBeyondTheLimitIsRefused)
{
    QFile src("/usr/share/color/icc/sRGB.icc");
    ASSERT_TRUE(src.open(QIODevice::ReadOnly));
    const QByteArray bytes = src.readAll();
    QTemporaryDir dir;
    zelk::CColorProfiles listed = SystemProfiles();
    // The list was made when the file was small: it grew since.
    QFile small(dir.filePath("grows.icc"));
    ASSERT_TRUE(small.open(QIODevice::WriteOnly));
    small.write(bytes);
    small.close();
    listed.AddProfile(small.fileName().toStdWString());
    ASSERT_TRUE(small.resize(qint64(WidgetSelectColorProfile::kProfileMaxBytes) + 1));

    DialogCMS dialog(nullptr, &listed);
    zelk::CVazavEngineCMS cms;
    ASSERT_TRUE(cms.OpenProfileRGB(bytes.constData(), (unsigned long)bytes.size()));
    dialog.SetChange([&](const std::function<void(zelk::CVazavEngineCMS&)>& change) {
        change(cms);
        return true;
    });
    QSignalSpy refused(&dialog, &DialogCMS::refused);
    Pick(dialog.m_comboRGB, dialog.m_comboRGB->count() - 1);
    ASSERT_EQ(refused.count(), 1);
    EXPECT_TRUE(refused[0][0].toString().contains("grows.icc"));
    EXPECT_EQ(cms.ProfileNameRGB(), "sRGB");
}

namespace {
QUrl g_opened;
bool RecordUrl(const QUrl& url)
{
    g_opened = url;
    return true;
}
} // namespace

// The folder button opens the program's own profile folder in the file browser and
// changes nothing.
TEST(ColourManagementDialog, TheFolderButtonOpensTheProgramsProfileFolder)
{
    const zelk::CColorProfiles profiles = SystemProfiles();
    DialogCMS dialog(nullptr, &profiles);
    int changes = 0;
    dialog.SetChange([&](const std::function<void(zelk::CVazavEngineCMS&)>&) { return ++changes, true; });
    const QString before = zelk::HQ()->m_colorProfilePath;
    zelk::HQ()->m_colorProfilePath = "/tmp/mistheron-profiles";
    const zelk::TUrlOpener previous = zelk::SetUrlOpener(&RecordUrl);
    dialog.m_iccFolder->click();
    zelk::SetUrlOpener(previous);
    zelk::HQ()->m_colorProfilePath = before;
    EXPECT_EQ(g_opened, QUrl::fromLocalFile("/tmp/mistheron-profiles"));
    EXPECT_EQ(changes, 0);
}

// ---- through the View command ----

namespace {

class ColourManagementCommand : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        // Other tests of the run put stand-ins in their place.
        InstallColourSelectionDialogs();
        m_saved = zelk::HM()->Control()->Profiles();
        zelk::HM()->Control()->Profiles() = SystemProfiles();
        m_monitor = zelk::HQ()->m_useMonitorProfile;
    }
    void TearDown() override
    {
        SetCanvasPromptHook(nullptr);
        zelk::HM()->Control()->Profiles() = m_saved;
        zelk::HQ()->m_useMonitorProfile = m_monitor;
        CommandFixture::TearDown();
    }
    // The command's dialog, shown and answered by user, then OK or Cancel.
    void RunDialog(const std::function<void(DialogCMS&)>& user, bool ok)
    {
        NDialogUser<DialogCMS> hands(user, ok);
        W()->onViewCMSSettings();
        EXPECT_EQ(hands.asked, 1);
    }
    // A block of the canvas window as drawn now, away from the selection's marching
    // outline, which moves on a timer of its own.
    QImage Drawn() const
    {
        QCoreApplication::processEvents();
        const QImage all = m_canvas->grab().toImage();
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        C().View()->ImageToClient(100.0, 66.0, x0, y0);
        C().View()->ImageToClient(145.0, 95.0, x1, y1);
        return all.copy(QRectF(QPointF(x0, y0), QPointF(x1, y1)).toRect());
    }
    const zelk::CVazavEngineCMS& Cms() const { return *Engine().CMS(); }

    zelk::CColorProfiles m_saved;
    bool m_monitor = false;
};

} // namespace

// Each change shows on the canvas while the dialog is open; Cancel puts the settings,
// the profiles and the picture back; the document gets no undo step either way.
TEST_F(ColourManagementCommand, ChangesShowAtOnceAndCancelPutsEverythingBack)
{
    const std::string before = Describe(Cms());
    const QImage plain = Drawn();
    ASSERT_GT(plain.width() * plain.height(), 50);
    bool differed = false;
    RunDialog(
        [&](DialogCMS& d) {
            EXPECT_FALSE(d.m_enabled->isEnabled());
            Pick(d.m_comboRGB, IndexOf(d.m_comboRGB, "Lstar-RGB.icc"));
            ASSERT_TRUE(d.m_enabled->isEnabled());
            Click(d.m_enabled);
            EXPECT_TRUE(Cms().Enabled());
            EXPECT_EQ(Cms().ProfileNameRGB(), "Lstar-RGB.icc");
            differed = Drawn() != plain;
            Pick(d.m_comboCMYK, IndexOf(d.m_comboCMYK, kSwop));
            Click(d.m_proof);
            EXPECT_TRUE(Cms().CMYKSoftProof());
            Click(d.m_blackPoint);
        },
        false);
    EXPECT_TRUE(differed) << "the canvas did not show the change while the dialog was open";
    EXPECT_EQ(Describe(Cms()), before);
    EXPECT_TRUE(Drawn() == plain);
    EXPECT_EQ(UndoSteps(), 0);
}

// OK keeps what the dialog changed, and the use-monitor choice becomes the program's.
TEST_F(ColourManagementCommand, OkKeepsTheChangesAndTheMonitorChoice)
{
    const bool monitor = zelk::HQ()->m_useMonitorProfile;
    RunDialog(
        [&](DialogCMS& d) {
            Pick(d.m_comboRGB, IndexOf(d.m_comboRGB, kAdobe));
            ASSERT_TRUE(d.m_enabled->isEnabled()) << Describe(Cms());
            Click(d.m_enabled);
            d.m_intent->setCurrentIndex(1);
            emit d.m_intent->activated(1);
            d.m_monitor->setChecked(!monitor);
        },
        true);
    EXPECT_TRUE(Cms().Enabled());
    EXPECT_EQ(QString::fromStdString(Cms().ProfileNameRGB()), kAdobe);
    EXPECT_EQ(Cms().Intent(), zelk::CVazavEngineCMS::IntentSaturation);
    EXPECT_EQ(zelk::HQ()->m_useMonitorProfile, !monitor);
    EXPECT_EQ(UndoSteps(), 0);
}

// While a stroke is drawn the command is refused before the dialog opens.
TEST_F(ColourManagementCommand, IsRefusedWhileAStrokeIsDrawn)
{
    const std::string before = Describe(Cms());
    ExpectRefusedWhileStroking([this] { W()->onViewCMSSettings(); });
    EXPECT_EQ(Describe(Cms()), before);
}
