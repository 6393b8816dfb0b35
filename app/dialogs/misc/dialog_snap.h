// The name a snap guide is saved under: one line edit, OK and Cancel.
#pragma once

#include <QDialog>

class QHideEvent;
class QLineEdit;
class QShowEvent;

class DialogSnap : public QDialog {
    Q_OBJECT
public:
    explicit DialogSnap(QWidget* parent = nullptr);

    QLineEdit* m_edit = nullptr;

    static bool gPosInit;
    static int gPosX, gPosY;

    // Runs the dialog starting at initial; false when cancelled, else name holds the
    // edit's text unchanged (possibly empty). Tests replace the modal run.
    static bool Ask(QWidget* parent, const QString& initial, QString* name);
    using TRunner = int (*)(DialogSnap&);
    static TRunner SetRunner(TRunner runner);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
};
