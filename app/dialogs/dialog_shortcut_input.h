// The key capture of the shortcut editor: one chord from the keyboard for the command
// being edited. Reserved chords are refused, and a chord that another command holds is
// named, with the offer to take it over.
#pragma once

#include "app/settings/shortcut_table.h"

#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QKeyEvent;
class QLabel;
class QPushButton;

class DialogShortcutInput : public QDialog {
    Q_OBJECT

public:
    explicit DialogShortcutInput(QWidget* parent);

    QSize sizeHint() const override;
    static QString Str(int id);
    // The key text of a key code; empty for a key that no chord may use.
    static QString KeyText(int key);

    // The entry being edited: set before the dialog runs, its chord read afterwards.
    void SetPattern(const CShortcutPattern& pattern) { m_pattern = pattern; }
    const CShortcutPattern& Pattern() const { return m_pattern; }
    // How many keys of the chord being captured are held down; never below 0.
    int HeldKeys() const { return m_keyCount; }

    QString ChordText() const;
    QString StatusText() const;
    QString ConflictText() const;
    bool PictureShown() const;
    QPushButton* OverwriteButton() const { return m_overwrite; }
    QPushButton* OkButton() const;

public slots:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void onOverwirte();

private:
    CShortcutPattern m_pattern;
    int m_keyCount = 0;
    QLabel* m_prompt = nullptr;
    QLabel* m_picture = nullptr;
    QLabel* m_chord = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_conflict = nullptr;
    QPushButton* m_overwrite = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};
