// The download tab's command sequences against a simulated logger over loopback, and the file
// explorer's texts.
#include "download/LoggerFileNames.h"
#include "download/ManualDownload.h"
#include "journal/CollectionJournal.h"
#include "logger/SimScene.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace lgx;
using download::FileTree;
using download::LoggerFileNames;
using download::ManualDownload;
using test::SimScene;

namespace {
// The minute is i with two digits and is not wrapped, and the value is i itself: i = 7 gives
// "23-06-08,14:07:00,+7.500".
QStringList dataLines(int count) {
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("23-06-08,14:%1:00,+%2.500").arg(i, 2, 10, QLatin1Char('0')).arg(i);
    return out;
}
// The logger's data file on the PC: <dir>/pc/DATA.TXT.
void saveInto(SimScene& s, const QTemporaryDir& dir) {
    // Only SimScene::kNode is changed, because it is the node every test in this file downloads
    // from.
    config::Setup& setup = s.state().nodes.DeviceInfo[SimScene::kNode];
    setup.SaveFileSet.SavePath = dir.filePath(QStringLiteral("pc"));
    setup.SaveFileSet.FileName1 = QStringLiteral("DATA");
}
} // namespace

class tst_ManualDownload : public QObject {
    Q_OBJECT
private slots:
    // In each row, a bracketed parent names a folder, and a trailing "(n)" on the node gives the
    // size. A node with no parentheses must report size 0.
    void theFileTreeTurnsListingsAndNodesIntoPaths_data() {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::newRow("a file in a folder") << "[SL01]"
                                            << "CR010.TXT(1234)"
                                            << "\\SL01\\CR010.TXT" << qint64(1234);
        QTest::newRow("a top-level file") << QString() << "CR010.TXT(1234)"
                                          << "\\CR010.TXT" << qint64(1234);
        QTest::newRow("no size") << QString() << "PROG.TXT"
                                 << "\\PROG.TXT" << qint64(0);
    }
    void theFileTreeTurnsListingsAndNodesIntoPaths() {
        QFETCH(QString, parent);
        QFETCH(QString, node);
        const QString path = FileTree::pathOf(parent, node);
        QTEST(FileTree::fileName(path), "name");
        QTEST(FileTree::sizeOf(path), "size");
    }

    // The header line, "[.]", "[..]" and the empty line are dropped, and "[\]" is put first for
    // the root. With the flag set, the "ROOT" line after the header is left out too.
    void aListingSkipsItsFirstLineAndTheParentAndNamesTheRoot() {
        const QStringList listing{"Directory of \\", "[.]", "[..]", "[SL01]", "", "PROG.TXT(12)"};
        QCOMPARE(FileTree::entries(listing, false),
                 (QStringList{"[\\]", "[SL01]", "PROG.TXT(12)"}));
        QCOMPARE(FileTree::entries({"head", "ROOT", "CR010.TXT(5)"}, true),
                 (QStringList{"[\\]", "CR010.TXT(5)"}));
    }

