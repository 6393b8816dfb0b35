// The name of a brush group, asked for a new group and for a rename. The name is kept
// as typed (not trimmed, possibly empty). The dialog comes back where the user last
// left it during the run, with its name selected.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

class DialogBrushFolder : public QDialog {
    Q_OBJECT
public:
    explicit DialogBrushFolder(QWidget* parent = nullptr);

    static QString Str(int id);
    QSize sizeHint() const override;
    void setFolderName(const QString& name);
    QString folderName() const;
    QLineEdit* NameBox() const { return m_name; }

    // Where the dialog was last hidden; gPosInit once it has been.
    static bool gPosInit;
    static int gPosX;
    static int gPosY;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    QLineEdit* m_name = nullptr;
};
