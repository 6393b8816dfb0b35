#include "app/docks/widget_color.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/heron/heron_manager.h"
#include "app/docks/dock_hooks.h"
#include "app/docks/widget_palette.h"
#include "app/i18n/trans_mh.h"
#include "app/shell/man.h"
#include "app/shell/widget_color_picker.h"
#include "zelk/core/qt_clipboard.h"
#include "zelk/core/string_util.h"
#include "zelk/core/vazav.h"
#include "zelk/panel/color_palette.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

using zelk::CVazav;
using zelk::TBpp32;

namespace {

zelk::CVazavControl* Control() { return zelk::HM()->Control(); }

// The chips' paint buffers: the side is the magnified 30 points, truncated.
int ChipBufferSide() { return std::max(1, int(CVazav::UIMag() * 30.0)); }

// Makes the buffer the chip's side (a no-op while the magnification stays) and clears
// it to the window colour the chip sits on.
void PrepareChipBuffer(zelk::CImageView& image, const QWidget& w)
{
    const int side = ChipBufferSide();
    if (image.Width() != side || image.Height() != side) image.Resize(side, side);
    image.Fill(zelk::MakeBpp32(w.palette().color(QPalette::Window).rgba()));
}

// The colour dock that holds w, else the one registered with the window manager: the
// program has one, and a dock made apart (a test, a dock not yet registered) refreshes
// itself rather than the program's.
WidgetColor* DockOf(const QWidget* w)
{
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* dock = dynamic_cast<WidgetColor*>(p)) return dock;
    return Man()->m_color;
}

// After a chip click: the dock's chips and picker, and the chip itself when it lies
// outside that dock.
void DockUpdateView(QWidget* w)
{
    WidgetColor* dock = DockOf(w);
    if (dock) dock->UpdateView();
    if (!dock || !dock->isAncestorOf(w)) w->update();
}

QClipboard* Clipboard() { return qGuiApp ? QGuiApplication::clipboard() : nullptr; }

} // namespace

// ---- the chip pair ----

WidgetColorChip::WidgetColorChip(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize WidgetColorChip::sizeHint() const { return QSize(CVazav::MagInt(30), CVazav::MagInt(30)); }

void WidgetForeBG::paintEvent(QPaintEvent*)
{
    PrepareChipBuffer(m_image, *this);
    const zelk::CVazavControl* control = Control();
    const int w = m_image.Width();
    // The foreground chip is framed as the selected one unless the transparent chip is.
    zelk::CColorPalette::DrawForeBG(&m_image, control->Color(), control->ColorBG(), w, (w / 4) * 3,
                                    !control->Transparent(), CVazav::UIMag());
    QPainter painter(this);
    m_image.Display(&painter, 0, 0);
}

// While the transparent chip is chosen, a click on the pair only chooses the
// foreground colour again; otherwise it swaps the two colours.
void WidgetForeBG::mousePressEvent(QMouseEvent*)
{
    zelk::CVazavControl* control = Control();
    if (control->Transparent()) {
        control->SetColor(control->Color());
        DockUpdateView(this);
        return;
    }
    DockColorSwap();
}

// ---- the transparent chip ----

void WidgetToumei::paintEvent(QPaintEvent*)
{
    PrepareChipBuffer(m_image, *this);
    zelk::CColorPalette::DrawChecker(&m_image, 4, Control()->Transparent(), CVazav::UIMag());
    QPainter painter(this);
    m_image.Display(&painter, 0, 0);
}

void WidgetToumei::mousePressEvent(QMouseEvent*)
{
    // A colour of alpha 0 sets the transparent flag and keeps the stored colour.
    Control()->SetColor(zelk::MakeBpp32(0));
    DockUpdateView(this);
}

// ---- the channel fields and the code ----

WidgetRGBCode::WidgetRGBCode(QWidget* parent) : QWidget(parent)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    // Four digits let a user type past 255 and see it taken as 255.
    auto* validator = new QIntValidator(0, 9999, this);
    auto addRow = [&](const QString& name) {
        auto* row = new QHBoxLayout();
        auto* field = new QLineEdit(QStringLiteral("0"), this);
        field->setValidator(validator);
        row->addWidget(new QLabel(name, this));
        row->addWidget(field);
        box->addLayout(row);
        return field;
    };
    m_red = addRow(QStringLiteral("R"));
    m_green = addRow(QStringLiteral("G"));
    m_blue = addRow(QStringLiteral("B"));
    m_code = new ClickableLabel(this);
    m_code->setText(QStringLiteral("#000000"));
    box->addWidget(m_code);
}

