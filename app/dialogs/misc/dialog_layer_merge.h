// The options of merging every layer into one: whether invisible layers and text
// layers stay out of the merge, and whether the background colour is merged in. The
// command that opens it keeps the last accepted choices for the run and offers them.
#pragma once

#include <QDialog>

class QCheckBox;
class QHideEvent;
class QShowEvent;

class DialogLayerMerge : public QDialog {
    Q_OBJECT
public:
    explicit DialogLayerMerge(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    // The starting state of the three boxes. Without a background to merge (no
    // document, or a transparent background) the third box is greyed and unchecked.
    void Init(bool keepHidden, bool keepText, bool withBackground, bool backgroundAvailable);

    QCheckBox* m_hidden = nullptr;
    QCheckBox* m_text = nullptr;
    QCheckBox* m_background = nullptr;

    static bool gPosInit;
    static int gPosX, gPosY;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
};
