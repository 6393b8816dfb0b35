/*
 * Each settings control has a handler that wraps the user's action in a function on the colour
 * record and passes it to Change, which hands it to the callback given to SetChange. SetControl
 * works the other way and copies the record's state into the widgets; the profile choice calls it
 * again from inside its own change, because a new profile can alter several controls. The caller
 * has to set the callback and call SetControl before showing the dialog, since the constructor
 * reads no record. The profile lists come from a CColorProfiles object that the dialog points to
 * but does not own.
 */
#include "app/dialogs/document/dialog_cms.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/document/color_profiles.h"
#include "_vazav/document/engine_cms.h"
#include "_vazav/heron/heron_manager.h"
#include "app/dialogs/document/dialog_frame.h"
#include "app/dialogs/document/widget_select_color_profile.h"
#include "app/i18n/trans_mh.h"
#include "app/shell/desktop_opener.h"
#include "app/shell/heron_qt.h"
#include "zelk/core/file.h"
#include "zelk/core/vazav.h"
#include "zelk/core/wait_cursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

bool DialogCMS::gPosInit = false;
int DialogCMS::gPosX = 0;
int DialogCMS::gPosY = 0;

namespace {

QLabel* NameLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    QFont font = label->font();
    font.setWeight(75);
    label->setFont(font);
    label->setMaximumWidth(DialogCMS::mw());
    return label;
}

// Row 0 is the heading in brackets, row 1 means no profile, and the names follow from row 2 in
// their given order. ChooseProfile subtracts 2 to get from a row to a path, so another fixed row
// here means changing it there too.
QComboBox* ProfileList(QWidget* parent, const QString& heading, const std::vector<std::string>& names)
{
    auto* box = new QComboBox(parent);
    box->setMaxVisibleItems(30);
    box->setMaximumWidth(DialogCMS::mw());
    box->addItem(QStringLiteral("[ ") + heading + QStringLiteral(" ]"));
    box->addItem(DialogCMS::noProfileStr());
    for (const std::string& name : names) box->addItem(QString::fromStdString(name));
    return box;
}

// Adding a child to the group's layout also makes the group its parent, so widgets created with
// the dialog as parent end up inside the box.
QGroupBox* Group(QWidget* parent, const QString& title, std::initializer_list<QWidget*> children)
{
    auto* group = new QGroupBox(title, parent);
    auto* box = new QVBoxLayout(group);
    box->setContentsMargins(8, 8, 8, 8);
    for (QWidget* child : children) box->addWidget(child);
    return group;
}

QString NameOrNone(const std::string& name)
{
    return name.empty() ? DialogCMS::noProfileStr() : QString::fromStdString(name);
}

} // namespace

