#pragma once
#include "common/LineList.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

namespace lgx::logger::ui {

// The program editor: shows a line list (the program being read arrives line by line) and lets the
// operator edit it. What the operator types stays in the widget until `commit()` puts it back into
// the list, so a keystroke never re-renders the text under the cursor; the buttons that send or
// save the program commit first.
class ProgramEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ProgramEditor(common::LineList* model, QWidget* parent = nullptr);
    common::LineList* model() const { return m_model; }

    // The operator's text into the list (one entry per text line), when it was edited since the
    // list last changed. Cursor and scroll position stay where they were.
    void commit();
    bool isEdited() const { return m_edited; }
    // Shows lines appended to the list but not yet drawn.
    void flush();
    // The lines of an editor text: an empty text has none.
    static QStringList linesOf(const QString& text);

signals:
    // The operator changed the text (typing, pasting, cutting, undo).
    void edited();

private:
    void onAppended();
    void onReset();
    void onTextChanged();

    QPointer<common::LineList> m_model;
    qsizetype m_shown = 0;
    bool m_quiet = false;      // the editor itself is changing the text
    bool m_committing = false; // the list changes because of commit(): the text already shows it
    bool m_edited = false;
    QTimer m_tick;
};

} // namespace lgx::logger::ui