QString WidgetRGBCode::RGBStr(TBpp32 c)
{
    const std::string code = zelk::IntToHexStr(c.r) + zelk::IntToHexStr(c.g) + zelk::IntToHexStr(c.b);
    return QString::fromStdString(code).toUpper();
}

// ---- the information column ----

WidgetColorInfo::WidgetColorInfo(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(2, 2, 2, 2);
    auto* chips = new QHBoxLayout();
    m_foreBG = new WidgetForeBG(this);
    m_toumei = new WidgetToumei(this);
    chips->addWidget(m_foreBG);
    chips->addWidget(m_toumei);
    box->addLayout(chips);
    m_rgb = new WidgetRGBCode(this);
    box->addWidget(m_rgb);
    box->addStretch();

    m_copy1 = new QAction(Trans_StrMH(2300), this);
    m_copy2 = new QAction(Trans_StrMH(2300), this);
    m_paste = new QAction(Trans_StrMH(2301), this);
    m_paste->setEnabled(false);
    connect(m_copy1, &QAction::triggered, this, &WidgetColorInfo::onActCopy1);
    connect(m_copy2, &QAction::triggered, this, &WidgetColorInfo::onActCopy2);
    connect(m_paste, &QAction::triggered, this, &WidgetColorInfo::onActPaste);

    // textEdited: only the user's typing, never the refresh's setText.
    connect(m_rgb->m_red, &QLineEdit::textEdited, this, &WidgetColorInfo::onEditRed);
    connect(m_rgb->m_green, &QLineEdit::textEdited, this, &WidgetColorInfo::onEditGreen);
    connect(m_rgb->m_blue, &QLineEdit::textEdited, this, &WidgetColorInfo::onEditBlue);
    connect(m_rgb->m_code, &ClickableLabel::clicked, this, &WidgetColorInfo::onColorCode);
}

QSize WidgetColorInfo::sizeHint() const { return QSize(CVazav::MagInt(55), 1); }

void WidgetColorInfo::UpdateView()
{
    m_foreBG->update();
    m_toumei->update();
}

void WidgetColorInfo::updateControl()
{
    const TBpp32 c = Control()->Color();
    m_rgb->m_red->setText(QString::number(c.r));
    m_rgb->m_green->setText(QString::number(c.g));
    m_rgb->m_blue->setText(QString::number(c.b));
    m_rgb->m_code->setText(QStringLiteral("#") + WidgetRGBCode::RGBStr(c));
    update();
}

void WidgetColorInfo::setColorAndRefresh(TBpp32 c)
{
    Control()->SetColor(c);
    WidgetColor* dock = DockOf(this);
    if (dock) dock->OnSpoit();
    if (!dock || dock->Info() != this) updateControl();
}

void WidgetColorInfo::afterEditRGB(TBpp32 c)
{
    setColorAndRefresh(c);
    if (Man()->m_palette) Man()->m_palette->syncPalette();
}

namespace {

// The current colour with the channel at shift (16 red, 8 green, 0 blue) replaced by
// the field's value clamped to 0 ... 255; false when the field holds no number (an
// emptied field), which changes nothing.
bool EditedColor(const QLineEdit* field, int shift, TBpp32* c)
{
    bool ok = false;
    const int v = field->text().toInt(&ok, 10);
    if (!ok) return false;
    const uint32_t mask = 0xFFu << shift;
    *c = zelk::MakeBpp32((Control()->Color().argb & ~mask) | (uint32_t(std::clamp(v, 0, 255)) << shift));
    return true;
}

} // namespace

