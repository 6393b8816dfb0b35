// The stroke page's tips, tip images, path and texture.
#include "zelk/blend/blt_rect.h"
#include "zelk/blend/stretch.h"

#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_texture.h"
#include "app/dialogs/brush/page_host.h"
#include "app/dialogs/brush/page_input_controls.h"
#include "app/dialogs/brush/page_stroke.h"
#include "app/shell/brush_edit_dock.h"
#include "app/shell/image_widgets.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/rect.h"
#include "zelk/core/wait_cursor.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QScrollBar>

namespace {

// Takes a stroke index, not a tip index. Without page resources it does nothing, so callers need
// not test for them.
void LoadTips(zelk::CBrushInfo* brush, int si)
{
    if (zelk::CVazavBrushResource* resources = PageResources()) resources->LoadBrushTipUnified(brush, si);
}

} // namespace

// ---- tips ----

void WidgetBrushEditStroke::updateTipListCombo(const zelk::CBrushUnified& unified, int si)
{
    // clear() drops the selection and the first addItem() then selects row 0, so the row is
    // remembered here and put back once the list is rebuilt.
    const int keep = m_comboTipList->currentIndex();
    m_comboTipList->clear();
    const zelk::CBrushUnifiedStroke& stroke = unified.Stroke(si);
    for (int i = 0; i < stroke.TipNum(); ++i) {
        const zelk::CBrushUnifiedTip& tip = *stroke.Tip(i);
        // The order of the tests decides the caption: bitmap first, then path, and a tip that is
        // neither is listed as a circle.
        QString kind;
        if (tip.TypeBmp())
            kind = "ビットマップ (" + UIStr(tip.File()) + ")";
        else if (tip.TypePath())
            kind = "パス";
        else
            kind = "円";
        // Row i stands for tip i, so the row number doubles as the tip index; a path tip at index
        // 2 reads "[2] パス".
        m_comboTipList->addItem("[" + QString::number(i) + "] " + kind);
    }
    m_comboTipList->setCurrentIndex(keep);
    updateTipLabel();
}

void WidgetBrushEditStroke::updateTipLabel()
{
    // The number comes from the combo, not from a parameter, so the combo must already stand on
    // the wanted tip. Row 1 gives "先端画像 [1]".
    const QString n = " [" + QString::number(m_comboTipList->currentIndex()) + "]";
    m_labelTipImage->setText("先端画像" + n);
    m_labelTipProperty->setText("先端プロパティ" + n);
    m_labelTipColor->setText("先端色" + n);
    m_labelTipJitter->setText("先端色ジッター" + n);
}

void WidgetBrushEditStroke::SetActiveTipIndex(int ti) { onComboTipList(ti); }

void WidgetBrushEditStroke::onComboTipList(int ti)
{
    // Changes what the page shows, not the brush, so it does not wait for idle as the editing
    // slots do. The stroke index is tested before Stroke() is called with it, and an index for
    // which Tip() gives null leaves the page as it was.
    zelk::CBrushInfo* brush = PageEditedBrush();
    if (!brush || m_strokeIndex < 0 || !brush->m_unified.Stroke(m_strokeIndex).Tip(ti)) return;
    // A pick by the user has already moved the combo, but SetActiveTipIndex() also lands here and
    // has not. updateTipLabel() below reads the combo's row, so this comes before it.
    m_comboTipList->setCurrentIndex(ti);
    getBrushUnified(brush->m_unified, m_strokeIndex, ti);
    updateTipLabel();
    enableDisable();
    repaintTipList();
}

void WidgetBrushEditStroke::repaintTipList()
{
    // Callers come here after tips were added or removed, so the scroll bar is brought up to date
    // before the list is drawn.
    m_tipList->updateScrollBar();
    m_tipList->repaint();
}