// A profiles object passed in is kept as a bare pointer and must outlive the dialog. The names are
// copied into the lists here while the paths are looked up at each choice, so its contents must
// not be reordered while the dialog exists.
DialogCMS::DialogCMS(QWidget* parent, const zelk::CColorProfiles* profiles)
    : QDialog(parent), m_profiles(profiles ? profiles : &zelk::HM()->Control()->Profiles())
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(8, 8, 8, 8);
    m_enabled = new QCheckBox(Str(1), this);
    m_proof = new QCheckBox(Str(2), this);
    m_labelRGB = NameLabel(this);
    m_labelRGB->setText(noProfileStr());
    m_comboRGB = ProfileList(this, Str(5), m_profiles->NameRGB());
    m_labelCMYK = NameLabel(this);
    m_comboCMYK = ProfileList(this, Str(6), m_profiles->NameCMYK());
    m_labelDisp = NameLabel(this);
    m_monitor = new QCheckBox(Str(16), this);
    m_groupRGB = Group(this, Str(3), {m_labelRGB, m_comboRGB});
    m_groupCMYK = Group(this, Str(4), {m_labelCMYK, m_comboCMYK});
    m_groupDisp = Group(this, Str(7), {m_labelDisp, m_monitor});
    m_iccFolder = new QPushButton(Str(14), this);
    m_iccFolder->setFocusPolicy(Qt::NoFocus);
    m_intentLabel = new QLabel(Str(8), this);
    m_intent = new QComboBox(this);
    // Four entries, rows 0 to 3. SetControl selects a row by the number of the intent and
    // onComboIntent casts the row back, so their order must follow IntentType.
    for (int id = 9; id <= 12; ++id) m_intent->addItem(Str(id));
    m_blackPoint = new QCheckBox(Str(13), this);

    box->addWidget(m_enabled);
    box->addWidget(m_proof);
    box->addWidget(m_groupRGB);
    box->addWidget(m_groupCMYK);
    box->addWidget(m_groupDisp);
    box->addWidget(m_iccFolder);
    auto* intentRow = new QHBoxLayout;
    intentRow->addWidget(m_intentLabel);
    intentRow->addWidget(m_intent);
    box->addLayout(intentRow);
    box->addWidget(m_blackPoint);
    AddOkCancelRow(this, box);

    // The signals clicked and activated come from user actions and not from setChecked or
    // setCurrentIndex. SetControl can therefore fill the widgets, even in the middle of a change,
    // without calling these handlers.
    connect(m_enabled, &QCheckBox::clicked, this, &DialogCMS::onEnabled);
    connect(m_proof, &QCheckBox::clicked, this, &DialogCMS::onProof);
    connect(m_comboRGB, QOverload<int>::of(&QComboBox::activated), this, &DialogCMS::onComboRGB);
    connect(m_comboCMYK, QOverload<int>::of(&QComboBox::activated), this, &DialogCMS::onComboCMYK);
    connect(m_monitor, &QCheckBox::clicked, this, &DialogCMS::onCheckMonitor);
    connect(m_iccFolder, &QPushButton::clicked, this, &DialogCMS::onICCFolder);
    connect(m_intent, QOverload<int>::of(&QComboBox::activated), this, &DialogCMS::onComboIntent);
    connect(m_blackPoint, &QCheckBox::clicked, this, &DialogCMS::onBlackPoint);

    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    setWindowTitle(Str(0));
}

// The height of 1 is nominal: the layout's minimum size keeps the dialog tall enough for its
// controls.
QSize DialogCMS::sizeHint() const { return QSize(zelk::CVazav::MagInt(400), 1); }

QString DialogCMS::Str(int id) { return Trans_StrMH(800 + id); }

QString DialogCMS::noProfileStr() { return QStringLiteral("-----"); }

void DialogCMS::SetControl(zelk::CVazavEngineCMS* cms)
{
    if (!cms) return;
    m_enabled->setChecked(cms->Enabled());
    m_enabled->setEnabled(cms->CanTransformDisp());
    m_proof->setChecked(cms->CMYKSoftProof());
    // The proof needs colour management switched on as well as a usable CMYK transform; onEnabled
    // repeats this condition when the switch changes.
    m_proof->setEnabled(cms->Enabled() && cms->CanTransformCMYK());
    m_labelRGB->setText(NameOrNone(cms->ProfileNameRGB()));
    m_labelCMYK->setText(NameOrNone(cms->ProfileNameCMYK()));
    m_labelDisp->setText(NameOrNone(cms->ProfileNameDisp()));
    // Without display profile data there is nothing to use, so the box is greyed, though it still
    // shows the stored setting.
    m_monitor->setEnabled(!cms->ProfileDataDisp().empty());
    m_monitor->setChecked(cms->UseMonitorProfile());
    m_intent->setCurrentIndex(int(cms->Intent()));
    m_blackPoint->setChecked(cms->BlackPoint());
}

// False means either that no callback is set or that the callback returned false. The handlers'
// functions capture local variables by reference, so the callback must run them before it returns
// and must not keep them for later.
bool DialogCMS::Change(const std::function<void(zelk::CVazavEngineCMS&)>& change)
{
    return m_change && m_change(change);
}

void DialogCMS::onEnabled(bool checked)
{
    Change([&](zelk::CVazavEngineCMS& cms) {
        cms.SetEnabled(checked);
        m_proof->setEnabled(cms.CanTransformCMYK() && cms.Enabled());
    });
}

