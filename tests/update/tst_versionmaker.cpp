/*
 * Tests the version maker window. It covers the seven line edits with their labels, groups and
 * default texts, loading the installed file when the window is shown, and the four make and open
 * buttons that write or read Version_tcp.ini and version_new_tcp.ini. The Maker fixture bundles a
 * program folder, fake dialogs that record messages, a RunState whose status slot 4 receives
 * errors, and the window built on that state. Files are written with versionFileBytes or raw bytes
 * and read back with readVersionFile, while boxes() and setBoxes() move a whole VersionValues out
 * of and into the edits.
 */
#include "app/RunState.h"
#include "support/FakeDialogs.h"
#include "support/ProgramFolderFixture.h"
#include "update/VersionFile.h"
#include "update/ui/VersionMakerWindow.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace lgx;
using update::VersionValues;
using update::ui::TfVersionMaker;

namespace {
// Every field differs from the maker's defaults, so a successful load is visible in each box.
VersionValues sample() {
    return {QStringLiteral("http://10.0.0.9/v.txt"),
            {QStringLiteral("LGX710_TCP.exe"), QStringLiteral("1.6.0"),
             QStringLiteral("http://10.0.0.9/p.zip")},
            {QStringLiteral("AutoUpgrade_TCP.exe"), QStringLiteral("2.1"),
             QStringLiteral("http://10.0.0.9/u.zip")}};
}

// Members are built in declaration order, so the folder, the fake dialogs and the state all exist
// before the window that is handed the state.
struct Maker {
    test::ProgramFolderFixture home;
    test::FakeDialogs dialogs;
    app::RunState state;
    TfVersionMaker w{state};

    VersionValues file(const QString& name) const {
        VersionValues v;
        // The error text is ignored, so the result is whatever readVersionFile left in v: the
        // installed defaults for a missing file, or a partial read.
        update::readVersionFile(home.path(name), v, VersionValues::installedDefaults());
        return v;
    }
};

// Scans every label in the input's window for one whose buddy is the input and returns null when
// none is linked; the test treats null as a failure.
QLabel* buddyOf(QWidget* input) {
    for (QLabel* l : input->window()->findChildren<QLabel*>())
        if (l->buddy() == input) return l;
    return nullptr;
}
} // namespace

