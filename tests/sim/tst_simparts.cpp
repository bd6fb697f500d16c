// The simulator's pure pieces: line framing and the card's file system.
#include "sim/CommandCounter.h"
#include "sim/LineFramer.h"
#include "sim/LoggerFileSystem.h"

#include <QtTest>

using namespace lgx::sim;

class tst_SimParts : public QObject {
    Q_OBJECT

private slots:
    // Over TCP only LF ends a line: a CR right before it is dropped, and a lone CR is kept as
    // data. Over serial either CR or LF ends a line, a CR LF pair counts once even when split
    // between reads, and two CRs in a row give an empty line. Bytes with no end yet stay buffered.
    void framerSplitsLinesAsTheLinkDemands_data() {
        QTest::addColumn<bool>("serial");
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QList<QByteArray>>("lines");
        using L = QList<QByteArray>;
        QTest::newRow("tcp: CR before LF dropped") << false << L{"dir\r\n"} << L{"dir"};
        QTest::newRow("tcp: bare CR stays") << false << L{"a\rb\n"} << L{"a\rb"};
        QTest::newRow("tcp: split across reads")
            << false << L{"FSI", "ZE x\r", "\n"} << L{"FSIZE x"};
        QTest::newRow("tcp: no end, no line") << false << L{"dir"} << L{};
        QTest::newRow("serial: CR") << true << L{"a\rb\r"} << L{"a", "b"};
        QTest::newRow("serial: LF") << true << L{"a\nb\n"} << L{"a", "b"};
        QTest::newRow("serial: CR LF is one end") << true << L{"a\r", "\nb\r\n"} << L{"a", "b"};
        QTest::newRow("serial: empty line between") << true << L{"a\r\rb\r"} << L{"a", "", "b"};
    }
    // Each push returns only the lines it completed, so joining the results over all chunks must
    // give the full list.
    void framerSplitsLinesAsTheLinkDemands() {
        QFETCH(bool, serial);
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QList<QByteArray>, lines);
        LineFramer framer(serial ? LineFramer::Ends::CrOrLf : LineFramer::Ends::Lf);
        QList<QByteArray> got;
        for (const QByteArray& chunk : chunks)
            got += framer.push(chunk);
        QCOMPARE(got, lines);
    }

    // With a limit of 8, twenty bytes come out as two cut pieces of 8 and a final 4 ended by the
    // LF; only the two forced cuts are counted.
    void framerCutsALineThatNeverEnds() {
        LineFramer framer(LineFramer::Ends::Lf, 8);
        const QList<QByteArray> lines = framer.push(QByteArray(20, 'x') + "\n");
        QCOMPARE(lines, (QList<QByteArray>{"xxxxxxxx", "xxxxxxxx", "xxxx"}));
        QCOMPARE(framer.cutLines(), 2);
    }

    // Each path is resolved after changing into SL00. A bare name looks in SL00, so PROG.TXT is
    // found only from the root; letter case and slash direction do not matter, and .. climbs out.
    void pathsResolveFromTheRootOrTheCurrentFolder_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("found");
        QTest::newRow("absolute") << "\\SL00\\CR000.TXT" << true;
        QTest::newRow("relative to the current folder") << "CR000.TXT" << true;
        QTest::newRow("any letter case") << "\\sl00\\cr000.txt" << true;
        QTest::newRow("slashes") << "/SL00/CR000.TXT" << true;
        QTest::newRow("up and down") << "..\\SL00\\CR000.TXT" << true;
        QTest::newRow("root file from a folder") << "PROG.TXT" << false;
        QTest::newRow("root file, absolute") << "\\PROG.TXT" << true;
    }
    void pathsResolveFromTheRootOrTheCurrentFolder() {
        QFETCH(QString, path);
        QFETCH(bool, found);
        LoggerFileSystem fs;
        QVERIFY(fs.makeFolder(QStringLiteral("\\SL00")));
        QVERIFY(fs.writeFile(QStringLiteral("\\SL00\\CR000.TXT"), {QStringLiteral("x")}));
        QVERIFY(fs.writeFile(QStringLiteral("\\PROG.TXT"), {}));
        QVERIFY(fs.changeFolder(QStringLiteral("SL00")));
        QCOMPARE(fs.isFile(path), found);
    }

    // Each line counts two bytes for its end: (3+2) + (0+2) = 7, and appending 12345 adds 5+2 to
    // reach 14. The append goes through the lowercase name to the same file, and a missing file
    // reports -1.
    void fileSizeCountsEveryLineWithItsLineEnd() {
        LoggerFileSystem fs;
        fs.writeFile(QStringLiteral("A.TXT"), {QStringLiteral("abc"), QString()});
        QCOMPARE(fs.size(QStringLiteral("A.TXT")), 7);
        QVERIFY(fs.appendLine(QStringLiteral("a.txt"), QStringLiteral("12345")));
        QCOMPARE(fs.size(QStringLiteral("A.TXT")), 14);
        QCOMPARE(fs.size(QStringLiteral("B.TXT")), -1);
    }

    // A file cannot be made in a folder that does not exist or over a folder, remove refuses a
    // folder, and a failed changeFolder leaves the current folder at the root.
    void filesNeedAnExistingFolderAndFoldersAreNotDeleted() {
        LoggerFileSystem fs;
        QVERIFY(!fs.createFile(QStringLiteral("\\NOFOLDER\\A.TXT")));
        QVERIFY(fs.makeFolder(QStringLiteral("SL01")));
        QVERIFY(!fs.createFile(QStringLiteral("SL01"))); // a folder is not a file
        QVERIFY(!fs.remove(QStringLiteral("SL01")));
        QVERIFY(fs.isFolder(QStringLiteral("\\SL01")));
        QVERIFY(!fs.changeFolder(QStringLiteral("SL02")));
        QCOMPARE(fs.currentFolder(), QStringLiteral("\\"));
    }

    // After kDistinctLines+50 distinct lines and one repeat, total counts all of them, while
    // per-command counting sees only kDistinctLines+1. The repeated first line is still in the
    // table with count 2, and the 50 lines past the bound are not counted per line.
    void counterKeepsABoundedTableOfDistinctLines() {
        CommandCounter counter;
        for (int i = 0; i < CommandCounter::kDistinctLines + 50; ++i)
            counter.record(QStringLiteral("Fputs \\PROG.TXT /a line %1").arg(i));
        counter.record(QStringLiteral("Fputs \\PROG.TXT /a line 0"));
        QCOMPARE(counter.total(), CommandCounter::kDistinctLines + 51);
        QCOMPARE(counter.countOf(QStringLiteral("Fputs \\PROG.TXT /a line 0")), 2);
        QCOMPARE(counter.count(QStringLiteral("Fputs")), CommandCounter::kDistinctLines + 1);
    }
};

QTEST_GUILESS_MAIN(tst_SimParts)
#include "tst_simparts.moc"
