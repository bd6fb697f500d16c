/*
 * Implements the Dialogs interface with Qt message boxes and file dialogs. All of them are
 * parented to the owner window and titled with the application name. Every call except `notice`
 * runs a modal loop and returns only when the user closes the dialog. The pickers return an empty
 * string when the user cancels or selects nothing.
 */
#include "app/ui/WidgetDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace lgx::app::ui {

void WidgetDialogs::message(const QString& text) {
    // The box lives on the stack because `exec` blocks until OK is pressed.
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                    m_owner);
    box.exec();
}

void WidgetDialogs::notice(const QString& text) {
    // The box is allocated on the heap because `open` returns before the box closes;
    // `WA_DeleteOnClose` frees it afterwards.
    auto* box = new QMessageBox(QMessageBox::NoIcon, QApplication::applicationName(), text,
                                QMessageBox::Ok, m_owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open(); // returns at once; the box closes itself on OK
}

bool WidgetDialogs::question(const QString& text, QPoint offset) {
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text,
                    QMessageBox::Yes | QMessageBox::No, m_owner);
    // The offset is relative to the owner's frame corner: an owner at (100, 200) with offset (40,
    // 30) puts the box at (140, 230). A (0, 0) offset keeps the default placement.
    if (m_owner && !offset.isNull()) box.move(m_owner->frameGeometry().topLeft() + offset);
    // No, Escape and closing the box all return false.
    return box.exec() == QMessageBox::Yes;
}

QString WidgetDialogs::openFile(const common::OpenFileRequest& request) {
    QFileDialog dlg(m_owner, request.title, request.folder, request.filter);
    // `ExistingFile` limits the choice to one file that already exists.
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    if (!request.defaultSuffix.isEmpty()) dlg.setDefaultSuffix(request.defaultSuffix);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().constFirst();
}

QString WidgetDialogs::saveFile(const common::OpenFileRequest& request) {
    QFileDialog dlg(m_owner, request.title, request.folder, request.filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    if (!request.defaultSuffix.isEmpty()) dlg.setDefaultSuffix(request.defaultSuffix);
    // Pre-fills the name field, so accepting at once returns that name.
    if (!request.fileName.isEmpty()) dlg.selectFile(request.fileName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().constFirst();
}

QString WidgetDialogs::selectFolder(const QString& title, const QString& startFolder) {
    QFileDialog dlg(m_owner, title, startFolder);
    dlg.setFileMode(QFileDialog::Directory);
    // Only folders are listed, and the accept button reads "Select".
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    dlg.setLabelText(QFileDialog::Accept, QStringLiteral("Select"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().constFirst();
}

} // namespace lgx::app::ui