class tst_VersionMaker : public QObject {
    Q_OBJECT
private slots:
    void boxesCarryTheirCaptionsAndDefaults_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("text");
        // Each row names an edit by object name and gives its label text, its group box title and
        // the text it shows before any file is read.
        QTest::newRow("url") << "edtNewVersionURL"
                             << "NewVersion URL"
                             << "UpdateInfo"
                             << "https://update.example.com/lgx710_tcp/version_new_tcp.txt";
        // The text is compared exactly, trailing blank included.
        QTest::newRow("file1 name") << "edtUpdateFile1Name"
                                    << "Name"
                                    << "file1"
                                    << "LGX710_TCP.exe ";
        QTest::newRow("file1 ver") << "edtUpdateFile1Ver"
                                   << "ver"
                                   << "file1"
                                   << "1.4.0";
        QTest::newRow("file1 addr") << "edtUpdateFile1Addr"
                                    << "Addr"
                                    << "file1"
                                    << "https://update.example.com/lgx710_tcp/LGX710_TCP.zip";
        QTest::newRow("file3 name") << "edtUpdateFile3Name"
                                    << "Name"
                                    << "file3"
                                    << "AutoUpgrade_TCP.exe";
        QTest::newRow("file3 ver") << "edtUpdateFile3Ver"
                                   << "ver"
                                   << "file3"
                                   << "2.0";
        QTest::newRow("file3 addr") << "edtUpdateFile3Addr"
                                    << "Addr"
                                    << "file3"
                                    << "https://update.example.com/lgx710_tcp/AutoUpgrade_TCP.zip";
    }
    void boxesCarryTheirCaptionsAndDefaults() {
        QFETCH(QString, box);
        QFETCH(QString, caption);
        QFETCH(QString, group);
        QFETCH(QString, text);
        Maker m;
        // The window title is checked in every row as well.
        QCOMPARE(m.w.windowTitle(), QStringLiteral("VersionMaker"));
        auto* edit = m.w.findChild<QLineEdit*>(box);
        QVERIFY(edit);
        QCOMPARE(edit->text(), text);
        QLabel* label = buddyOf(edit);
        QVERIFY(label);
        QCOMPARE(label->text(), caption);
        // The edit's direct parent must be the group box.
        auto* g = qobject_cast<QGroupBox*>(edit->parentWidget());
        QVERIFY(g);
        QCOMPARE(g->title(), group);
    }

    void showingReadsTheInstalledFileUnderEitherSpelling_data() {
        QTest::addColumn<QString>("name");
        // The maker writes Version_tcp.ini while the update reads Version_TCP.ini, so showing the
        // window must find either spelling.
        QTest::newRow("as the maker writes it") << "Version_tcp.ini";
        QTest::newRow("as the update reads it") << "Version_TCP.ini";
    }
    void showingReadsTheInstalledFileUnderEitherSpelling() {
        QFETCH(QString, name);
        Maker m;
        m.home.write(name, update::versionFileBytes(sample()));
        // Showing the window is what loads the file into the boxes.
        m.w.show();
        QCOMPARE(m.w.boxes(), sample());
    }

    void showingWithoutAFileShowsTheDefaults() {
        Maker m;
        m.w.show();
        // With no file in the folder, the boxes keep the installed defaults.
        QCOMPARE(m.w.boxes(), VersionValues::installedDefaults());
    }

    void theMakeButtonsWriteTheirFilesAndSaySo() {
        Maker m;
        m.w.setBoxes(sample());
        // The old-version button writes Version_tcp.ini and reports success with a single message.
        QTest::mouseClick(m.w.btnMakeOldVerFile, Qt::LeftButton);
        QCOMPARE(m.file(QStringLiteral("Version_tcp.ini")), sample());
        QCOMPARE(m.dialogs.messages, QStringList{QStringLiteral("저장되었습니다.")});

        // Clearing the messages lets the next check see only the new-version button's message.
        m.dialogs.messages.clear();
        // The new-version button writes version_new_tcp.ini, and its message tells the user to
        // rename the file to txt.
        QTest::mouseClick(m.w.btnMakeNewVerFile, Qt::LeftButton);
        QCOMPARE(m.file(QStringLiteral("version_new_tcp.ini")), sample());
        QCOMPARE(m.dialogs.messages,
                 QStringList{QStringLiteral("저장후 ini파일을 txt파일로 변경하세요.")});
        QCOMPARE(m.w.btnMakeNewVerFile->text(), QStringLiteral("MakeNewVerFile"));
        QCOMPARE(m.w.btnMakeOldVerFile->text(), QStringLiteral("MakeOldVerFile"));
    }

    void theOpenButtonsReadTheirFiles() {
        Maker m;
        VersionValues other = sample();
        // other differs from sample() only in File1's version, so each open is told apart by the
        // file it loaded.
        other.File1.FileVer = QStringLiteral("9.9.9");
        m.home.write(QStringLiteral("version_new_tcp.ini"), update::versionFileBytes(other));
        m.home.write(QStringLiteral("Version_tcp.ini"), update::versionFileBytes(sample()));
        QTest::mouseClick(m.w.btnOpenNewVerFile, Qt::LeftButton);
        QCOMPARE(m.w.boxes(), other);
        QTest::mouseClick(m.w.btnOpenOldVerFile, Qt::LeftButton);
        QCOMPARE(m.w.boxes(), sample());
        QCOMPARE(m.w.btnOpenNewVerFile->text(), QStringLiteral("OpenNewVerFile"));
        QCOMPARE(m.w.btnOpenOldVerFile->text(), QStringLiteral("OpenOldVerFile"));
    }

    void aValueThatIsNotHexadecimalIsReportedAndTheBoxesBeforeItKeepTheirValues() {
        Maker m;
        // Empty Addr deciphers to an empty text and File1's name and version are plain, but
        // FileAddr=QQ is not hexadecimal, so the read stops there.
        m.home.write(QStringLiteral("Version_tcp.ini"),
                     "[NewVerDownAddr]\r\nAddr=\r\n[File1]\r\nFileName=P.exe\r\nFileVer=7\r\n"
                     "FileAddr=QQ\r\n");
        // Set before showing, so the test can see that File3's box is left alone once the read
        // stops.
        m.w.edtUpdateFile3Ver->setText(QStringLiteral("kept"));
        m.w.show();
        QCOMPARE(m.w.edtUpdateFile1Name->text(), QStringLiteral("P.exe"));
        QCOMPARE(m.w.edtUpdateFile1Ver->text(), QStringLiteral("7"));
        QCOMPARE(m.w.edtUpdateFile3Ver->text(), QStringLiteral("kept"));
        // The error, naming the bad value, goes to status slot 4 instead of a dialog.
        QVERIFY(m.state.status(4).contains(QStringLiteral("QQ")));
    }

    void aFailedWriteIsReportedAndNotCalledSaved() {
        Maker m;
        // A folder under the file's name makes the write fail.
        QVERIFY(QDir(m.home.dir.path()).mkdir(QStringLiteral("Version_tcp.ini")));
        QTest::mouseClick(m.w.btnMakeOldVerFile, Qt::LeftButton);
        // No saved message may appear; instead the failure is reported in status slot 4 along with
        // the file name.
        QVERIFY(m.dialogs.messages.isEmpty());
        QVERIFY(m.state.status(4).contains(QStringLiteral("Version_tcp.ini")));
    }
};

QTEST_MAIN(tst_VersionMaker)
#include "tst_versionmaker.moc"
