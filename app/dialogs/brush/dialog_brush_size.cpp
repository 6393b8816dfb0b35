#include "app/dialogs/brush/dialog_brush_size.h"

#include "_vazav/brush/brush_info.h"
#include "app/dialogs/brush/dialog_place.h"
#include "app/i18n/trans_mh.h"
#include "app/settings/list_files.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/vazav.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

bool DialogBrushSize::gPosInit = false;
int DialogBrushSize::gPosX = 0;
int DialogBrushSize::gPosY = 0;

DialogBrushSize::DialogBrushSize(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(Str(0));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(this);
    m_text = new QTextEdit(this);
    m_text->setAcceptRichText(false);
    layout->addWidget(m_text);
    m_init = new QPushButton(Str(1), this);
    connect(m_init, &QPushButton::clicked, this, &DialogBrushSize::onButtonInit);
    layout->addWidget(m_init);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString DialogBrushSize::Str(int id) { return Trans_StrMH(900 + id); }

QSize DialogBrushSize::sizeHint() const
{
    return QSize(zelk::CVazav::MagInt(350), zelk::CVazav::MagInt(400));
}

void DialogBrushSize::ShowSizes(const std::vector<double>& sizes)
{
    m_text->clear();
    for (double size : sizes) m_text->append(QString::number(size, 'g', 6));
}

void DialogBrushSize::onButtonInit(bool checked)
{
    (void)checked;
    ShowSizes(DefaultBrushSizes());
}

std::vector<double> DialogBrushSize::GetBrushSize() const
{
    std::vector<double> sizes;
    const QStringList lines =
        m_text->toPlainText().split(QRegularExpression(QStringLiteral("[\n]")), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        // The list file gives back no more at the next start.
        if (sizes.size() == size_t(LIST_MAX_ENTRIES)) break;
        // Where the desktop writes 2,5 the user types the comma; the classic reader alone
        // dropped that line.
        bool ok = false;
        const double size = zelk::ReadTypedNumber(line, &ok);
        // NaN fails both comparisons and goes with the other non-sizes. A size below the
        // smallest brush is the smallest, as the palette shows it and the brush takes it:
        // kept as typed, the list file would hold a size it cannot read back.
        if (ok && size > 0.0 && size <= zelk::CBrushInfo::MAX_SIZE)
            sizes.push_back(std::max(size, zelk::CBrushInfo::MIN_SIZE));
    }
    return sizes;
}

bool DialogBrushSize::TakeSizes(std::vector<double>& sizes) const
{
    std::vector<double> entered = GetBrushSize();
    if (entered.empty()) return false;
    sizes = std::move(entered);
    return true;
}

void DialogBrushSize::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    RestoreDialogPlace(this, gPosInit, gPosX, gPosY);
    ShowSizes(m_sizes);
}

void DialogBrushSize::hideEvent(QHideEvent* e)
{
    StoreDialogPlace(this, gPosInit, gPosX, gPosY);
    QDialog::hideEvent(e);
}
