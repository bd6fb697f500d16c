// The logger file commands against a simulated logger over loopback (waits scaled x0.01).
#include "SimScene.h"
#include "support/FakeModem.h"
#include "support/StepProbe.h"

#include <QSignalSpy>
#include <QtTest>

using namespace lgx;
using logger::FileCommands;
using test::linesOfLengths;
using test::repeated;
using test::SimScene;
using test::StepProbe;

namespace {
// The same node and slot as SimScene, so the state arrays index the logger the scene dialled in.
constexpr int kNode = SimScene::kNode;
constexpr int kSlot = SimScene::kSlot;
const QString kProg = QStringLiteral("\\PROG.TXT");
const QString kNoAnswer = QStringLiteral("Logger no answer [fread]");

// Behaviour builders: no reply at all, replacement reply lines, and a pause after a number of
// lines.
sim::Behaviour silent() {
    sim::Behaviour b;
    b.silent = true;
    return b;
}
sim::Behaviour replying(const QStringList& lines) {
    sim::Behaviour b;
    b.replyInstead = lines;
    return b;
}
sim::Behaviour stallingAfter(int lines, int pauseMs) {
    sim::Behaviour b;
    b.pauseAfterLines = lines;
    b.pauseMs = pauseMs;
    return b;
}

// True when every progress value emitted lies in 0..100, and also when nothing was emitted.
bool allWithin0To100(const QSignalSpy& spy) {
    for (const QList<QVariant>& call : spy) {
        const int value = call.at(0).toInt();
        if (value < 0 || value > 100) return false;
    }
    return true;
}
} // namespace

class tst_FileCommands : public QObject {
    Q_OBJECT
private slots:
    // ---- size

    void theSizeIsReadFromTheSevenCharactersBeforeTheLast_data() {
        QTest::addColumn<QStringList>("reply"); // empty: the simulator's own reply
        QTest::addColumn<bool>("sized");
        QTest::addColumn<qint64>("size");
        // Rows that fail leave FileSizeChk at -1; the simulator's own reply is used when the row
        // gives none.
        QTest::newRow("the logger's own reply") << QStringList{} << true << qint64(1234);
        QTest::newRow("a long reply is cut to its last ten characters")
            << QStringList{"FSIZE \\PROG.TXT is [0004321]"} << true << qint64(4321);
        QTest::newRow("exactly ten characters are read from the fourth")
            << QStringList{"SZ=0000987"} << true << qint64(987);
        QTest::newRow("the largest size seven characters hold")
            << QStringList{"size [9999999]"} << true << qint64(9999999);
        QTest::newRow("zero is a size") << QStringList{"FSIZE X [0000000]"} << true << qint64(0);
        QTest::newRow("a reply too short is no size") << QStringList{"5"} << false << qint64(-1);
        QTest::newRow("not a number is no size")
            << QStringList{"FSIZE X [00x1234]"} << false << qint64(-1);
        QTest::newRow("the file is missing")
            << QStringList{"File not found"} << false << qint64(-1);
    }
    void theSizeIsReadFromTheSevenCharactersBeforeTheLast() {
        QFETCH(QStringList, reply);
        SimScene s;
        QVERIFY(s.started);
        // Two 615-character lines make 1234 bytes, two bytes per line ending.
        s.card().writeFile(kProg, linesOfLengths(repeated(615, 2))); // 1234 bytes
        if (!reply.isEmpty()) s.behave(QStringLiteral("FSIZE"), replying(reply));
        QTEST(s.files.TCP_FSIZE(kNode, true, kProg), "sized");
        QTEST(s.state().clients.FileSizeChk[kSlot], "size");
        // The command names the file, and afterwards FsizeIndex is back at -1 and ClientBuff is
        // empty.
        QCOMPARE(s.sent.first(), QStringLiteral("FSIZE \\PROG.TXT"));
        QCOMPARE(s.state().exchange.FsizeIndex, -1);
        QVERIFY(s.state().clients.ClientBuff[kSlot].isEmpty());
    }

