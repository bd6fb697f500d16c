/*
 * Shows a line list as editable text and writes the operator's text back into it. Appends are
 * batched by a single-shot timer and added at the end, a reset redraws everything, and typing only
 * sets a flag until commit().
 */
#include "logger/ui/ProgramEditor.h"

#include <QScrollBar>
#include <QTextCursor>

namespace lgx::logger::ui {

ProgramEditor::ProgramEditor(common::LineList* model, QWidget* parent)
    : QPlainTextEdit(parent), m_model(model) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Lines read from a logger are drawn once per tick, not one widget update per line.
    m_tick.setInterval(50);
    // onAppended starts it only when it is idle, so a burst of appends within 50 ms is drawn by
    // one flush.
    m_tick.setSingleShot(true);
    connect(&m_tick, &QTimer::timeout, this, &ProgramEditor::flush);
    connect(this, &QPlainTextEdit::textChanged, this, &ProgramEditor::onTextChanged);
    if (m_model) {
        setObjectName(m_model->objectName());
        connect(m_model, &common::LineList::appended, this, &ProgramEditor::onAppended);
        connect(m_model, &common::LineList::reset, this, &ProgramEditor::onReset);
    }
    onReset();
}

QStringList ProgramEditor::linesOf(const QString& text) {
    // Example: "a\nb" gives two lines, and "a\n" gives "a" and an empty line.
    return text.isEmpty() ? QStringList{} : text.split(QLatin1Char('\n'));
}

void ProgramEditor::onAppended() {
    if (!m_tick.isActive()) m_tick.start();
}

void ProgramEditor::onReset() {
    // A reset caused by commit(): the text already matches the list, so only the drawn count is
    // brought up to date.
    if (m_committing) {
        m_shown = m_model->lines().size();
        return;
    }
    m_tick.stop();
    m_quiet = true;
    setPlainText(m_model ? m_model->text() : QString());
    m_quiet = false;
    m_shown = m_model ? m_model->lines().size() : 0;
    m_edited = false;
}

void ProgramEditor::flush() {
    if (!m_model) return;
    const QStringList& lines = m_model->lines();
    if (m_shown >= lines.size()) return;
    QString text = m_shown > 0 ? QStringLiteral("\n") : QString();
    text += lines.mid(m_shown).join(QLatin1Char('\n'));
    m_shown = lines.size();
    QScrollBar* bar = verticalScrollBar();
    // Read before inserting, so the view follows new lines only if it was already at the bottom.
    const bool atEnd = bar->value() == bar->maximum();
    // Appended at the end of the text, wherever the operator's cursor is.
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    m_quiet = true;
    end.insertText(text);
    m_quiet = false;
    if (atEnd) bar->setValue(bar->maximum());
}

void ProgramEditor::onTextChanged() {
    if (m_quiet) return;
    m_edited = true;
    emit edited();
}

void ProgramEditor::commit() {
    flush();
    if (!m_edited || !m_model) return;
    m_committing = true;
    m_model->setLines(linesOf(toPlainText()));
    m_committing = false;
    m_edited = false;
}

} // namespace lgx::logger::ui
