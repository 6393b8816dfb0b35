// The list of brush sizes the size palette offers, edited as plain text, one size per
// line. The dialog comes back where the user last left it during the run.
#pragma once

#include <QDialog>

#include <vector>

class QPushButton;
class QTextEdit;

class DialogBrushSize : public QDialog {
    Q_OBJECT
public:
    explicit DialogBrushSize(QWidget* parent = nullptr);

    static QString Str(int id);
    QSize sizeHint() const override;
    // The list shown when the dialog shows.
    void SetBrushSize(const std::vector<double>& sizes) { m_sizes = sizes; }
    // The sizes of the text in its order: every line that reads as a number above 0
    // and at most the largest brush size, one below the smallest brush size raised to
    // it, up to LIST_MAX_ENTRIES sizes; other lines are dropped.
    std::vector<double> GetBrushSize() const;
    // The entered sizes into sizes; false, sizes as they were, when the text holds no
    // valid size: an empty palette would offer nothing to choose.
    bool TakeSizes(std::vector<double>& sizes) const;
    QTextEdit* Text() const { return m_text; }
    QPushButton* InitButton() const { return m_init; }

    static bool gPosInit;
    static int gPosX;
    static int gPosY;

public slots:
    // The text becomes the default size list.
    void onButtonInit(bool checked);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void ShowSizes(const std::vector<double>& sizes);

    std::vector<double> m_sizes;
    QPushButton* m_init = nullptr;
    QTextEdit* m_text = nullptr;
};
