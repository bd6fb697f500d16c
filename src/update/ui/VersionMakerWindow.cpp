/*
 * The version-maker window keeps one VersionValues in seven line edits, and boxes() and setBoxes()
 * convert between the two. The four buttons either read a version file of the program folder into
 * the boxes or write the boxes into one. Reading and writing go through readVersionFile and
 * writeVersionFile, and paths come from programFile, so an existing file under another letter case
 * is reused rather than duplicated. Errors are passed to RunState::AppException.
 */
#include "update/ui/VersionMakerWindow.h"

#include "app/RunState.h"
#include "app/ui/FormBuilder.h"
#include "common/Dialogs.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lgx::update::ui {
using app::ui::captionFor;
using app::ui::named;

namespace {
// The maintainers' web server; any server that serves the two files works.
const QString kServer = QStringLiteral("https://update.example.com/lgx710_tcp/");

QLineEdit* box(const QString& name, const QString& text, QWidget* parent) {
    auto* e = named<QLineEdit>(name, parent);
    e->setText(text);
    return e;
}

// A file group ("file1", "file3") with its three boxes captioned "Name", "ver", "Addr".
QGroupBox* fileGroup(const QString& title, QLineEdit* name, QLineEdit* ver, QLineEdit* addr,
                     QWidget* parent) {
    // The boxes were created under `info`; moving them into the group puts them beside the
    // captions built here.
    auto* g = new QGroupBox(title, parent);
    auto* form = new QFormLayout(g);
    for (QLineEdit* e : {name, ver, addr})
        e->setParent(g);
    form->addRow(captionFor(name, QStringLiteral("Name"), g), name);
    form->addRow(captionFor(ver, QStringLiteral("ver"), g), ver);
    form->addRow(captionFor(addr, QStringLiteral("Addr"), g), addr);
    return g;
}
} // namespace

TfVersionMaker::TfVersionMaker(app::RunState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), m_state(state) {
    setObjectName(QStringLiteral("fVersionMaker"));
    setWindowTitle(QStringLiteral("VersionMaker"));
    resize(600, 400);

    auto* info = new QGroupBox(QStringLiteral("UpdateInfo"), this);
    // The file-name part swaps its last three characters: "version_new_tcp.ini" becomes
    // "version_new_tcp.txt".
    edtNewVersionURL = box(QStringLiteral("edtNewVersionURL"),
                           kServer + kNewVersionFile.chopped(3) + QStringLiteral("txt"), info);
    edtUpdateFile1Name =
        box(QStringLiteral("edtUpdateFile1Name"), QStringLiteral("LGX710_TCP.exe "), info);
    edtUpdateFile1Ver = box(QStringLiteral("edtUpdateFile1Ver"), QStringLiteral("1.4.0"), info);
    edtUpdateFile1Addr =
        box(QStringLiteral("edtUpdateFile1Addr"), kServer + QStringLiteral("LGX710_TCP.zip"), info);
    edtUpdateFile3Name =
        box(QStringLiteral("edtUpdateFile3Name"), QStringLiteral("AutoUpgrade_TCP.exe"), info);
    edtUpdateFile3Ver = box(QStringLiteral("edtUpdateFile3Ver"), QStringLiteral("2.0"), info);
    edtUpdateFile3Addr = box(QStringLiteral("edtUpdateFile3Addr"),
                             kServer + QStringLiteral("AutoUpgrade_TCP.zip"), info);

    auto* url = new QFormLayout;
    url->addRow(captionFor(edtNewVersionURL, QStringLiteral("NewVersion URL"), info),
                edtNewVersionURL);
    auto* infoLayout = new QVBoxLayout(info);
    infoLayout->addLayout(url);
    infoLayout->addWidget(fileGroup(QStringLiteral("file1"), edtUpdateFile1Name, edtUpdateFile1Ver,
                                    edtUpdateFile1Addr, info));
    infoLayout->addWidget(fileGroup(QStringLiteral("file3"), edtUpdateFile3Name, edtUpdateFile3Ver,
                                    edtUpdateFile3Addr, info));

    btnMakeNewVerFile = named<QPushButton>(QStringLiteral("btnMakeNewVerFile"), this,
                                           QStringLiteral("MakeNewVerFile"));
    btnMakeOldVerFile = named<QPushButton>(QStringLiteral("btnMakeOldVerFile"), this,
                                           QStringLiteral("MakeOldVerFile"));
    btnOpenNewVerFile = named<QPushButton>(QStringLiteral("btnOpenNewVerFile"), this,
                                           QStringLiteral("OpenNewVerFile"));
    btnOpenOldVerFile = named<QPushButton>(QStringLiteral("btnOpenOldVerFile"), this,
                                           QStringLiteral("OpenOldVerFile"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b :
         {btnMakeNewVerFile, btnMakeOldVerFile, btnOpenNewVerFile, btnOpenOldVerFile})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addLayout(buttons);

    connect(btnMakeNewVerFile, &QPushButton::clicked, this, &TfVersionMaker::MakeNewVerFileClick);
    connect(btnMakeOldVerFile, &QPushButton::clicked, this, &TfVersionMaker::MakeOldVerFileClick);
    // Each click resolves the path again, so a file created or renamed since the window was built
    // is found.
    connect(btnOpenNewVerFile, &QPushButton::clicked, this,
            [this] { VersionInIOpen(programFile(kNewVersionFile)); });
    connect(btnOpenOldVerFile, &QPushButton::clicked, this,
            [this] { VersionInIOpen(programFile(kInstalledVersionFile)); });
}

void TfVersionMaker::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Reloads on every show, so edits that were not written are replaced by the installed file's
    // values.
    VersionInIOpen(programFile(kInstalledVersionFile));
}

