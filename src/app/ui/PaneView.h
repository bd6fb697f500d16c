#pragma once
#include "common/LineList.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

namespace lgx::app::ui {

// Shows a LineList. Lines appended to the model are joined and added once per repaint tick, so a
// burst of thousands of lines costs one widget update instead of one per line.
class PaneView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit PaneView(common::LineList* model, QWidget* parent = nullptr);
    void setModel(common::LineList* model);
    common::LineList* model() const { return m_model; }
    void flush(); // show pending lines now

private:
    void onAppended(int first);
    void onReset();

    QPointer<common::LineList> m_model;
    int m_shown = 0;
    QTimer m_tick;
};

} // namespace lgx::app::ui