void DialogCMS::onProof(bool checked)
{
    Change([&](zelk::CVazavEngineCMS& cms) { cms.SetCMYKSoftProof(checked); });
}

// The file is read completely before Change is called, so a refused or unreadable file leaves the
// record as it was. Row 5, for example, reads paths[3].
void DialogCMS::ChooseProfile(int index, bool rgb)
{
    // Row 0 is the heading and a negative index is no row; neither changes the profile.
    if (index <= 0) return;
    const std::vector<std::wstring>& paths = rgb ? m_profiles->PathRGB() : m_profiles->PathCMYK();
    zelk::CFileRead file;
    // Row 1 skips the reading, so file stays unopened and the change below clears the profile
    // without opening another.
    if (index >= 2) {
        if (size_t(index - 2) >= paths.size()) return;
        const QString path = QString::fromStdWString(paths[size_t(index - 2)]);
        const QFileInfo info(path);
        if (!info.isFile()) return;
        // Refused before a byte is read: a profile is far smaller than this.
        if (uint64_t(info.size()) > WidgetSelectColorProfile::kProfileMaxBytes) {
            emit refused(
                QStringLiteral("Color management: the profile %1 is larger than %2 bytes and was not read")
                    .arg(path)
                    .arg(WidgetSelectColorProfile::kProfileMaxBytes));
            return;
        }
        // The file can grow between the size check and this call, so the same limit is passed on.
        if (!file.Open(path.toStdWString(), WidgetSelectColorProfile::kProfileMaxBytes)) {
            emit refused(QStringLiteral("Color management: the profile %1 could not be read").arg(path));
            return;
        }
    }
    Change([&](zelk::CVazavEngineCMS& cms) {
        // A file that is no profile of the kind leaves the document without one.
        if (rgb) {
            cms.ClearProfileRGB();
            if (file.Buffer()) cms.OpenProfileRGB(file.Buffer(), (unsigned long)file.Length());
        } else {
            cms.ClearProfileCMYK();
            if (file.Buffer()) cms.OpenProfileCMYK(file.Buffer(), (unsigned long)file.Length());
        }
        // The transform is refreshed before SetControl, so the controls show which transforms are
        // possible with the new profile and not with the old one.
        cms.RefreshTransform();
        SetControl(&cms);
    });
}

void DialogCMS::onComboRGB(int index) { ChooseProfile(index, true); }

void DialogCMS::onComboCMYK(int index) { ChooseProfile(index, false); }

void DialogCMS::onCheckMonitor(bool checked)
{
    Change([&](zelk::CVazavEngineCMS& cms) {
        cms.SetUseMonitorProfile(checked);
        cms.RefreshTransform();
        // The name is read back after the switch and the refresh, as the display profile in use
        // may be a different one now.
        m_labelDisp->setText(NameOrNone(cms.ProfileNameDisp()));
    });
}

void DialogCMS::onComboIntent(int index)
{
    // Keeps the cast to IntentType within the four entries of the list.
    if (index < 0 || index > 3) return;
    Change([&](zelk::CVazavEngineCMS& cms) {
        cms.SetIntent(zelk::CVazavEngineCMS::IntentType(index));
        cms.RefreshTransform();
    });
}

void DialogCMS::onBlackPoint(bool checked)
{
    Change([&](zelk::CVazavEngineCMS& cms) {
        cms.SetBlackPoint(checked);
        cms.RefreshTransform();
    });
}

// Changes nothing in the record, so it does not go through Change. The wait cursor object lives
// until the function returns.
void DialogCMS::onICCFolder(bool)
{
    zelk::NWaitCursor wait;
    zelk::OpenUrlOrShowWhere(QUrl::fromLocalFile(zelk::HQ()->m_colorProfilePath), this);
}

void DialogCMS::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    RestoreDialogPos(this, gPosInit, gPosX, gPosY);
}

void DialogCMS::hideEvent(QHideEvent* e)
{
    // OK, Cancel and closing the window all hide the dialog, so each of them stores the position.
    StoreDialogPos(this, gPosInit, gPosX, gPosY);
    QDialog::hideEvent(e);
}
