/*
 * Draws a line-number strip beside a plain text editor and highlights the line with the cursor.
 * The strip is a child widget lying in the viewport's left margin, so margin and strip must use
 * the same width, which grows with the number of digits. Editor signals keep the width, scroll
 * position and highlight up to date.
 */
#include "app/dialogs/brush/code_editor.h"

#include "zelk/core/vazav.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>

#include <algorithm>

CodeEditor::CodeEditor(QWidget* parent) : QPlainTextEdit(parent), m_lineNumberArea(new LineNumberArea(this))
{
    connect(this, &CodeEditor::blockCountChanged, this, &CodeEditor::updateLineNumberAreaWidth);
    connect(this, &CodeEditor::updateRequest, this, &CodeEditor::updateLineNumberArea);
    connect(this, &CodeEditor::cursorPositionChanged, this, &CodeEditor::highlightCurrentLine);
    // The signals report only later changes, so the first margin and highlight are set by hand.
    updateLineNumberAreaWidth(0);
    highlightCurrentLine();
}

// With 100 blocks the loop divides twice, giving three digits: three times the width of a 9, plus
// 3 pixels.
int CodeEditor::lineNumberAreaWidth() const
{
    int digits = 1;
    for (int count = std::max(1, blockCount()); count >= 10; count /= 10) ++digits;
    return 3 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
}

QColor CodeEditor::CurrentLineColor(bool dark) { return dark ? QColor(80, 80, 80) : QColor(240, 240, 240); }

void CodeEditor::updateLineNumberAreaWidth(int) { setViewportMargins(lineNumberAreaWidth(), 0, 0, 0); }

void CodeEditor::updateLineNumberArea(const QRect& rect, int dy)
{
    // A vertical scroll moves the pixels already drawn; otherwise only the changed band is
    // repainted.
    if (dy)
        m_lineNumberArea->scroll(0, dy);
    else
        m_lineNumberArea->update(0, rect.y(), m_lineNumberArea->width(), rect.height());
    if (rect.contains(viewport()->rect())) updateLineNumberAreaWidth(0);
}

void CodeEditor::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect cr = contentsRect();
    m_lineNumberArea->setGeometry(QRect(cr.left(), cr.top(), lineNumberAreaWidth(), cr.height()));
}

void CodeEditor::highlightCurrentLine()
{
    QList<QTextEdit::ExtraSelection> extra;
    if (!isReadOnly()) {
        QTextEdit::ExtraSelection selection;
        selection.format.setBackground(CurrentLineColor(zelk::CVazav::DarkMode()));
        selection.format.setProperty(QTextFormat::FullWidthSelection, true);
        selection.cursor = textCursor();
        // Without a selection the format covers just the cursor's line, not all the selected text.
        selection.cursor.clearSelection();
        extra.append(selection);
    }
    // Replaces the whole list, which removes the previous line's highlight; in a read-only editor
    // the empty list clears it.
    setExtraSelections(extra);
}

// Paints on the strip, so it has to run inside the strip's own paint event. It walks blocks from
// the first visible one to the bottom of the dirty area; a wrapped block gets one number, at its
// top line.
void CodeEditor::lineNumberAreaPaintEvent(QPaintEvent* event)
{
    QPainter painter(m_lineNumberArea);
    painter.fillRect(event->rect(), Qt::lightGray);
    QTextBlock block = firstVisibleBlock();
    int number = block.blockNumber();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    const int lineHeight = fontMetrics().height();
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible() && bottom >= event->rect().top()) {
            painter.setPen(Qt::black);
            painter.drawText(0, top, m_lineNumberArea->width(), lineHeight, Qt::AlignRight,
                             QString::number(number + 1));
        }
        block = block.next();
        top = bottom;
        bottom = top + qRound(blockBoundingRect(block).height());
        ++number;
    }
}
