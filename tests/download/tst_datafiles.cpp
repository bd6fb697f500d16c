// The PC data files: both merges, the scheduled and the manual writers, on real files.
#include "common/CodePage.h"
#include "common/TimeSource.h"
#include "download/DataFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using lgx::download::DataFiles;
using lgx::download::ManualSave;

namespace {
// Returns a marker when the file cannot be opened, so a missing file never compares equal to an
// expected empty content.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
// kA and kB share the 17-character stamp (date, comma, time). Joining them appends kB from its
// following comma on, which is ",+0002.000". kA3 and kB3 share a later stamp, and the two status
// lines contain SD.
const QString kA = QStringLiteral("23-06-08,14:30:00,+0001.000");
const QString kB = QStringLiteral("23-06-08,14:30:00,+0002.000");
const QString kStatus = QStringLiteral("23-06-08,14:40:00,SD card full");
const QString kB3 = QStringLiteral("23-06-08,14:31:00,+0003.000");
const QString kStatus2 = QStringLiteral("23-06-08,14:40:00,SD ok");
const QString kA3 = QStringLiteral("23-06-08,14:31:00,+0001.000");

// Measurement m of a two-part logger: its first (part 0) or second (part 1) line.
QString half(int m, int part) {
    // Measurement 3 gives the stamp with minute 03 followed by +0003.100 in part 0, or by
    // +0003.200 in part 1. Equal minutes are what pair the two parts.
    return QStringLiteral("23-06-08,14:%1:00,+%2.%3")
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(m, 4, 10, QLatin1Char('0'))
        .arg(part == 0 ? QStringLiteral("100") : QStringLiteral("200"));
}
QStringList halves(std::initializer_list<int> ms, int part) {
    QStringList out;
    for (int m : ms)
        out << half(m, part);
    return out;
}
// The expected join of measurement m is part 0 followed by part 1 from just after its 17-character
// stamp, for example ...,+0003.100,+0003.200.
QString joined(int m) {
    return half(m, 0) + half(m, 1).mid(17);
}
QStringList joined(std::initializer_list<int> ms) {
    QStringList out;
    for (int m : ms)
        out << joined(m);
    return out;
}
} // namespace

class tst_DataFiles : public QObject {
    Q_OBJECT

private slots:
    // Fixes the clock, so the manual save's status texts end in a known time. cleanup clears it
    // again after each slot.
    void init() {
        lgx::common::TimeSource::setClock(
            [] { return QDateTime(QDate(2023, 6, 8), QTime(14, 31, 5)); });
    }
    void cleanup() { lgx::common::TimeSource::setClock({}); }