void WidgetBrushEditStroke::onComboTipShape(int shape)
{
    zelk::CBrushUnifiedStroke* stroke = CurrentStroke();
    zelk::CBrushUnifiedTip* tip = stroke ? stroke->Tip(TipIndex()) : nullptr;
    // The tip is tested first, so a click without a tip never waits. SetType() runs only after
    // BrushEditWaitIdle() has agreed.
    if (!tip || !BrushEditWaitIdle()) return;
    tip->SetType(shape);
    zelk::CBrushInfo* brush = PageEditedBrush();
    const int ti = TipIndex();
    getBrushUnified(brush->m_unified, m_strokeIndex, ti);
    // The row captions name the kind of each tip, so a change of shape needs the whole list
    // rebuilt.
    updateTipListCombo(brush->m_unified, m_strokeIndex);
    enableDisable();
    PageApplyAndRepaint();
    repaintTipList();
}

void WidgetBrushEditStroke::onButtonTipAdd(bool)
{
    zelk::CBrushUnifiedStroke* stroke = CurrentStroke();
    if (!stroke || !BrushEditWaitIdle()) return;
    // Counted before the tip is added: rows 0 to 2 give 3, which is passed on as the index of the
    // new tip.
    const int count = m_comboTipList->count();
    if (stroke->TipAdd()) afterTipAddRemove(count);
}

void WidgetBrushEditStroke::onButtonTipDuplicate(bool)
{
    zelk::CBrushUnifiedStroke* stroke = CurrentStroke();
    const int t = TipIndex();
    // The page moves on to the copy behind the source: duplicating tip 1 selects index 2. The &&
    // chain keeps TipDuplicate() from running before the wait has succeeded.
    if (stroke && BrushEditWaitIdle() && stroke->TipDuplicate(t)) afterTipAddRemove(t + 1);
}

void WidgetBrushEditStroke::onButtonTipRemove(bool)
{
    zelk::CBrushUnifiedStroke* stroke = CurrentStroke();
    const int t = TipIndex();
    // A stroke keeps at least one tip. After a removal the page goes to the tip before it, so 2
    // leads to 1, while removing tip 0 stays at 0.
    if (stroke && stroke->TipNum() > 1 && BrushEditWaitIdle() && stroke->TipRemove(t))
        afterTipAddRemove(t > 0 ? t - 1 : 0);
}

void WidgetBrushEditStroke::afterTipAddRemove(int col)
{
    // Common tail of add, duplicate and remove; col is the tip to show next. The list is rebuilt
    // before the controls are loaded for col, and the stroke's tip images are reloaded before the
    // repaint, since tips may have changed places.
    zelk::CBrushInfo* brush = PageEditedBrush();
    if (!brush) return;
    zelk::CBrushUnified& unified = brush->m_unified;
    updateTipListCombo(unified, m_strokeIndex);
    enableDisable(unified, m_strokeIndex, col);
    getBrushUnified(unified, m_strokeIndex, col);
    LoadTips(brush, m_strokeIndex);
    PageApplyAndRepaint();
    repaintTipList();
}

// ---- tip images ----

void WidgetBrushEditStroke::UpdateComboMaterial(QComboBox* combo, std::vector<QString>& files)
{
    combo->clear();
    files.clear();
    // Row 0 is a placeholder and gets an empty name in the file list. Both lists must grow
    // together, because onComboMaterial() uses the combo row as an index into the files.
    combo->addItem(QStringLiteral("-----"));
    files.emplace_back();
    const zelk::CVazavBrushResource* resources = PageResources();
    // An empty path must not reach QDir, which would take it as the current directory and list
    // whatever lies there.
    if (resources && !resources->BitmapFolder().isEmpty()) {
        const QDir dir(resources->BitmapFolder());
        for (const QString& name : dir.entryList(QDir::Files | QDir::NoDotAndDotDot)) {
            // Only the suffix is lowered for the test, so "A.PNG" is accepted and still listed
            // under its own spelling.
            const QString suffix = QFileInfo(name).suffix().toLower();
            if (suffix != "qvp" && suffix != "png") continue;
            files.push_back(name);
            combo->addItem(name);
        }
    }
    combo->setCurrentIndex(0);
}

