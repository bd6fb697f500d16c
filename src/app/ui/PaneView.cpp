/*
 * Mirrors a LineList model into an editable, non-wrapping text widget and coalesces appends into
 * batches. Each `appended` signal only starts a 50 ms single-shot timer if it is not already
 * running, so a burst of appends leads to one `flush`. `flush` masks every line past `m_shown`,
 * joins them and adds them in one call. A reset clears the widget and replays the whole model.
 * `setModel` first cuts every link from the previous model, so the view follows only one model at
 * a time.
 */
#include "app/ui/PaneView.h"

#include "kvx/ConverterLines.h"

namespace lgx::app::ui {

PaneView::PaneView(common::LineList* model, QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    m_tick.setInterval(50);
    // Because it is single-shot and started only when inactive, the first append of a burst fixes
    // the deadline and later appends do not push it back.
    m_tick.setSingleShot(true);
    connect(&m_tick, &QTimer::timeout, this, &PaneView::flush);
    setModel(model);
}

void PaneView::setModel(common::LineList* model) {
    // Drops every connection from the old model to this view, so its later appends and resets no
    // longer reach the widget.
    if (m_model) disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        setObjectName(m_model->objectName());
        connect(m_model, &common::LineList::appended, this, &PaneView::onAppended);
        connect(m_model, &common::LineList::reset, this, &PaneView::onReset);
    }
    // Runs even when the model is null: the text is cleared and `flush` returns early.
    onReset();
}

void PaneView::onAppended(int) {
    if (!m_tick.isActive()) m_tick.start();
}

void PaneView::onReset() {
    m_tick.stop();
    clear();
    m_shown = 0;
    flush();
}

void PaneView::flush() {
    if (!m_model) return;
    const QStringList& lines = m_model->lines();
    // With nothing new, this returns before `appendPlainText`, which would otherwise add a blank
    // paragraph.
    if (m_shown >= lines.size()) return;
    QStringList pending;
    pending.reserve(lines.size() - m_shown);
    for (qsizetype i = m_shown; i < lines.size(); ++i)
        pending << kvx::maskSecrets(lines.at(i)); // a pane never shows the converter password
    m_shown = int(lines.size());
    appendPlainText(pending.join(QLatin1Char('\n')));
}

} // namespace lgx::app::ui
