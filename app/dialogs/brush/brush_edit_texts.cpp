/*
 * Puts translated texts on the brush editor's parameter rows and lists the texture files for its
 * combo boxes. Captions are chosen by brush type and written by position into the caller's label
 * array, so the order of ids in each list is the order of the rows. The texture list is kept
 * twice, as paths and as combo items, and the two must grow together because callers turn a combo
 * index into a path.
 */
#include "app/dialogs/brush/brush_edit_texts.h"

#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/vazav_folder.h"
#include "_vazav/qvp/file_brush_texture.h"
#include "app/i18n/trans_brush_edit.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>

#include <initializer_list>

namespace {

// Caption ids of a type's rows, row i from ids[i]; -1 keeps the slot's label.
struct NCaptionRow {
    int row;
    int id;
    const char* suffix;
};
struct NTooltipRow {
    int row;
    int id;
};

void SetCaptions(QLabel** labels, std::initializer_list<NCaptionRow> rows)
{
    for (const NCaptionRow& r : rows)
        labels[r.row]->setText(BrushEditStr(r.id) + QString::fromLatin1(r.suffix));
}

// Fills rows from 0 and leaves labels past the end of the list as they were. Nothing checks the
// array's length; the longest lists below have nine ids, hence the nine labels callers must
// supply.
void SetIds(QLabel** labels, std::initializer_list<int> ids)
{
    int row = 0;
    for (int id : ids) labels[row++]->setText(BrushEditStr(id));
}

void SetTooltips(QLabel** labels, std::initializer_list<NTooltipRow> rows)
{
    for (const NTooltipRow& r : rows) labels[r.row]->setToolTip(BrushEditStr(r.id));
}

} // namespace

QString BrushEditStr(int id) { return Trans_StrBrushEdit(id); }

void ApplyBrushOptionCaptions(const zelk::CBrushInfo& brush, QLabel** labels)
{
    switch (brush.Type()) {
    case zelk::BrushWC: SetIds(labels, {14, 15}); break;
    case zelk::BrushEraser: SetIds(labels, {100}); break;
    // The two edge types share caption 34 and differ only in its unit, percent or pixels.
    case zelk::BrushEdge: SetCaptions(labels, {{0, 34, " (%)"}, {1, 69, ""}}); break;
    case zelk::BrushEdge2: SetCaptions(labels, {{0, 34, " (px)"}, {1, 69, ""}}); break;
    case zelk::BrushBlur: SetIds(labels, {12}); break;
    case zelk::BrushFinger: SetIds(labels, {53}); break;
    case zelk::BrushBitmap:
        SetIds(labels, {18, 40, 41, 42, 21, 27, 28, 54, 67});
        SetTooltips(labels, {{3, 55}, {7, 56}});
        break;
    case zelk::BrushBitmapWC:
        SetIds(labels, {18, 40, 41, 42, 14, 15, 54, 67});
        // Tooltip 56 belongs to caption 54, which is row 6 here but row 7 for BrushBitmap; when a
        // caption list changes, its tooltip rows must follow.
        SetTooltips(labels, {{3, 55}, {6, 56}});
        break;
    case zelk::BrushScatter: SetIds(labels, {23, 24, 25, 40, 41, 42, 21, 27, 28}); break;
    case zelk::BrushScatterWC: SetIds(labels, {23, 24, 25, 40, 41, 42, 14, 15}); break;
    case zelk::BrushScatterMix: SetIds(labels, {23, 24, 25, 40, 41, 42}); break;
    case zelk::BrushPattern: SetIds(labels, {21, 37}); break;
    case zelk::BrushRoller:
        SetIds(labels, {21, 47, 28, 44, 45, 46});
        SetTooltips(labels, {{4, 58}, {5, 57}});
        break;
    default: break;
    }
}

void FillTextureComboFrom(const QString& folder, std::vector<QString>& paths, QComboBox* combo,
                          const QString& languagePrefix)
{
    paths.clear();
    combo->clear();
    // The path goes in before the item, since adding the first item to an empty combo makes it
    // current and signals index 0 at once.
    paths.push_back(QString());
    combo->addItem("---");
    // An empty QDir path means the current directory, whose files would otherwise be listed.
    if (folder.isEmpty()) return;
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    // Files with other suffixes enter neither list. Sorting is by file name, so a package a.qvp
    // with the stored name "Zebra" still comes before b.png.
    for (const QFileInfo& file : files) {
        const QString suffix = file.suffix().toLower();
        const QString path = file.absoluteFilePath();
        if (suffix == "qvp") {
            const std::wstring name = zelk::CVazavFileBrushTexture::GetName(
                path.toStdWString(), languagePrefix.toStdWString(), L"en:");
            paths.push_back(path);
            combo->addItem(QString::fromStdWString(name));
        } else if (suffix == "png") {
            paths.push_back(path);
            combo->addItem(file.fileName());
        }
    }
}

void FillTextureCombo(std::vector<QString>& paths, QComboBox* combo, const QString& languagePrefix)
{
    FillTextureComboFrom(QString::fromStdWString(zelk::CVazavFolder::GetBrushTexture()), paths, combo,
                         languagePrefix);
}