void WidgetColorInfo::onEditRed()
{
    TBpp32 c;
    if (EditedColor(m_rgb->m_red, 16, &c)) afterEditRGB(c);
}

void WidgetColorInfo::onEditGreen()
{
    TBpp32 c;
    if (EditedColor(m_rgb->m_green, 8, &c)) afterEditRGB(c);
}

void WidgetColorInfo::onEditBlue()
{
    TBpp32 c;
    if (EditedColor(m_rgb->m_blue, 0, &c)) afterEditRGB(c);
}

void WidgetColorInfo::copyColorCode(bool withHash)
{
    QClipboard* clipboard = Clipboard();
    if (!clipboard) return;
    const QString code = WidgetRGBCode::RGBStr(Control()->Color());
    clipboard->setText(withHash ? QStringLiteral("#") + code : code);
}

void WidgetColorInfo::prepareCodeMenu()
{
    const QString code = WidgetRGBCode::RGBStr(Control()->Color());
    m_copy1->setText(Trans_StrMH(2300) + QStringLiteral(" (") + code + QStringLiteral(")"));
    m_copy2->setText(Trans_StrMH(2300) + QStringLiteral(" (#") + code + QStringLiteral(")"));

    m_paste->setEnabled(false);
    m_paste->setText(Trans_StrMH(2301));
    QClipboard* clipboard = Clipboard();
    if (!clipboard || !zelk::ClipboardIsText()) return;
    const QString text = clipboard->text();
    // Six digits, or seven characters whose first (usually "#") is dropped unread.
    if (text.size() != 6 && text.size() != 7) return;
    const QString digits = text.right(6);
    const std::string ascii = digits.toStdString();
    if (ascii.size() != 6 || !zelk::IsHexStr(ascii)) return;
    m_pasteColor = zelk::MakeBpp32(0xFF000000u | (zelk::HexStrToNum(ascii) & 0xFFFFFFu));
    m_paste->setEnabled(true);
    m_paste->setText(Trans_StrMH(2301) + QStringLiteral(" (#") + digits + QStringLiteral(")"));
}

void WidgetColorInfo::onColorCode()
{
    const QPoint at = QCursor::pos();
    prepareCodeMenu();
    QMenu menu(this);
    menu.addAction(m_copy1);
    menu.addAction(m_copy2);
    menu.addSeparator();
    menu.addAction(m_paste);
    menu.exec(at);
}

void WidgetColorInfo::onActCopy1(bool) { copyColorCode(false); }

void WidgetColorInfo::onActCopy2(bool) { copyColorCode(true); }

// A pasted code is a colour of its own, not a palette entry: the palette is not asked
// to find it. The pending colour may be left from an earlier menu; only the menu that
// found it may paste it.
void WidgetColorInfo::onActPaste(bool)
{
    if (m_paste->isEnabled()) setColorAndRefresh(m_pasteColor);
}

// ---- the dock ----

WidgetColor::WidgetColor(QWidget* parent) : DockPanel(false, parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMinimumHeight(CVazav::MagInt(90));
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(2, 2, 2, 2);
    m_info = new WidgetColorInfo(this);
    m_picker = new WidgetColorPicker(this);
    box->addWidget(m_info, 1);
    box->addWidget(m_picker, 100);
}

QSize WidgetColor::sizeHint() const { return QSize(CVazav::MagInt(240), CVazav::MagInt(120)); }

void WidgetColor::UpdateView()
{
    m_info->UpdateView();
    m_picker->UpdateView();
}

void WidgetColor::OnSpoit()
{
    m_picker->OnSpoit();
    m_info->updateControl();
}
