/*
 * Declares the widget-based Dialogs implementation. The owner is held in a QPointer, so if the
 * owner window is destroyed, later dialogs open without a parent.
 */
#pragma once
#include "common/Dialogs.h"

#include <QPointer>
#include <QWidget>

namespace lgx::app::ui {

// Message boxes and pickers of the running program.
class WidgetDialogs final : public common::Dialogs {
public:
    explicit WidgetDialogs(QWidget* owner) : m_owner(owner) {}
    void message(const QString& text) override;
    void notice(const QString& text) override;
    bool question(const QString& text, QPoint offset) override;
    QString openFile(const common::OpenFileRequest& request) override;
    QString saveFile(const common::OpenFileRequest& request) override;
    QString selectFolder(const QString& title, const QString& startFolder) override;

private:
    QPointer<QWidget> m_owner;
};

} // namespace lgx::app::ui
