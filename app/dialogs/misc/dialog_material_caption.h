// The line width shared by the panel frame dialogs: a spin box of 1 .. 100 pixels and,
// in a row below it, the width as millimetres at the document's resolution.
#pragma once

#include <QDialog>
#include <QString>

class QBoxLayout;
class QLabel;
class QSpinBox;

// pixels at dpi in millimetres with at most two decimals and " mm"; empty for a dpi
// of 0 or less (no document), where the caption keeps its text.
QString MaterialWidthCaption(int pixels, int dpi);

class DialogMaterialWidth : public QDialog {
    Q_OBJECT
public:
    // The document's resolution for the caption; 0 without a document.
    void setDpi(int dpi) { m_dpi = dpi; }
    void updateCaption();

    QSpinBox* m_width = nullptr;
    QLabel* m_caption = nullptr;

protected:
    // Makes the spin box; the subclass places it.
    explicit DialogMaterialWidth(QWidget* parent);
    // Appends the caption row.
    void AddCaptionRow(QBoxLayout* box);
    // On showing: the spin box takes the focus with its text selected.
    void FocusWidth();

private:
    void onSpin(int);

    int m_dpi = 0;
};
