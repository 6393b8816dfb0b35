#include "app/dialogs/dialog_palette_name.h"

#include "app/i18n/trans_palette.h"
#include "zelk/core/vazav.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <utility>

namespace {
DialogPaletteName::TRunner& Runner()
{
    static DialogPaletteName::TRunner runner;
    return runner;
}
} // namespace

DialogPaletteName::DialogPaletteName(QWidget* parent) : QDialog(parent)
{
    auto* box = new QVBoxLayout(this);
    auto* nameRow = new QHBoxLayout;
    m_name = new QLineEdit("---", this);
    nameRow->addWidget(new QLabel(Trans_StrPalette(102), this), 1);
    nameRow->addWidget(m_name, 3);
    box->addLayout(nameRow);

    auto* component = new QIntValidator(0, 255, this);
    auto* rgbRow = new QHBoxLayout;
    for (auto [label, edit] : {std::pair{"R", &m_red}, std::pair{"G", &m_green}, std::pair{"B", &m_blue}}) {
        *edit = new QLineEdit("0", this);
        (*edit)->setValidator(component);
        rgbRow->addWidget(new QLabel(label, this));
        rgbRow->addWidget(*edit);
    }
    box->addLayout(rgbRow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(buttons);
}

QSize DialogPaletteName::sizeHint() const { return QSize(zelk::CVazav::MagInt(250), 1); }

bool DialogPaletteName::Run()
{
    if (Runner()) return Runner()(*this);
    return exec() == QDialog::Accepted;
}

DialogPaletteName::TRunner DialogPaletteName::SetRunner(TRunner runner)
{
    return std::exchange(Runner(), std::move(runner));
}
