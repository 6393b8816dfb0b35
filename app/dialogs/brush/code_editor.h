// The plain-text editor brush scripts are written in: a line-number gutter on its
// left, which widens by a digit as the document passes 9, 99, 999 lines and narrows
// again below them, and a highlighted background under the line of the text cursor
// (none while read-only). The gutter keeps light grey with black numbers in a dark
// interface; only the current line follows it.
//
// GUI thread only.
#pragma once

#include <QPlainTextEdit>

class LineNumberArea;

class CodeEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CodeEditor(QWidget* parent = nullptr);

    void lineNumberAreaPaintEvent(QPaintEvent* event);
    // 3 pixels and one width of "9" per decimal digit of the block count.
    int lineNumberAreaWidth() const;
    LineNumberArea* lineNumberArea() const { return m_lineNumberArea; }

    // Background of the current line, by the interface's scheme.
    static QColor CurrentLineColor(bool dark);

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void updateLineNumberAreaWidth(int newBlockCount);
    void highlightCurrentLine();
    void updateLineNumberArea(const QRect& rect, int dy);

private:
    LineNumberArea* m_lineNumberArea;
};

// The gutter: a child the editor paints; no state of its own.
class LineNumberArea : public QWidget {
public:
    explicit LineNumberArea(CodeEditor* editor) : QWidget(editor), m_codeEditor(editor) {}
    QSize sizeHint() const override { return QSize(m_codeEditor->lineNumberAreaWidth(), 0); }

protected:
    void paintEvent(QPaintEvent* event) override { m_codeEditor->lineNumberAreaPaintEvent(event); }

private:
    CodeEditor* m_codeEditor;
};