void WidgetBrushEditStroke::UpdateComboMaterial() { UpdateComboMaterial(m_comboMaterial, m_materialFiles); }

void WidgetBrushEditStroke::SetActiveMaterialCombo(const std::wstring& name, QComboBox* combo,
                                                   const std::vector<QString>& files)
{
    // The comparison is exact, case included. A name that is not in the list selects the
    // placeholder row; only the combo changes, not the tip's file.
    const QString wanted = UIStr(name);
    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i] == wanted) {
            combo->setCurrentIndex(int(i));
            return;
        }
    }
    combo->setCurrentIndex(0);
}

void WidgetBrushEditStroke::SetActiveMaterialCombo(const std::wstring& name)
{
    SetActiveMaterialCombo(name, m_comboMaterial, m_materialFiles);
}

void WidgetBrushEditStroke::ReloadTipCombo()
{
    const uint64_t start = zelk::NTick();
    // Refilling resets the combo to row 0, so the tip's file has to be selected again afterwards.
    // Without a current stroke the list is still refreshed.
    UpdateComboMaterial();
    zelk::CBrushUnifiedStroke* stroke = CurrentStroke();
    if (!stroke) return;
    if (const zelk::CBrushUnifiedTip* tip = stroke->Tip(TipIndex())) SetActiveMaterialCombo(tip->File());
    PageLog(QString("ReloadTipCombo (%1 ms)").arg(qulonglong(zelk::NTick() - start)));
}

void WidgetBrushEditStroke::onButtonMaterial(bool)
{
    zelk::NWaitCursor wait;
    ReloadTipCombo();
}

void WidgetBrushEditStroke::onComboMaterial(int idx)
{
    // Guards the lookup below: a combo row is valid only while the file list has an entry for it.
    if (idx < 0 || idx >= int(m_materialFiles.size())) return;
    zelk::CBrushUnifiedStroke* stroke = CurrentStroke();
    zelk::CBrushUnifiedTip* tip = stroke ? stroke->Tip(TipIndex()) : nullptr;
    if (!tip || !BrushEditWaitIdle()) return;
    tip->ClearFile();
    tip->SetFile(m_materialFiles[size_t(idx)].toStdWString());
    // The tip images are loaded after the new name is set and before the page is applied and
    // repainted.
    LoadTips(PageEditedBrush(), m_strokeIndex);
    PageApplyAndRepaint();
    repaintTipList();
}

// ---- path ----

void WidgetBrushEditStroke::onButtonPath(bool)
{
    IBrushPageHost* host = BrushPageHost();
    if (!host) return;
    QString text = QString::fromStdString(m_pathText);
    // The dialog edits text in place, and m_pathText takes it over only when the dialog returns
    // true. "10 20", an empty line and "30 40" become "10 20 30 40".
    if (host->RunPathDialog(text)) {
        // Lines are joined with a blank, so that numbers on neighbouring lines stay
        // apart; empty lines drop out.
        m_pathText = text.split('\n', Qt::SkipEmptyParts).join(' ').toStdString();
    }
    // Also reached after a cancelled dialog, then with m_pathText unchanged.
    PageApplyAndRepaint();
}

// ---- texture ----

void WidgetBrushEditStroke::UpdateComboTexture() { PageFillTextureCombo(m_textureFiles, m_comboTexture); }

void WidgetBrushEditStroke::ReloadTextureCombo()
{
    UpdateComboTexture();
    // The file name stored in the stroke, not the former row, decides the selection, as rows can
    // shift when the folder's content changes.
    if (zelk::CBrushUnifiedStroke* stroke = CurrentStroke()) SetActiveTexture(stroke->m_textureFile);
}

void WidgetBrushEditStroke::SetActiveTexture(const std::wstring& name)
{
    const QString wanted = UIStr(name);
    // The search starts behind row 0. Unlike SetActiveMaterialCombo(), a name without a match
    // leaves the combo where it is.
    for (size_t i = 1; i < m_textureFiles.size(); ++i) {
        if (m_textureFiles[i] == wanted) {
            m_comboTexture->setCurrentIndex(int(i));
            return;
        }
    }
}

