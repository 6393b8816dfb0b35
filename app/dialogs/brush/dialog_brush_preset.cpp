/*
 * Lets the user pick a brush preset and shows a sample stroke of it. The names and the callbacks
 * that fill the record come in the choice; a pick runs apply on the dialog's own record and then
 * redraws the preview. The unified variant differs only in how its record starts out.
 */
#include "app/dialogs/brush/dialog_brush_preset.h"

#include "app/dialogs/brush/widget_brush_edit_preview.h"
#include "app/i18n/trans_mh.h"
#include "zelk/core/vazav.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

DialogBrushPreset::DialogBrushPreset(const NBrushPresetChoice& choice, QWidget* parent)
    : QDialog(parent), m_choice(choice)
{
    setWindowTitle(Trans_StrMH(2500));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(this);
    m_preview = new WidgetBrushEditPreview(this);
    layout->addWidget(m_preview);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(Trans_StrMH(2501), this), 1);
    m_combo = new QComboBox(this);
    m_combo->setMaxVisibleItems(25);
    m_combo->addItems(m_choice.names);
    row->addWidget(m_combo, 2);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // activated comes from the user's picks only, even of the entry already current; setting the
    // index from code leaves the record as it is.
    connect(m_combo, QOverload<int>::of(&QComboBox::activated), this, &DialogBrushPreset::onComboSelect);

    Render();
}

DialogBrushPreset2::DialogBrushPreset2(const NBrushPresetChoice& choice, QWidget* parent)
    : DialogBrushPreset(choice, parent)
{
    Record().SetType(zelk::BrushUnified);
    Record().m_name = L"Default Pen";
}

std::unique_ptr<DialogBrushPreset> MakeBrushPresetDialog(const NBrushPresetChoice& choice)
{
    // The base pointer is enough for callers, since QDialog's destructor is virtual.
    if (choice.unified) return std::make_unique<DialogBrushPreset2>(choice);
    return std::make_unique<DialogBrushPreset>(choice);
}

QSize DialogBrushPreset::sizeHint() const { return QSize(zelk::CVazav::MagInt(300), 1); }

void DialogBrushPreset::Render()
{
    // The texture goes into the record before the preview draws from it; the callback may be
    // unset.
    if (m_choice.loadTexture) m_choice.loadTexture(m_record);
    m_preview->updateBrushPreview(&m_record);
}

void DialogBrushPreset::onComboSelect(int n)
{
    // With 5 names only 0 to 4 pass. Without an apply callback the record stays unchanged.
    if (n < 0 || n >= m_choice.names.size() || !m_choice.apply) return;
    m_choice.apply(m_record, n);
    Render();
}

void DialogBrushPreset::paintEvent(QPaintEvent* e) { (void)e; }