    // boundedFileSize holds any size to 0..9999999.
    void aSizeFromAnyOtherSourceIsHeldToSevenDigits_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("bounded");
        QTest::newRow("negative") << qint64(-5) << qint64(0);
        QTest::newRow("in range") << qint64(1234) << qint64(1234);
        QTest::newRow("too large") << qint64(123456789) << qint64(9999999);
    }
    void aSizeFromAnyOtherSourceIsHeldToSevenDigits() {
        QFETCH(qint64, size);
        QTEST(logger::boundedFileSize(size), "bounded");
    }

    // ---- reads

    void theReadCountsBytesUpToTheAnnouncedSize_data() {
        // The announced size is 1000 and each 48-character line counts as 50 bytes: 20 lines reach
        // 1000; 19 lines plus a 44-character line make 950 + 46 = 996 and succeed; 950 + 45 = 995
        // keeps waiting, so a read completes from 4 bytes short of the size.
        QTest::addColumn<QList<int>>("lengths");
        QTest::addColumn<int>("stallAfter"); // the rest of the file comes only after a long stall
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("steps"); // exact step count when the read gives up, else 0
        QTest::newRow("1000 bytes in 48-character lines complete at the 20th line")
            << repeated(48, 25) << 20 << true << 0;
        QTest::newRow("19 lines of 50 counted bytes keep waiting, then give up after step 41")
            << repeated(48, 25) << 19 << false << 41;
        QTest::newRow("996 counted bytes succeed") << repeated(48, 19, {44}) << -1 << true << 0;
        QTest::newRow("995 counted bytes keep waiting")
            << repeated(48, 19, {43}) << -1 << false << 41;
        QTest::newRow("silence gives up after step 41") << QList<int>{} << -1 << false << 41;
    }
    void theReadCountsBytesUpToTheAnnouncedSize() {
        QFETCH(QList<int>, lengths);
        QFETCH(int, stallAfter);
        QFETCH(int, steps);
        QFETCH(bool, ok);
        SimScene s;
        QVERIFY(s.started);
        s.card().writeFile(kProg, linesOfLengths(lengths));
        // A 600 s pause, so the rest of the file never arrives during the test.
        if (stallAfter >= 0) s.behave(QStringLiteral("fread"), stallingAfter(stallAfter, 600000));
        // The size is set directly instead of through FSIZE.
        s.state().clients.FileSizeChk[kSlot] = 1000;
        QSignalSpy program(&s.files, &FileCommands::pgbProgramChanged);
        QSignalSpy down(&s.files, &FileCommands::pgbDownChanged);

        QCOMPARE(s.files.TCP_FREAD(kNode, true, kProg), ok);

        QCOMPARE(s.state().exchange.Result, ok);
        // Only one fread line goes out; the read is never resent.
        QCOMPARE(s.sent, QStringList{"fread \\PROG.TXT"});
        QVERIFY(allWithin0To100(program) && allWithin0To100(down));
        if (ok) {
            // Success comes before the step limit, with the completion message and the program
            // progress ending at 100.
            QVERIFY(s.state().exchange.Time_Out < 41);
            QCOMPARE(s.dialogs.messages, QStringList{"다운로드 완료"});
            QCOMPARE(program.last().at(0).toInt(), 100);
        } else {
            QCOMPARE(s.state().exchange.Time_Out, steps);
            QCOMPARE(s.state().status(4), kNoAnswer);
            QVERIFY(s.dialogs.messages.isEmpty());
        }
        QVERIFY(s.state().status(3).startsWith(QStringLiteral("Fread \\PROG.TXT - ")));
    }

    // 20 lines of 48 characters count as 1000 bytes; with read steps scaled to 10 s, finishing in
    // under 5 s proves the last line ends the read without waiting out its step.
    void theLineThatCompletesTheCountEndsTheReadAtOnce() {
        SimScene s;
        QVERIFY(s.started);
        s.card().writeFile(kProg, linesOfLengths(repeated(48, 20)));
        s.state().clients.FileSizeChk[kSlot] = 1000;
        common::TimeSource::setScale(100.0); // 10 s read steps (the fixture scales back on exit)
        QElapsedTimer clock;
        clock.start();
        QVERIFY(s.files.TCP_FREAD(kNode, false, kProg));
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(s.state().exchange.Time_Out, 1); // the cut step still counts
    }

    // Announced size 1000: 996 counted bytes succeed; 981 (19 short) leaves the wait and fails
    // after one more pause; 980 (20 short) keeps waiting until the step limit of 61.
    void theBulkReadLeavesWithin19BytesAndJudgesAfterOneMorePause_data() {
        QTest::addColumn<QList<int>>("lengths");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("gaveUp");
        QTest::newRow("996 counted bytes succeed") << repeated(48, 19, {44}) << true << false;
        QTest::newRow("981 counted bytes leave the wait and fail")
            << repeated(48, 19, {29}) << false << false;
        QTest::newRow("980 counted bytes keep waiting until step 61")
            << repeated(48, 19, {28}) << false << true;
    }
    void theBulkReadLeavesWithin19BytesAndJudgesAfterOneMorePause() {
        QFETCH(QList<int>, lengths);
        QFETCH(bool, ok);
        QFETCH(bool, gaveUp);
        SimScene s;
        QVERIFY(s.started);
        s.card().writeFile(kProg, linesOfLengths(lengths));
        s.state().clients.FileSizeChk[kSlot] = 1000;
        QCOMPARE(s.files.TCP_ALLDownFREAD(kNode, true, kProg), ok);
        QCOMPARE(s.state().exchange.Result, ok);
        QCOMPARE(s.dialogs.messages, QStringList{ok ? "Download 완료" : "Download 에러"});
        if (gaveUp) {
            QCOMPARE(s.state().exchange.Time_Out, 61);
            QCOMPARE(s.state().status(4), kNoAnswer);
        } else {
            QVERIFY(s.state().exchange.Time_Out < 61);
        }
    }

    void anEmptyFileFailsTheReadButNotTheBulkRead_data() {
        QTest::addColumn<bool>("bulk");
        QTest::addColumn<bool>("ok");
        QTest::newRow("read: false at the first step") << false << false;
        QTest::newRow("bulk read: nothing is missing") << true << true;
    }
    // An empty file sizes as 0; the read returns false and the bulk read true, both without
    // waiting a single step.
    void anEmptyFileFailsTheReadButNotTheBulkRead() {
        QFETCH(bool, bulk);
        SimScene s;
        QVERIFY(s.started);
        s.card().writeFile(kProg, {});
        QVERIFY(s.files.TCP_FSIZE(kNode, false, kProg));
        QCOMPARE(s.state().clients.FileSizeChk[kSlot], qint64(0));
        const bool read = bulk ? s.files.TCP_ALLDownFREAD(kNode, false, kProg)
                               : s.files.TCP_FREAD(kNode, false, kProg);
        QTEST(read, "ok");
        QCOMPARE(s.state().exchange.Time_Out, 0);
    }

    void aReadWithoutSizeOrLinkSendsNothingAndSaysNothing_data() {
        QTest::addColumn<bool>("bulk");
        QTest::addColumn<bool>("linked");
        QTest::newRow("read after a failed size") << false << true;
        QTest::newRow("bulk read after a failed size") << true << true;
        QTest::newRow("bulk read without a link") << true << false;
    }
    // The FSIZE of a missing file leaves no size; the unlinked row instead sets a size of 1000,
    // drops the link and waits for the connect flag to clear.
    void aReadWithoutSizeOrLinkSendsNothingAndSaysNothing() {
        QFETCH(bool, bulk);
        QFETCH(bool, linked);
        SimScene s;
        QVERIFY(s.started);
        QVERIFY(!s.files.TCP_FSIZE(kNode, true, QStringLiteral("\\NONE.TXT")));
        if (!linked) {
            s.state().clients.FileSizeChk[kSlot] = 1000;
            s.sim.drop();
            QVERIFY(QTest::qWaitFor([&] { return !s.state().clients.Client_Connect_flg[kSlot]; },
                                    3000));
        }
        // Cleared, so only lines sent by the read are counted; the 20 ms wait lets any such line
        // arrive.
        s.sent.clear();
        QVERIFY(!(bulk ? s.files.TCP_ALLDownFREAD(kNode, true, kProg)
                       : s.files.TCP_FREAD(kNode, true, kProg)));
        QTest::qWait(20);
        QVERIFY(s.sent.isEmpty());
        QVERIFY(s.dialogs.messages.isEmpty());
    }

    void aLoggerSilentAfterAnnouncingTheLargestSizeIsLeftAtTheIdleLimit_data() {
        QTest::addColumn<bool>("bulk");
        QTest::newRow("read") << false;
        QTest::newRow("bulk read") << true;
    }
    // The largest announced size with a silent logger; both reads stop at the idle limit plus one,
    // not at a limit derived from the size.
    void aLoggerSilentAfterAnnouncingTheLargestSizeIsLeftAtTheIdleLimit() {
        QFETCH(bool, bulk);
        SimScene s;
        QVERIFY(s.started);
        s.card().writeFile(kProg, linesOfLengths(repeated(48, 3)));
        s.card().setAnnouncedSize(kProg, 9999999);
        s.behave(QStringLiteral("fread"), silent());
        QVERIFY(s.files.TCP_FSIZE(kNode, false, kProg));
        QCOMPARE(s.state().clients.FileSizeChk[kSlot], qint64(9999999));
        QVERIFY(!(bulk ? s.files.TCP_ALLDownFREAD(kNode, false, kProg)
                       : s.files.TCP_FREAD(kNode, false, kProg)));
        QCOMPARE(s.state().exchange.Time_Out, FileCommands::kReadIdleSteps + 1);
        QCOMPARE(s.state().status(4), kNoAnswer);
    }

    void aStallMidFileShorterThanTheIdleLimitIsWaitedOut_data() {
        QTest::addColumn<int>("stallMs");
        QTest::addColumn<bool>("ok");
        QTest::newRow("a 3 s stall") << 3000 << true;
        QTest::newRow("a 60 s stall gives up at the idle limit") << 60000 << false;
    }
    void aStallMidFileShorterThanTheIdleLimitIsWaitedOut() {
        QFETCH(int, stallMs);
        QFETCH(bool, ok);
        SimScene s;
        QVERIFY(s.started);
        s.card().writeFile(kProg, linesOfLengths(repeated(48, 2000))); // 100 000 bytes
        s.behave(QStringLiteral("fread"), stallingAfter(1000, stallMs));
        QVERIFY(s.files.TCP_FSIZE(kNode, false, kProg));
        QCOMPARE(s.files.TCP_FREAD(kNode, false, kProg), ok);
        if (!ok) {
            QVERIFY(s.state().exchange.Time_Out > FileCommands::kReadIdleSteps);
            QVERIFY(s.state().exchange.Time_Out < 2020); // long before the size's own limit
            QCOMPARE(s.state().status(4), kNoAnswer);
        }
    }

    void aCutLinkEndsTheReadAtOnce_data() {
        QTest::addColumn<bool>("bulk");
        QTest::newRow("read") << false;
        QTest::newRow("bulk read") << true;
    }
    // The link is cut after 100 lines; Time_Out under 50 and a cleared connect flag show the read
    // ended on the lost link.
    void aCutLinkEndsTheReadAtOnce() {
        QFETCH(bool, bulk);
        SimScene s;
        QVERIFY(s.started);
        s.card().writeFile(kProg, linesOfLengths(repeated(48, 2000)));
        sim::Behaviour cut;
        cut.dropAfterLines = 100;
        s.behave(QStringLiteral("fread"), cut);
        QVERIFY(s.files.TCP_FSIZE(kNode, false, kProg));
        QVERIFY(!(bulk ? s.files.TCP_ALLDownFREAD(kNode, false, kProg)
                       : s.files.TCP_FREAD(kNode, false, kProg)));
        QVERIFY(!s.state().clients.Client_Connect_flg[kSlot]);
        QVERIFY2(s.state().exchange.Time_Out < 50,
                 qPrintable(QString::number(s.state().exchange.Time_Out)));
        QCOMPARE(s.state().status(4), kNoAnswer);
    }

    void aReadThatDroppedANoiseLineSaysSo() {
        SimScene s;
        QVERIFY(s.started);
        const QStringList program{"#CE62 D VW 3S; A", "#R001 D MV 3S;", "END"};
        s.card().writeFile(kProg, program);
        QSignalSpy dropped(&s.files, &FileCommands::linesDropped);
        QVERIFY(s.files.TCP_FSIZE(kNode, false, kProg));
        s.state().exchange.RxTypeIndex = 11;
        QVERIFY(s.files.TCP_FREAD(kNode, true, kProg)); // complete by its byte count
        QCOMPARE(s.state().panes.Memo_RX_PROG.lines(), program.mid(1));
        QCOMPARE(s.files.lastReadDroppedLines(), 1);
        QCOMPARE(dropped.size(), 1);
        const QString said = QStringLiteral("fread \\PROG.TXT: E62/E00 줄 1개 빠짐");
        QCOMPARE(s.dialogs.messages, QStringList{said});
        QVERIFY(s.state().status(4).startsWith(said));
        QVERIFY(s.rig.home.read(QStringLiteral("LogFile.Log")).contains("E62/E00"));
    }

    // ---- deletes

    void deleteSelectorsChooseTheLoggersFileNames_data() {
        // Logger id 07: selector 0 names the program, 1 and 2 name file pairs in SL07, 3 names the
        // sensor file, 4 names nothing.
        QTest::addColumn<int>("selector");
        QTest::addColumn<QStringList>("deletes");
        QTest::newRow("0: the program") << 0 << QStringList{"DEL PROG.TXT"};
        QTest::newRow("1: the recent-data pair")
            << 1 << QStringList{"DEL \\SL07\\SL070.TXT", "DEL \\SL07\\SL071.TXT"};
        QTest::newRow("2: the data pair")
            << 2 << QStringList{"DEL SL07\\CR070.TXT", "DEL SL07\\CR071.TXT"};
        QTest::newRow("3: the sensor file") << 3 << QStringList{"DEL Sensor.TXT"};
        QTest::newRow("4: no name") << 4 << QStringList{};
    }
    void deleteSelectorsChooseTheLoggersFileNames() {
        QFETCH(int, selector);
        QFETCH(QStringList, deletes);
        // Logger id 07, so the expected names contain SL07.
        SimScene s(QStringLiteral("07"));
        QVERIFY(s.started);
        // Each file to delete must exist first; mid(4) strips "DEL " to get the name.
        for (const QString& line : deletes)
            QVERIFY(s.card().isFile(QLatin1Char('\\') + line.mid(4)));
        s.card().changeFolder(QStringLiteral("\\SL07")); // a delete starts from the root
        // True only when the selector names files; "CD \" is sent only then.
        QCOMPARE(s.files.TCP_DELTEFILE(kNode, true, selector), !deletes.isEmpty());
        QTRY_COMPARE(s.sentStarting(QStringLiteral("DEL")), deletes);
        QCOMPARE(s.sent.contains(QStringLiteral("CD \\")), !deletes.isEmpty());
        for (const QString& line : deletes)
            QVERIFY(!s.card().isFile(QLatin1Char('\\') + line.mid(4)));
        if (deletes.isEmpty()) {
            // Selector 4 leaves both status lines with their error texts.
            QCOMPARE(s.state().status(3), QStringLiteral("DEL  ERROR "));
            QCOMPARE(s.state().status(4), QStringLiteral("PROGRAM_COMMAND_DELTEFILE  ERROR "));
        }
        QVERIFY(s.dialogs.messages.isEmpty());
    }

    // ---- appends

    void anEmptyWriteSendsNothingAndSucceeds() {
        // An empty program sends nothing, yet reports completion and sets the program progress to
        // 100.
        SimScene s;
        QVERIFY(s.started);
        QVERIFY(s.files.TCP_WRITE(kNode, true, {}, kProg));
        QVERIFY(s.sent.isEmpty());
        QCOMPARE(s.dialogs.messages, QStringList{"PROG.TXT 전송 완료"});
        QCOMPARE(s.state().status(3), QStringLiteral("PROG.TXT 전송 완료"));
        QCOMPARE(s.files.pgbProgram(), 100);
    }

    void anErrorLineFailsTheWriteButTheRestIsStillSent() {
        SimScene s;
        QVERIFY(s.started);
        s.card().createFile(kProg);
        const QStringList program{"#R001 D MV 3S;", "#R002 D MV 3S;", "END"};
        // The behaviour is keyed by the prefix of the second line's command only.
        s.behave(QStringLiteral("Fputs \\PROG.TXT /a #R002"), replying({"Fputs ERROR"}));
        QSignalSpy progress(&s.files, &FileCommands::pgbProgramChanged);
        QVERIFY(!s.files.TCP_WRITE(kNode, true, program, kProg));
        QCOMPARE(s.sentStarting(QStringLiteral("Fputs")).size(), 3);
        QCOMPARE(*s.card().read(kProg), (QStringList{program[0], program[2]}));
        QCOMPARE(s.dialogs.messages, QStringList{"Input Error"});
        QCOMPARE(s.state().status(4), QStringLiteral("PROG 쓰기 ERROR "));
        QVERIFY(allWithin0To100(progress));
        QCOMPARE(progress.last().at(0).toInt(), 100);
    }

    // A bare FakeModem answers each line when Time_Out reaches 30; each line arriving exactly once
    // shows a slow OK does not trigger a resend.
    void aSlowOkNeverAppendsALineTwice() {
        test::ServerRig rig;
        rig.addLogger(kNode, kSlot);
        test::FakeModem modem;
        test::FakeDialogs dialogs;
        QVERIFY(rig.start() && rig.dialIn(modem, kSlot));
        StepProbe probe(rig.state);
        probe.atStep = [&](int) { // each line is answered 3 s (30 steps) after it went out
            if (rig.state.exchange.Time_Out == 30) modem.send("Fputs OK\r\n");
        };
        FileCommands files(rig.state);
        const QStringList program{"#R001 D MV 3S;", "#R002 D MV 3S;"};
        QVERIFY(files.TCP_WRITE(kNode, false, program, kProg));
        QCOMPARE(modem.received(), (QStringList{"Fputs \\PROG.TXT /a #R001 D MV 3S;",
                                                "Fputs \\PROG.TXT /a #R002 D MV 3S;"}));
    }

    // A silent logger leaves the single append waiting to step 51 with no second send.
    void anUnansweredAppendWaitsToItsLimitWithoutResending() {
        SimScene s;
        QVERIFY(s.started);
        s.card().createFile(kProg);
        s.behave(QStringLiteral("Fputs"), silent());
        QVERIFY(!s.files.TCP_WRITE(kNode, false, {"#R001 D MV 3S;"}, kProg));
        QCOMPARE(s.state().exchange.Time_Out, 51);
        QCOMPARE(s.sent.size(), 1);
    }

    // ---- mode, listing, root, create

    void theListingAndModeCommandsTestTheirReplies_data() {
        // The mode and listing commands succeed only on a reply they accept; an empty reply column
        // uses the simulator's own reply.
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("reply");
        QTest::addColumn<bool>("ok");
        QTest::newRow("a listing ending in a file name")
            << "dir" << QStringList{"Directory of \\", "PROG.TXT(10)"} << true;
        QTest::newRow("a listing whose last line names nothing")
            << "dir" << QStringList{"Directory of \\", "2 files"} << false;
        QTest::newRow("the logger's own listing") << "dir" << QStringList{} << true;
        QTest::newRow("text mode full") << "mode" << QStringList{} << true;
        QTest::newRow("text mode refused") << "mode" << QStringList{"Bad command"} << false;
    }
    void theListingAndModeCommandsTestTheirReplies() {
        QFETCH(QString, prefix);
        QFETCH(QStringList, reply);
        SimScene s;
        QVERIFY(s.started);
        if (!reply.isEmpty()) s.behave(prefix, replying(reply));
        const bool ok = prefix == QLatin1String("dir") ? s.files.TCP_DIR(kNode, false)
                                                       : s.files.TCP_Mode_T(kNode, false);
        QTEST(ok, "ok");
        QVERIFY(ok || s.sent.size() == 2); // resent half-way when unanswered
    }

    // TCP_ROOT moves the card from \SL00 back to the root, and FCreate then empties the existing
    // PROG.TXT to 0 bytes.
    void createEmptiesAnExistingFileFromTheRoot() {
        SimScene s;
        QVERIFY(s.started);
        s.card().writeFile(kProg, {"#R001 D MV 3S;"});
        s.card().changeFolder(QStringLiteral("\\SL00"));
        QVERIFY(s.files.TCP_ROOT(kNode, false));
        QVERIFY(s.files.TCP_FCreate(kNode, false, kProg));
        QCOMPARE(s.sent, (QStringList{"CD \\", "FCreate \\PROG.TXT"}));
        QCOMPARE(s.card().size(kProg), qint64(0));
        QCOMPARE(s.card().currentFolder(), QStringLiteral("\\"));
    }
};

// Runs without a GUI application, since FileCommands is tested without a window.
QTEST_GUILESS_MAIN(tst_FileCommands)
#include "tst_filecommands.moc"
