// The outline of a tip of a unified brush as SVG path data: one of four built-in
// shapes or any typed or pasted path. The caller fills pathEdit, runs the dialog and
// reads pathEdit back when it was accepted; nothing is parsed here.
#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QPlainTextEdit;

class DialogPathEdit : public QDialog {
    Q_OBJECT
public:
    explicit DialogPathEdit(QWidget* parent = nullptr);
    ~DialogPathEdit() override;

    // The path text of combo entry index: empty for 0 and any index outside 1..4.
    static QString PresetPath(int index);
    // The box's text as one path: its lines without the empty ones, joined with a
    // blank so that numbers on neighbouring lines stay apart.
    static QString JoinedPath(const QString& text);

    // Runs the dialog modally over text; true, with text replaced by the joined
    // path, when accepted. Tests replace the modal run through SetRunner.
    static bool Run(QString& text);
    using TRunner = std::function<int(DialogPathEdit& dialog)>;
    static void SetRunner(TRunner runner);

    QComboBox* combo = nullptr;
    QPlainTextEdit* pathEdit = nullptr;

public slots:
    void onCombo(int index);
};
