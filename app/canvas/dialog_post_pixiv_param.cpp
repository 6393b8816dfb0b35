/*
 * Builds the options of a post and keeps the controls in step with the chosen type. The type and
 * the fit state start from static members, and the two slots write each change back there, so the
 * next dialog opens with them. Both slots end in updateControl, which works out from the type and
 * the fit box what can be edited.
 */
#include "app/canvas/dialog_post_pixiv_param.h"

#include "app/canvas/canvas_host.h"
#include "app/canvas/canvas_texts.h"
#include "app/canvas/dialog_export.h"
#include "app/i18n/trans_mh.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const char* const kWidthKey = "pixivSketchDialog/width";
const char* const kHeightKey = "pixivSketchDialog/height";

} // namespace

int DialogPostPixivParam::gType = 0;
bool DialogPostPixivParam::gFit = false;
NDialogPos DialogPostPixivParam::gPos;

DialogPostPixivParam::DialogPostPixivParam(QWidget* parent)
    : DialogPlaced(parent, gPos), m_settings(CanvasHost() ? CanvasHost()->mainSettings() : nullptr)
{
    setWindowTitle(Trans_StrMH(36));
    auto* layout = new QVBoxLayout(this);
    m_type = new QComboBox(this);
    m_type->addItem(Trans_StrMH(39));
    m_type->addItem(Trans_StrMH(40));
    // Any kept value other than 1 selects the first entry.
    m_type->setCurrentIndex(gType == 1 ? 1 : 0);
    layout->addWidget(m_type);
    m_trans = new QCheckBox(Trans_StrMH(17), this);
    m_trans->setChecked(false);
    layout->addWidget(m_trans);
    m_fit = new QCheckBox(Trans_StrMH(37), this);
    m_fit->setChecked(gFit);
    layout->addWidget(m_fit);
    m_width = new QLineEdit(StoredBoxSide(m_settings, kWidthKey), this);
    m_height = new QLineEdit(StoredBoxSide(m_settings, kHeightKey), this);
    layout->addLayout(BoxSideRow(this, ExportFieldText(0), m_width));
    layout->addLayout(BoxSideRow(this, ExportFieldText(1), m_height));
    layout->addWidget(DialogOkCancel(this));

    // Connected after the kept values are set, so filling the controls writes nothing back; the
    // first state then needs the updateControl call below. clicked is not sent by setChecked, so
    // ticking FitBox() from code leaves gFit and the side fields as they were.
    connect(m_fit, &QCheckBox::clicked, this, &DialogPostPixivParam::onCheckLimit);
    connect(m_type, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogPostPixivParam::onComboType);
    updateControl();
}

int DialogPostPixivParam::getType() const { return m_type->currentIndex(); }
// Disabling the box keeps its tick, so this can be true for type 1 as well; look at getType first.
bool DialogPostPixivParam::transBG() const { return m_trans->isChecked(); }

bool DialogPostPixivParam::getResize(int* width, int* height)
{
    // With the fit off the fields are not even read, so nothing is stored.
    return m_fit->isChecked() &&
           ReadBoxSides(m_width, m_height, m_settings, kWidthKey, kHeightKey, width, height);
}

void DialogPostPixivParam::updateControl()
{
    const bool canvasImage = getType() == 0;
    m_trans->setEnabled(canvasImage);
    m_fit->setEnabled(canvasImage);
    const bool sides = canvasImage && m_fit->isChecked();
    m_width->setEnabled(sides);
    m_height->setEnabled(sides);
}

void DialogPostPixivParam::onCheckLimit(bool on)
{
    gFit = on;
    updateControl();
}

void DialogPostPixivParam::onComboType(int index)
{
    gType = index;
    updateControl();
}
