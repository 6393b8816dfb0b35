/*
 * Lets the user pick an RGB and a CMYK colour profile from two lists and hands the picked files to
 * a colour engine. A pick turns the list index into a file path, and the two paths are the state
 * that counts: the labels and ApplyProfile both read the files at those paths afresh. Picks by
 * hand arrive through the activated signal and picks by name through the two setters, and both end
 * in the same slots.
 */
#include "app/dialogs/document/widget_select_color_profile.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/document/color_profiles.h"
#include "_vazav/document/engine_cms.h"
#include "_vazav/heron/heron_manager.h"
#include "app/dialogs/document/page_row.h"
#include "app/i18n/trans_new.h"
#include "zelk/core/file.h"
#include "zelk/core/qt_text.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

#include <string>

namespace {

QLabel* NameLabel()
{
    auto* label = new QLabel;
    QFont font = label->font();
    font.setWeight(75);
    label->setFont(font);
    return label;
}

QComboBox* ProfileList()
{
    auto* box = new QComboBox;
    box->setMaxVisibleItems(30);
    box->view()->setFixedWidth(480);
    return box;
}

// The heading is item 0, no profile is item 1 and the names start at 2, which is the layout
// PathFor counts by, so names and paths must be in the same order. The full name goes in as item
// data because the visible text may be cut.
void Fill(QComboBox* box, const QString& heading, const std::vector<std::string>& names)
{
    box->addItem(QStringLiteral("[ ") + heading + QStringLiteral(" ]"));
    box->addItem(WidgetSelectColorProfile::noProfileStr());
    for (const std::string& name : names) {
        const QString full = QString::fromStdString(name);
        box->addItem(WidgetSelectColorProfile::abbreviateName(full), full);
    }
}

// The chosen path for a list index: index 1 is none, i >= 2 the (i - 2)th path.
// False when the index stands for nothing.
bool PathFor(int index, const std::vector<std::wstring>& paths, QString& path)
{
    if (index == 1) {
        path.clear();
        return true;
    }
    // Index 4 gives paths[2]. Index 0, the heading, returns false, so the path chosen before
    // stays.
    if (index < 2 || size_t(index - 2) >= paths.size()) return false;
    path = QString::fromStdWString(paths[size_t(index - 2)]);
    return true;
}

bool ReadProfile(const QString& path, zelk::CFileRead& file)
{
    return !path.isEmpty() && file.Open(path.toStdWString(), WidgetSelectColorProfile::kProfileMaxBytes);
}

} // namespace

WidgetSelectColorProfile::WidgetSelectColorProfile(QWidget* parent, const zelk::CColorProfiles* profiles)
    : QWidget(parent), m_profiles(profiles ? profiles : &zelk::HM()->Control()->Profiles())
{
    labelRGB = NameLabel();
    comboRGB = ProfileList();
    labelCMYK = NameLabel();
    comboCMYK = ProfileList();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageRow({{new QLabel(Trans_StrNew(54)), 1}, {labelRGB, 2}}));
    layout->addWidget(PageRow({{new QLabel, 1}, {comboRGB, 2}}));
    layout->addWidget(PageRow({{new QLabel(Trans_StrNew(55)), 1}, {labelCMYK, 2}}));
    layout->addWidget(PageRow({{new QLabel, 1}, {comboCMYK, 2}}));
    // Needs the labels and boxes made above. It adds items without clearing, so it has to meet
    // empty boxes.
    initProfileControl();
    // Slots run in the order they were connected, so the path is already updated when
    // selectionChangedRGB reaches its listeners. The CMYK pair below depends on the same order.
    connect(comboRGB, QOverload<int>::of(&QComboBox::activated), this,
            &WidgetSelectColorProfile::onComboProfileRGB);
    connect(comboRGB, QOverload<int>::of(&QComboBox::activated), this,
            &WidgetSelectColorProfile::selectionChangedRGB);
    connect(comboCMYK, QOverload<int>::of(&QComboBox::activated), this,
            &WidgetSelectColorProfile::onComboProfileCMYK);
    connect(comboCMYK, QOverload<int>::of(&QComboBox::activated), this,
            &WidgetSelectColorProfile::selectionChangedCMYK);
}

