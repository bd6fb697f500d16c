#pragma once
#include "update/VersionFile.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace lgx::app {
class RunState;
}

namespace lgx::update::ui {

// The version maker: edits and writes the installed and the new-version file for the maintainers.
// On show it reads the installed file of the program folder.
class TfVersionMaker : public QWidget {
    Q_OBJECT
public:
    explicit TfVersionMaker(app::RunState& state, QWidget* parent = nullptr);

    // Fills the boxes from the version file at `path` (errors go to the error handler).
    void VersionInIOpen(const QString& path);
    // Writes the boxes into program folder + `name`; true when the file was written.
    bool VersionInIMaker(const QString& name);

    VersionValues boxes() const;
    void setBoxes(const VersionValues& values);

    QLineEdit* edtNewVersionURL;
    QLineEdit* edtUpdateFile1Name;
    QLineEdit* edtUpdateFile1Ver;
    QLineEdit* edtUpdateFile1Addr;
    QLineEdit* edtUpdateFile3Name;
    QLineEdit* edtUpdateFile3Ver;
    QLineEdit* edtUpdateFile3Addr;
    QPushButton* btnMakeNewVerFile;
    QPushButton* btnMakeOldVerFile;
    QPushButton* btnOpenNewVerFile;
    QPushButton* btnOpenOldVerFile;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void MakeNewVerFileClick();
    void MakeOldVerFileClick();

    app::RunState& m_state;
};

} // namespace lgx::update::ui