void WidgetBrushEditStroke::onButtonTextureReloadList(bool)
{
    zelk::NWaitCursor wait;
    ReloadTextureCombo();
}

void WidgetBrushEditStroke::onComboTexture(int)
{
    textureChosen();
    IBrushPageHost* host = BrushPageHost();
    zelk::CBrushInfo* brush = PageEditedBrush();
    if (!host || !brush) return;
    // The host applies before the texture is loaded, so the load works on the brush as it stands
    // after the choice.
    host->setBrushInfo();
    {
        // The block limits the wait cursor to the load; it is gone before the previews are
        // redrawn.
        zelk::NWaitCursor wait;
        PageLoadBrushTexture(brush);
    }
    enableDisable();
    host->updatePreviewAll();
}

void WidgetBrushEditStroke::onButtonTextureReset(bool)
{
    zelk::NWaitCursor wait;
    zelk::CBrushUnifiedStroke* stroke = CurrentStroke();
    if (!stroke || !BrushEditWaitIdle()) return;
    stroke->ResetTexture(false);
    stroke->UpdateTexture();
    // The controls are read back from the reset stroke first, because updateTextureWidget() looks
    // at the texture combo's row.
    getBrushUnified();
    updateTextureWidget();
    if (IBrushPageHost* host = BrushPageHost()) host->updatePreviewAll();
}

void WidgetBrushEditStroke::updateTextureWidget()
{
    const zelk::CVazavBrushResource* resources = PageResources();
    // Both pointers are null on row 0, without resources or without a stroke, so neither texture
    // is asked for with a negative index. The helper then shows a plain grey box.
    const bool shown = m_comboTexture->currentIndex() != 0 && resources && m_strokeIndex >= 0;
    updateTextureWidget(shown ? &resources->Texture(m_strokeIndex) : nullptr, m_texturePreview,
                        m_textureView);
    updateTextureWidget(shown ? &resources->WorkingTexture(m_strokeIndex) : nullptr, m_texturePreview2,
                        m_textureView2);
}

void WidgetBrushEditStroke::updateTextureWidget(const zelk::CImage8* texture, zelk::CImage32& preview,
                                                WidgetImage32* view)
{
    // Both previews fit into the source preview's widget.
    const int boxW = m_textureView->width();
    const int boxH = m_textureView->height();
    // Starts as a grey box of the full widget size, which is what remains when there is no texture
    // to draw.
    preview.Resize(boxW, boxH);
    preview.Fill(zelk::MakeBpp32(0xFF808080u));
    const zelk::CBrushUnifiedStroke* stroke = CurrentStroke();
    if (texture && texture->Width() > 0 && texture->Height() > 0 && stroke &&
        !stroke->m_textureFile.empty()) {
        const zelk::NRECT fit = zelk::FitRect(boxW, boxH, texture->Width(), texture->Height());
        zelk::CImage8 scaled(fit.width, fit.height);
        zelk::Stretch(&scaled, texture, 0, 0, fit.width, fit.height, zelk::STRETCH_COVER, nullptr);
        // The preview takes the fitted size, so the texture goes in at its corner: a
        // centring offset would push part of it out of the image.
        preview.Resize(fit.width, fit.height);
        preview.Fill(zelk::MakeBpp32(0xFFFFFFFFu));
        zelk::CBltInfo<zelk::TBpp32> info;
        info.type = zelk::TBltType::Normal;
        info.opacity = 255;
        info.color = zelk::MakeBpp32(0xFF000000u);
        // Black is blended at full opacity through the scaled 8-bit image onto the white ground,
        // which makes a one-channel texture visible in a 32-bit preview.
        zelk::BltRect(&info, preview, 0, 0, scaled, 0, 0, fit.width, fit.height);
    }
    view->updateImage(&preview);
    view->repaint();
}