void WidgetSelectColorProfile::initProfileControl()
{
    Fill(comboRGB, Trans_StrNew(56), m_profiles->NameRGB());
    Fill(comboCMYK, Trans_StrNew(57), m_profiles->NameCMYK());
    updateProfileLabel();
}

bool WidgetSelectColorProfile::isChooseable() const
{
    // The heading and the no-profile item make two, so a third item means a real profile; both
    // lists need one.
    return comboRGB->count() >= 3 && comboCMYK->count() > 2;
}

QString WidgetSelectColorProfile::abbreviateName(const QString& name)
{
    return name.size() >= kNameMax ? zelk::LeftWhole(name, kNameMax) + QStringLiteral("...") : name;
}

QString WidgetSelectColorProfile::noProfileStr() { return QStringLiteral("-----"); }

void WidgetSelectColorProfile::onComboProfileRGB(int index)
{
    if (PathFor(index, m_profiles->PathRGB(), profilePathRGB)) updateProfileLabel();
}

void WidgetSelectColorProfile::onComboProfileCMYK(int index)
{
    if (PathFor(index, m_profiles->PathCMYK(), profilePathCMYK)) updateProfileLabel();
}

QString WidgetSelectColorProfile::ProfileName(const QString& path, int mode)
{
    zelk::CFileRead file;
    if (!ReadProfile(path, file)) return QString();
    zelk::CVazavEngineCMS::ColorMode found = zelk::CVazavEngineCMS::ColorModeRGB;
    std::string name;
    // The mode has to match as well, so a CMYK file at the RGB path yields no name.
    if (!zelk::CVazavEngineCMS::CheckICCProfile(file.Buffer(), file.Length(), found, name) ||
        int(found) != mode)
        return QString();
    return QString::fromStdString(name);
}

void WidgetSelectColorProfile::updateProfileLabel()
{
    const auto show = [](QLabel* label, const QString& name) {
        label->setText(name.isEmpty() ? noProfileStr() : abbreviateName(name));
        label->setToolTip(name.isEmpty() ? noProfileStr() : name);
    };
    show(labelRGB, ProfileName(profilePathRGB, zelk::CVazavEngineCMS::ColorModeRGB));
    show(labelCMYK, ProfileName(profilePathCMYK, zelk::CVazavEngineCMS::ColorModeCMYK));
}

void WidgetSelectColorProfile::ApplyProfile(zelk::CVazavEngineCMS* cms) const
{
    if (!cms) return;
    zelk::CFileRead rgb;
    // An empty path, or a file that is too large or cannot be opened, leaves this profile of cms
    // as it is.
    if (ReadProfile(profilePathRGB, rgb)) cms->OpenProfileRGB(rgb.Buffer(), rgb.Length());
    zelk::CFileRead cmyk;
    if (ReadProfile(profilePathCMYK, cmyk)) cms->OpenProfileCMYK(cmyk.Buffer(), cmyk.Length());
}

void WidgetSelectColorProfile::setRGBCurrentIndex(const QString& name)
{
    // Searches the full names in the item data. An unknown name changes nothing and sends no
    // signal.
    const int i = comboRGB->findData(name, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0) return;
    comboRGB->setCurrentIndex(i);
    // setCurrentIndex does not send activated, so the slot and the signal are called by hand, the
    // path first.
    onComboProfileRGB(i);
    emit selectionChangedRGB();
}

void WidgetSelectColorProfile::setCMYKCurrentIndex(const QString& name)
{
    const int i = comboCMYK->findData(name, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0) return;
    comboCMYK->setCurrentIndex(i);
    onComboProfileCMYK(i);
    emit selectionChangedCMYK();
}
