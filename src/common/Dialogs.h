#pragma once
#include <QPoint>
#include <QString>

namespace lgx::common {

struct OpenFileRequest {
    QString title;
    QString folder;        // initial folder
    QString defaultSuffix; // e.g. "csv"
    QString filter;        // Qt filter text, e.g. "csv files (*.csv *.CSV)"
    QString fileName = {}; // the name a save dialog proposes in `folder`
};

// Every message box, Yes/No question and file/folder picker goes through this interface.
// The window implementation uses message boxes and file dialogs; tests install a scripted fake.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void message(const QString& text) = 0;
    // A message that does not wait for its OK: a box that waited would hold every wait below it on
    // the stack, such as a scheduled run's, until the operator comes back.
    virtual void notice(const QString& text) { message(text); }
    // A warning with Yes and No; `offset` is where the box goes relative to the main window.
    virtual bool question(const QString& text, QPoint offset = {}) = 0;
    virtual QString openFile(const OpenFileRequest& request) = 0; // empty: cancelled
    // A file to write (asks before replacing one); empty: cancelled. Headless: always cancelled.
    virtual QString saveFile(const OpenFileRequest& request) {
        Q_UNUSED(request);
        return {};
    }
    virtual QString selectFolder(const QString& title, const QString& startFolder) = 0;

    static Dialogs& current();
    static void install(Dialogs* dialogs); // not owned; nullptr: a silent default
};

} // namespace lgx::common
