/*
 * Checks that SerialLineAssembler, fed raw serial bytes, builds CR-terminated lines into the
 * RunState it is given. Completed lines go to the mmoRxTemp pane and to exchange.Buff, the
 * unfinished rest sits in exchange.BuffTemp, and feed returns the lines it completed. The table
 * test fixes the year repair rules, where a two-digit 08 in certain places becomes NowYear. The
 * other tests cover byte counting, double-byte characters split across reads, and the cap on lines
 * without CR.
 */
#include "app/RunState.h"
#include "common/CodePage.h"
#include "link/SerialLineAssembler.h"
#include "support/ProgramFolderFixture.h"

#include <QtTest>

using namespace lgx;

class tst_SerialAssembler : public QObject {
    Q_OBJECT
private slots:
    void linesFollowTheSerialRules_data() {
        QTest::addColumn<QString>("nowYear");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("shown");  // lines in the terminal pane
        QTest::addColumn<QString>("lastLine");   // Buff
        QTest::addColumn<QString>("unfinished"); // BuffTemp

        const QStringList none;
        QTest::newRow("clock reply gets the year, LF ignored")
            << "23" << QByteArray("Time Read 08 06 12\r\n") << QStringList{"Time Read 23 06 12"}
            << "Time Read 23 06 12"
            << "";
        QTest::newRow("set reply gets the year at its own column")
            << "23" << QByteArray("Time Set 08 06 12 14 30\r")
            << QStringList{"Time Set 23 06 12 14 30"} << "Time Set 23 06 12 14 30"
            << "";
        QTest::newRow("clock reply with another year stays")
            << "23" << QByteArray("Time Read 22 06 12\r") << QStringList{"Time Read 22 06 12"}
            << "Time Read 22 06 12"
            << "";
        QTest::newRow("leading 08 becomes the year")
            << "23" << QByteArray("08 06 12,1.5\r") << QStringList{"23 06 12,1.5"} << "23 06 12,1.5"
            << "";
        QTest::newRow("08 elsewhere without a dash stays")
            << "23" << QByteArray("CH 08 ok\r") << QStringList{"CH 08 ok"} << "CH 08 ok"
            << "";
        // No CR arrives, so nothing is shown and Buff stays empty, yet BuffTemp already holds the
        // repaired text: the 08- rule is applied to the partial line, not only at line end.
        QTest::newRow("08- is repaired while the line is assembled")
            << "23" << QByteArray("2008-06") << none << ""
            << "2023-06";
        // Only an 08 followed by a dash changes: the middle 08 is followed by a comma and stays.
        QTest::newRow("every 08- of a line") << "24" << QByteArray("a,08-06-08,08-\r")
                                             << QStringList{"a,24-06-08,24-"} << "a,24-06-08,24-"
                                             << "";
        // With NowYear 08 the repair would write the same digits, so 2008-06 comes out as sent.
        QTest::newRow("no repair in the year 2008")
            << "08" << QByteArray("2008-06\r") << QStringList{"2008-06"} << "2008-06"
            << "";
        QTest::newRow("LF inside a line is dropped")
            << "23" << QByteArray("ab\ncd\r") << QStringList{"abcd"} << "abcd"
            << "";
        // The input holds three lines, "", "x" and "": only x reaches the pane, but Buff takes the
        // last completed line, which is empty.
        QTest::newRow("empty lines are not shown but become the last line")
            << "23" << QByteArray("\r\nx\r\n\r\n") << QStringList{"x"} << ""
            << "";
        QTest::newRow("code page text")
            << "23" << QByteArray("\xbc\xad\xb9\xf6 OK\r\n") << QStringList{"서버 OK"} << "서버 OK"
            << "";
    }

    void linesFollowTheSerialRules() {
        QFETCH(QString, nowYear);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, shown);
        QFETCH(QString, lastLine);
        QFETCH(QString, unfinished);
        // Whole at once and one byte per read must give the same result.
        for (const bool bytewise : {false, true}) {
            // RunState is built inside the loop so the bytewise pass starts from a fresh state,
            // not the first pass's leftovers.
            app::RunState s;
            s.NowYear = nowYear;
            link::SerialLineAssembler assembler(s);
            if (bytewise)
                for (char b : bytes)
                    assembler.feed(QByteArray(1, b));
            else
                assembler.feed(bytes);
            QCOMPARE(s.panes.mmoRxTemp.lines(), shown);
            QCOMPARE(s.exchange.Buff, lastLine);
            QCOMPARE(s.exchange.BuffTemp, unfinished);
        }
    }

    void feedReturnsEveryCompletedLineInOrder() {
        app::RunState s;
        s.NowYear = QStringLiteral("23");
        link::SerialLineAssembler assembler(s);
        // Empty lines are returned too, unlike the pane; the trailing "thr" is kept and completed
        // by the next feed into "three".
        QCOMPARE(assembler.feed("one\r\n\r\ntwo\r\nthr"), (QStringList{"one", "", "two"}));
        QCOMPARE(assembler.feed("ee\r"), QStringList{"three"});
    }

    void everyByteIsCountedIntoTheFirstSizeCounter() {
        app::RunState s;
        link::SerialLineAssembler assembler(s);
        assembler.feed("ab\r\n");
        assembler.feed(QByteArray("\xbc\xad", 2));
        // Every raw byte counts, CR, LF and the lone double-byte pair included: 4 + 2 = 6; the
        // second counter stays at zero.
        QCOMPARE(s.clients.FileSize[0], qint64(6));
        QCOMPARE(s.clients.FileSize[1], qint64(0));
    }

    void aDoubleByteCharacterSplitAcrossReadsIsKeptWhole() {
        app::RunState s;
        link::SerialLineAssembler assembler(s);
        // The lead byte of a double-byte character ends the first read, so BuffTemp shows only x
        // while that byte is held back; the second read supplies the trail byte and the pair
        // decodes as one character before the CR closes the line.
        assembler.feed("x\xbc");
        QCOMPARE(s.exchange.BuffTemp, QStringLiteral("x"));
        assembler.feed("\xad\r");
        QCOMPARE(s.exchange.Buff, QStringLiteral("x서"));
    }

    void aLineWithoutCrIsCutAtTheCapAndHandedOn() {
        // The fixture provides the program folder where LogFile.Log is written, so the cut message
        // can be read back.
        test::ProgramFolderFixture home;
        app::RunState s;
        link::SerialLineAssembler assembler(s, 8);
        // With a cap of 8 and no CR, 20 bytes give two cut lines of 8 and leave the last 4 in
        // BuffTemp.
        const QStringList lines = assembler.feed(QByteArray("abcdefghijklmnopqrst"));
        QCOMPARE(lines, (QStringList{"abcdefgh", "ijklmnop"}));
        QCOMPARE(s.panes.mmoRxTemp.lines(), lines);
        QCOMPARE(s.exchange.BuffTemp, QStringLiteral("qrst"));
        // The log holds code-page bytes, so the expected message is encoded before searching.
        QVERIFY(
            home.read("LogFile.Log")
                .contains(common::CodePage::encode(QStringLiteral("시리얼 수신 줄 8자에서 자름"))));
    }
};

QTEST_GUILESS_MAIN(tst_SerialAssembler)
#include "tst_serialassembler.moc"