    // Rows for the scheduled merge. Lines containing SD are dropped from each part on its own, so
    // the pairs do not shift, and a trailing CR is removed from a first line that gets joined. A
    // second line shorter than the stamp adds nothing, extra second lines are ignored, and fewer
    // second data lines than first ones fail the merge.
    void theScheduledMergeJoinsPartsDropsStatusLinesAndRefusesAShortSecondPart_data() {
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("merged");
        QTest::newRow("one part: lines unchanged")
            << QStringList{kA, QStringLiteral("x\r")} << QStringList{} << true
            << QStringList{kA, QStringLiteral("x\r")};
        QTest::newRow("two parts: second without its stamp, CR LF removed")
            << QStringList{kA + QStringLiteral("\r")} << QStringList{kB} << true
            << QStringList{kA + QStringLiteral(",+0002.000")};
        QTest::newRow("status line with SD dropped")
            << QStringList{kA, kStatus} << QStringList{} << true << QStringList{kA};
        QTest::newRow("status line dropped with its second part")
            << QStringList{kStatus, kA} << QStringList{kB, kB} << true
            << QStringList{kA + QStringLiteral(",+0002.000")};
        QTest::newRow("second line shorter than its stamp adds nothing")
            << QStringList{kA} << QStringList{QStringLiteral("23-06")} << true << QStringList{kA};
        QTest::newRow("short second part is an error")
            << QStringList{kA, kA, kA} << QStringList{kB, kB} << false << QStringList{};
        QTest::newRow("status line in the first part only: the pairs do not shift")
            << QStringList{kA, kStatus, kA3} << QStringList{kB, kB3} << true
            << QStringList{kA + QStringLiteral(",+0002.000"), kA3 + QStringLiteral(",+0003.000")};
        QTest::newRow("status line in the second part only: the pairs do not shift")
            << QStringList{kA, kA3} << QStringList{kB, kStatus2, kB3} << true
            << QStringList{kA + QStringLiteral(",+0002.000"), kA3 + QStringLiteral(",+0003.000")};
        QTest::newRow("status lines at the same place in both parts")
            << QStringList{kA, kStatus, kA3} << QStringList{kB, kStatus2, kB3} << true
            << QStringList{kA + QStringLiteral(",+0002.000"), kA3 + QStringLiteral(",+0003.000")};
        QTest::newRow("short once the status lines are left out")
            << QStringList{kA, kA, kA} << QStringList{kB, kStatus2, kB3} << false << QStringList{};
        QTest::newRow("a second part of status lines only is short")
            << QStringList{kA} << QStringList{kStatus2} << false << QStringList{};
        QTest::newRow("longer second part: extra lines unused")
            << QStringList{kA} << QStringList{kB, kB} << true
            << QStringList{kA + QStringLiteral(",+0002.000")};
    }
    // A DEL has no answer: one part may have been deleted on the logger and the other not.
    void theScheduledMergePairsByStampAfterAHalfDoneDelete_data() {
        // Here the stamps differ between the parts, so lines pair by stamp. Older unpaired lines
        // at the head of either part are left out as already saved, and a first line missing its
        // partner between two pairs stays unjoined. A part that stops short of the other's newest
        // stamps is refused.
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("merged");
        QTest::newRow("first part holds saved lines: left out")
            << halves({1, 2, 3, 4}, 0) << halves({3, 4}, 1) << true << joined({3, 4});
        QTest::newRow("second part holds saved lines: left out")
            << halves({3, 4}, 0) << halves({1, 2, 3, 4}, 1) << true << joined({3, 4});
        QTest::newRow("status line among the saved lines")
            << (halves({1}, 0) << kStatus << half(2, 0) << half(3, 0)) << halves({3}, 1) << true
            << joined({3});
        QTest::newRow("saved lines only, second part newer: nothing to write")
            << halves({1, 2}, 0) << halves({3}, 1) << true << QStringList{};
        QTest::newRow("saved lines and a second part short at its tail: refused")
            << halves({1, 2, 3, 4}, 0) << halves({3}, 1) << false << QStringList{};
        QTest::newRow("newest first line without partner after saved second lines: refused")
            << halves({3, 4}, 0) << halves({1, 2, 3}, 1) << false << QStringList{};
        QTest::newRow("partner missing between two pairs: the half is kept")
            << halves({1, 2, 3}, 0) << halves({1, 3}, 1) << true
            << (QStringList{joined(1), half(2, 0), joined(3)});
        QTest::newRow("stamps agreeing line by line pair by position")
            << halves({1, 2}, 0) << halves({1, 2, 3}, 1) << true << joined({1, 2});
    }
    // Reuses the scheduled-merge body, which fetches the same four columns from this slot's own
    // data table.
    void theScheduledMergePairsByStampAfterAHalfDoneDelete() {
        theScheduledMergeJoinsPartsDropsStatusLinesAndRefusesAShortSecondPart();
    }

    // The manual merge also pairs by stamp, but it keeps every first line that has no partner,
    // whether it sits before the first pair or after the last one. Second lines without a partner
    // are dropped.
    void theManualMergePairsByStampAndKeepsFirstLinesWithoutPartner() {
        QCOMPARE(DataFiles::mergeManual(halves({1, 2, 3, 4}, 0), halves({3, 4}, 1), true),
                 (QStringList{half(1, 0), half(2, 0), joined(3), joined(4)}));
        QCOMPARE(DataFiles::mergeManual(halves({3, 4}, 0), halves({1, 2, 3, 4}, 1), true),
                 joined({3, 4}));
        QCOMPARE(DataFiles::mergeManual(halves({3, 4, 5}, 0), halves({1, 2, 3, 4}, 1), true),
                 (QStringList{joined(3), joined(4), half(5, 0)}));
    }