    // dataFile for 01, part 0, lies at \SL01\CR010.TXT. A download without the flag must send
    // exactly these five lines, with no delete, and must leave the progress value at 0.
    void allDataDownOfId01SendsExactlyTheFiveCommandsAndSavesTheLines() {
        QTemporaryDir dir;
        SimScene s(QStringLiteral("01"));
        QVERIFY(s.started);
        saveInto(s, dir);
        s.card().writeFile(LoggerFileNames::dataFile(QStringLiteral("01"), 0), dataLines(12));
        ManualDownload manual(s.state(), s.files);

        const ManualDownload::Outcome outcome = manual.download(SimScene::kNode, false);

        QVERIFY(outcome.read);
        QVERIFY(outcome.saved);
        QCOMPARE(s.sent, (QStringList{"#M01 T O", "dir", "FSIZE \\SL01\\CR010.TXT",
                                      "fread \\SL01\\CR010.TXT", "#M01 T C"}));
        QFile saved(dir.filePath(QStringLiteral("pc/DATA.TXT")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Every saved line, the last one included, is followed by CR LF.
        QCOMPARE(QString::fromLatin1(saved.readAll()), dataLines(12).join("\r\n") + "\r\n");
        QVERIFY(s.state().status(4).startsWith(QLatin1String("The File Saved to ")));
        QCOMPARE(s.files.pgbDown(), 0);
    }

    void aManualDownloadIsOneJournalRowWithItsOutcome_data() {
        QTest::addColumn<bool>("onLogger"); // the recent-data file is there
        QTest::addColumn<bool>("folderBlocked");
        QTest::addColumn<int>("outcomeNumber");
        QTest::newRow("saved") << true << false << int(download::Visit::Outcome::Saved);
        QTest::newRow("nothing to read")
            << false << false << int(download::Visit::Outcome::NoAnswer);
        QTest::newRow("save failed") << true << true << int(download::Visit::Outcome::SaveFailed);
    }
    void aManualDownloadIsOneJournalRowWithItsOutcome() {
        QFETCH(bool, onLogger);
        QFETCH(bool, folderBlocked);
        QFETCH(int, outcomeNumber);
        // The outcome is carried through the data table as an int and cast back here.
        const auto outcome = download::Visit::Outcome(outcomeNumber);
        QTemporaryDir dir;
        SimScene s(QStringLiteral("01"));
        QVERIFY(s.started);
        saveInto(s, dir);
        if (folderBlocked) {
            // Opening the QFile for writing creates a file named "pc" where the save folder should
            // go, so the save fails.
            QFile blocker(dir.filePath(QStringLiteral("pc")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        const QString file = LoggerFileNames::recentFile(QStringLiteral("01"), 0);
        if (onLogger)
            s.card().writeFile(file, dataLines(7));
        else
            s.card().remove(file);
        ManualDownload manual(s.state(), s.files);
        // visitFinished is connected to record, so each download leaves its row in the journal;
        // the test expects exactly one.
        journal::CollectionJournal journal({});
        QVERIFY(journal.open(dir.filePath(QStringLiteral("journal.db"))));
        connect(&manual, &ManualDownload::visitFinished, &journal,
                &journal::CollectionJournal::record);

        manual.download(SimScene::kNode, true);

        const QList<download::Visit> rows = journal.recent();
        QCOMPARE(rows.size(), 1);
        const download::Visit& v = rows.first();
        QCOMPARE(v.outcome, outcome);
        QVERIFY(v.manual);
        QCOMPARE(v.logId, QStringLiteral("01"));
        QCOMPARE(v.heard, onLogger);
        QCOMPARE(v.linesRead, onLogger ? 7 : 0);
        // bytesRead must equal the size the simulated card gives for those 7 lines.
        QCOMPARE(v.bytesRead, onLogger ? sim::LoggerFileSystem::sizeOf(dataLines(7)) : 0);
        QCOMPARE(v.linesSaved, outcome == download::Visit::Outcome::Saved ? 7 : 0);
        QVERIFY(!v.filesDeleted);
        // The card must still hold the file exactly when it held it before the download.
        QVERIFY(s.card().isFile(file) == onLogger); // a hand download deletes nothing
        if (outcome != download::Visit::Outcome::Saved) QVERIFY(!v.reason.isEmpty());
    }

    // "pc" is made a file before saveInto points the save path at it. The read then succeeds, but
    // the save fails and carries an error text.
    void aPcWriteErrorIsNotReportedAsDone() {
        QTemporaryDir dir;
        SimScene s(QStringLiteral("01"));
        QVERIFY(s.started);
        QFile blocker(dir.filePath(QStringLiteral("pc")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        saveInto(s, dir);
        s.card().writeFile(LoggerFileNames::recentFile(QStringLiteral("01"), 0), dataLines(3));
        ManualDownload manual(s.state(), s.files);

        const ManualDownload::Outcome outcome = manual.download(SimScene::kNode, true);

        QVERIFY(outcome.read);
        QVERIFY(!outcome.saved);
        QVERIFY(!outcome.error.isEmpty());
    }

    void aFailedSizeReadsNothingAndSaysSo() {
        SimScene s(QStringLiteral("01"));
        QVERIFY(s.started);
        // With the data file removed, the size query fails, so no fread may follow, and status 3
        // must show failedText().
        s.card().remove(LoggerFileNames::dataFile(QStringLiteral("01"), 0));
        ManualDownload manual(s.state(), s.files);
        QSignalSpy status(&s.state(), &app::RunState::statusChanged);

        QVERIFY(!manual.download(SimScene::kNode, false).read);

        QVERIFY(s.sentStarting(QStringLiteral("fread")).isEmpty());
        QVERIFY(status.contains(QVariantList{3, ManualDownload::failedText()}));
    }

    void aPathWithATildeIsNeverDeleted() {
        SimScene s(QStringLiteral("01"));
        QVERIFY(s.started);
        ManualDownload manual(s.state(), s.files);
        // The "(5)" size suffix is part of the given path. A path containing "~" is refused with
        // Tilde, and no DEL is sent for it.
        QCOMPARE(manual.deleteFile(SimScene::kNode, QStringLiteral("\\SL~1\\CR010.TXT(5)")),
                 ManualDownload::Delete::Tilde);
        QVERIFY(s.sentStarting(QStringLiteral("DEL")).isEmpty());
        QCOMPARE(manual.deleteFile(SimScene::kNode, QStringLiteral("\\CR010.TXT(1234)")),
                 ManualDownload::Delete::Done);
        // The "(1234)" size suffix is stripped before the DEL command is sent.
        QCOMPARE(s.sentStarting(QStringLiteral("DEL")), QStringList{"DEL \\CR010.TXT"});
    }

    void aFolderIsOpenedWithCdAndListed() {
        SimScene s(QStringLiteral("01"));
        QVERIFY(s.started);
        s.card().writeFile(LoggerFileNames::dataFile(QStringLiteral("01"), 0), dataLines(2));
        ManualDownload manual(s.state(), s.files);

        // Writing dataFile for 01 put CR010.TXT inside SL01, so the listing returned after "CD
        // SL01" must include it.
        const std::optional<QStringList> entries = manual.openFolder(SimScene::kNode, "SL01");

        QVERIFY(entries);
        QVERIFY(s.sent.contains(QStringLiteral("CD SL01")));
        QVERIFY(std::any_of(entries->begin(), entries->end(),
                            [](const QString& e) { return e.startsWith("CR010.TXT"); }));
    }
};

QTEST_GUILESS_MAIN(tst_ManualDownload)
#include "tst_manualdownload.moc"