VersionValues TfVersionMaker::boxes() const {
    // The braces follow the member order of VersionValues and VersionEntry: address, then name,
    // version and address for each file.
    return {edtNewVersionURL->text(),
            {edtUpdateFile1Name->text(), edtUpdateFile1Ver->text(), edtUpdateFile1Addr->text()},
            {edtUpdateFile3Name->text(), edtUpdateFile3Ver->text(), edtUpdateFile3Addr->text()}};
}

void TfVersionMaker::setBoxes(const VersionValues& v) {
    edtNewVersionURL->setText(v.Addr);
    edtUpdateFile1Name->setText(v.File1.FileName);
    edtUpdateFile1Ver->setText(v.File1.FileVer);
    edtUpdateFile1Addr->setText(v.File1.FileAddr);
    edtUpdateFile3Name->setText(v.File3.FileName);
    edtUpdateFile3Ver->setText(v.File3.FileVer);
    edtUpdateFile3Addr->setText(v.File3.FileAddr);
}

void TfVersionMaker::VersionInIOpen(const QString& path) {
    // Starting from the boxes' own text means a decipher error leaves the boxes after the failing
    // key as they were. A missing file instead replaces all seven with installedDefaults, whose
    // addresses are empty.
    VersionValues v = boxes();
    const QString error = readVersionFile(path, v, VersionValues::installedDefaults());
    setBoxes(v); // values read before an error stay in their boxes
    if (!error.isEmpty()) m_state.AppException(error);
}

bool TfVersionMaker::VersionInIMaker(const QString& name) {
    // programFile picks an existing spelling first, so that file is overwritten in place;
    // writeVersionFile keeps any keys beyond the seven.
    const QString error = writeVersionFile(programFile(name), boxes());
    if (!error.isEmpty()) m_state.AppException(error);
    return error.isEmpty();
}

void TfVersionMaker::MakeNewVerFileClick() {
    // Shown before the write, whatever its result; the file written still has the .ini name.
    common::Dialogs::current().message(QStringLiteral("저장후 ini파일을 txt파일로 변경하세요."));
    VersionInIMaker(kNewVersionFile);
}

void TfVersionMaker::MakeOldVerFileClick() {
    // The confirmation appears only after a successful write; a failure was already reported
    // inside VersionInIMaker.
    if (VersionInIMaker(kInstalledVersionFile))
        common::Dialogs::current().message(QStringLiteral("저장되었습니다."));
}

} // namespace lgx::update::ui