    void theScheduledMergeJoinsPartsDropsStatusLinesAndRefusesAShortSecondPart() {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(bool, ok);
        QFETCH(QStringList, merged);
        QStringList got;
        // When the merge fails, only the failure is checked and the contents of got are not.
        QCOMPARE(DataFiles::UnionFileSave(first, second, got), ok);
        if (ok) QCOMPARE(got, merged);
    }

    // Unlike the scheduled merge, status lines stay: each one is joined with the second-part line
    // at its position, and a first line with no second line left stays as it is. With the third
    // argument false, the second part is ignored and the first part is returned unchanged.
    void theManualMergeKeepsEveryLineAndPadsNothingForMissingSecondLines() {
        const QStringList first{kA, kStatus, kA3};
        const QStringList second{kB, kStatus2};
        QCOMPARE(DataFiles::mergeManual(first, second, true),
                 (QStringList{kA + QStringLiteral(",+0002.000"), kStatus + QStringLiteral(",SD ok"),
                              kA3}));
        QCOMPARE(DataFiles::mergeManual(first, {QStringLiteral("dir reply")}, false), first);
    }

    // The folder is given with backslashes and is expected under the matching slash path, with the
    // missing folders created. Each line is appended in CP949 with CR LF to both the data file and
    // the backup file, so two calls leave two lines in each.
    void fileSaveAppendsCp949LinesWithCrLfToTheDataAndTheBackupFile() {
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("\\site\\logger");
        const QString first = kA + QStringLiteral(",측정");
        QString error;
        QVERIFY(DataFiles::FileSave({first}, {}, true, QStringLiteral("CR000.TXT"),
                                    QStringLiteral("CR001.TXT"), folder, &error));
        QVERIFY(DataFiles::FileSave({kA}, {}, true, QStringLiteral("CR000.TXT"),
                                    QStringLiteral("CR001.TXT"), folder, &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QByteArray expected =
            kA.toLatin1() + ",\xc3\xf8\xc1\xa4\r\n" + kA.toLatin1() + "\r\n";
        QCOMPARE(contents(dir.path() + QStringLiteral("/site/logger/CR000.TXT")), expected);
        QCOMPARE(contents(dir.path() + QStringLiteral("/site/logger/CR001.TXT")), expected);
    }

    // The merge fails before any file is opened, so neither file is created and the error mentions
    // "short".
    void aShortSecondPartWritesNothingAndFails() {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!DataFiles::FileSave({kA, kA}, {kB}, true, QStringLiteral("D.TXT"),
                                     QStringLiteral("B.TXT"), dir.path(), &error));
        QVERIFY(error.contains(QStringLiteral("short")));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("D.TXT"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("B.TXT"))));
    }

    // A plain file named data sits where the folder should be, so creating the folder fails, and
    // so does a path below that file.
    void aFolderThatIsAFileFailsAndTheBackupIsNotTouched() {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("data")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString error;
        QVERIFY(!DataFiles::FileSave({kA}, {}, true, QStringLiteral("D.TXT"),
                                     QStringLiteral("B.TXT"), dir.filePath(QStringLiteral("data")),
                                     &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!DataFiles::FileSave({kA}, {}, true, QStringLiteral("D.TXT"),
                                     QStringLiteral("B.TXT"),
                                     dir.filePath(QStringLiteral("data/below")), &error));
    }

    // The data file is written before the backup. Its failure ends the save, so the backup is
    // never created and the error names the data file.
    void aFailedWriteIsReportedAndTheBackupIsNotWritten() {
        QTemporaryDir dir;
        // Every write to /dev/full fails with "no space left": a full disk.
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), dir.filePath(QStringLiteral("D.TXT"))));
        QString error;
        QVERIFY(!DataFiles::FileSave({kA}, {}, true, QStringLiteral("D.TXT"),
                                     QStringLiteral("B.TXT"), dir.path(), &error));
        QVERIFY(error.contains(QStringLiteral("D.TXT")));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("B.TXT"))));
    }

    // A name that climbs out with .. using either separator, or an absolute path, is refused and
    // writes nothing outside the folder.
    void aFileNameCannotLeaveTheSaveFolder_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("slash") << QStringLiteral("../escape.TXT");
        QTest::newRow("backslash") << QStringLiteral("..\\escape.TXT");
        QTest::newRow("absolute") << QStringLiteral("/tmp/escape.TXT");
        QTest::newRow("dot dot") << QStringLiteral("..");
    }
    void aFileNameCannotLeaveTheSaveFolder() {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("in"));
        QVERIFY(!DataFiles::UnionFileSaveNumberOne({kA}, name, folder, true));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("escape.TXT"))));
    }

    // UnionFileSaveNumberOne treats an empty name as nothing to write and still reports success.
    void anEmptyNameIsNotWrittenAndCountsAsDone() {
        QTemporaryDir dir;
        QVERIFY(DataFiles::UnionFileSaveNumberOne({kA}, QString(), dir.path(), true));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{});
        // The scheduled save always adds ".TXT": an empty base name writes ".TXT".
        QVERIFY(DataFiles::FileSave({kA}, {}, true, QStringLiteral(".TXT"), QStringLiteral("B.TXT"),
                                    dir.path()));
        QCOMPARE(contents(dir.filePath(QStringLiteral(".TXT"))), kA.toLatin1() + "\r\n");
    }

    // With the append flag false, the second write replaces the file, which leaves only kB.
    void withoutAppendTheFileIsReplaced() {
        QTemporaryDir dir;
        QVERIFY(
            DataFiles::UnionFileSaveNumberOne({kA, kA}, QStringLiteral("D.TXT"), dir.path(), true));
        QVERIFY(
            DataFiles::UnionFileSaveNumberOne({kB}, QStringLiteral("D.TXT"), dir.path(), false));
        QCOMPARE(contents(dir.filePath(QStringLiteral("D.TXT"))), kB.toLatin1() + "\r\n");
    }

    // run merges the manual way, so the status line is kept. It creates the nested folder, writes
    // the data file and then the backup, and reports one status text per file with the clock's
    // time.
    void theManualSaveKeepsStatusLinesAndReportsEachFile() {
        QTemporaryDir dir;
        lgx::config::Setup::SaveFile files;
        files.SavePath = dir.filePath(QStringLiteral("a/b/c"));
        files.FileName1 = QStringLiteral("CR000");
        files.FileName2 = QStringLiteral("CR001");
        const ManualSave save = ManualSave::run({kA, kStatus}, {kB}, true, files);
        QVERIFY2(save.ok, qPrintable(save.error));
        const QString data = files.SavePath + QStringLiteral("/CR000.TXT");
        QCOMPARE(save.statusTexts,
                 (QStringList{QStringLiteral("The File Saved to ") + data +
                                  QStringLiteral(" -2023-06-08 14:31:05"),
                              QStringLiteral("The File Saved to ") + files.SavePath +
                                  QStringLiteral("/CR001.TXT -2023-06-08 14:31:05")}));
        const QByteArray expected =
            (kA + QStringLiteral(",+0002.000\r\n") + kStatus + QStringLiteral("\r\n")).toLatin1();
        QCOMPARE(contents(data), expected);
        QCOMPARE(contents(files.SavePath + QStringLiteral("/CR001.TXT")), expected);
    }

    // With no FileName1 only the backup is written and one status text is reported, so no .TXT
    // file appears. Once a data name is set and its write fails, run stops with no status texts
    // and an error naming D.TXT, and the backup still holds the one line from the first run.
    void theManualSaveWithoutDataNameWritesOnlyTheBackupAndStopsAtTheFirstError() {
        QTemporaryDir dir;
        lgx::config::Setup::SaveFile files;
        files.SavePath = dir.path();
        files.FileName2 = QStringLiteral("CR001");
        ManualSave save = ManualSave::run({kA}, {}, false, files);
        QVERIFY(save.ok);
        QCOMPARE(save.statusTexts.size(), 1);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral(".TXT"))));

        files.FileName1 = QStringLiteral("D");
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), dir.filePath(QStringLiteral("D.TXT"))));
        save = ManualSave::run({kA}, {}, false, files);
        QVERIFY(!save.ok);
        QVERIFY(save.statusTexts.isEmpty());
        QVERIFY(save.error.contains(QStringLiteral("D.TXT")));
        QCOMPARE(contents(dir.filePath(QStringLiteral("CR001.TXT"))), kA.toLatin1() + "\r\n");
    }
};

// Runs the slots under a non-GUI application object.
QTEST_GUILESS_MAIN(tst_DataFiles)
#include "tst_datafiles.moc"
