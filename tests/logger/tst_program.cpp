// Program transfer, run and reset of the PROG tab's logic against a simulated logger over loopback
// (waits scaled x0.01).
#include "SimScene.h"
#include "common/CodePage.h"
#include "logger/ProgramCommands.h"
#include "support/StepProbe.h"

#include <QSignalSpy>
#include <QtTest>

using namespace lgx;
using logger::FileCommands;
using logger::ProgramController;
using test::SimScene;
using test::StepProbe;

namespace {
// Node and slot of the scene's single simulated logger, shared with SimScene.
constexpr int kNode = SimScene::kNode;
constexpr int kSlot = SimScene::kSlot;
// Tab index passed to pressDownload, pressWrite and pressReset.
constexpr int kProgTab = 1;
const QString kProg = QStringLiteral("\\PROG.TXT");
// Six lines; index 4, "#CE62 D MV 3S;", is the one a download leaves out of the editor.
const QStringList kProgram{";test program",    "#R001 D MV 3S;", "#R002 D VW 3S; A",
                           "#C001 kvx_pa 0S;", "#CE62 D MV 3S;", "END"};

sim::Behaviour silent() {
    sim::Behaviour b;
    b.silent = true;
    return b;
}

// SimScene with a ProgramController bound to its run state and file commands; prog is declared
// here, after the base, so the rig and files exist first.
struct Scene : SimScene {
    // Runs against a silent logger wait whole limits, so they run at x0.01.
    explicit Scene(double timeScale = 0.05) : SimScene(QStringLiteral("00"), timeScale) {
        // Starts the list with kProgram minus index 4: mid(0, 4) is the first four lines, mid(5)
        // is END.
        state().panes.Memo_RX_PROG.setLines(kProgram.mid(0, 4) + kProgram.mid(5));
    }
    ProgramController prog{rig.state, files};
};
} // namespace

class tst_Program : public QObject {
    Q_OBJECT
private slots:
    // ---- run

    void theRunWaitLimitIsReadFromTheLinesWaitPieces_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<qint64>("carried");
        QTest::addColumn<qint64>("limit");
        QTest::newRow("3S; gives 60 steps") << "#R001 D MV 3S;" << qint64(0) << qint64(60);
        QTest::newRow("VW adds 300") << "#R002 D VW 3S; A" << qint64(0) << qint64(360);
        QTest::newRow("no piece on the first line: the default 60")
            << "#R001 D MV" << qint64(0) << qint64(60);
        QTest::newRow("no piece after 10S;: carried over")
            << "#R001 D MV" << qint64(200) << qint64(200);
        QTest::newRow("VW without a piece adds to the carried limit")
            << "#R001 D VW" << qint64(360) << qint64(660);
        QTest::newRow("a piece ending in S without ;")
            << "#R001 D MV 5s" << qint64(0) << qint64(100);
        // A piece that parses to 0 ignores the carried 200 and falls back to the default 60.
        QTest::newRow("a piece that is not a number gives 0, then 60")
            << "#R001 D MV xS;" << qint64(200) << qint64(60);
        // The 7S; lies past the counted characters, so no piece is found and the default 60
        // applies.
        QTest::newRow("only characters 9 to 18 count")
            << "#R001 D MV        7S;" << qint64(0) << qint64(60);
        // 999999999 × 20 exceeds a 32-bit int; the limit is capped at kMaxRunWait instead.
        QTest::newRow("nine digits times 20 do not overflow")
            << "#R001 D 999999999S" << qint64(0) << logger::kMaxRunWait;
        QTest::newRow("a negative number waits the default")
            << "#R001 D -5S;" << qint64(0) << qint64(60);
    }
    void theRunWaitLimitIsReadFromTheLinesWaitPieces() {
        QFETCH(QString, line);
        QFETCH(qint64, carried);
        // QTEST compares the result with the row's "limit" column.
        QTEST(logger::runWaitLimit(line, carried), "limit");
    }

    // Against a silent logger each "#" line waits its limit plus one step, so the send steps add
    // up: 0, then 0 + 61, then 61 + 361 = 422 in all.
    void eachRunLineWaitsItsLimitAndTheRunEndsAtAnEndLine_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<int>>("sendSteps"); // when each "#" line went out, silent logger
        QTest::addColumn<int>("steps");
        QTest::addColumn<bool>("ok");
        QTest::newRow("3S; waits 61 steps, VW 3S; 361, END is not sent")
            << QStringList{"#R001 D MV 3S;", "#R002 D VW 3S; A", "END"} << QList<int>{0, 61} << 422
            << true;
        // The first line's 60 gives 61; 10S; gives 200, so 61 + 201 = 262; the next line carries
        // 200 and ends at 262 + 201 = 463.
        QTest::newRow("no piece waits 61; after 10S; 201")
            << QStringList{"#R001 D MV", "#R001 D MV 10S;", "#R002 D MV", "END"}
            << QList<int>{0, 61, 262} << 463 << true;
        // First VW: 60 + 300 = 360, ending at 361; the second carries 360 and adds 300, 660,
        // ending at 361 + 661 = 1022.
        QTest::newRow("VW twice raises the limit twice")
            << QStringList{"#R001 D VW", "#R002 D VW", "END"} << QList<int>{0, 361} << 1022 << true;
        QTest::newRow("INTERVAL in capitals ends the run unsent")
            << QStringList{"#R001 D MV 3S;", "#INTERVAL 10", "#R002 D MV 3S;"} << QList<int>{0}
            << 61 << true;
        // "#int 10" is sent and waits the carried 60, ending at 122; "comment" is not sent and no
        // END follows, so the run returns false.
        QTest::newRow("int in small letters does not; without an end line the run fails")
            << QStringList{"#R001 D MV 3S;", "#int 10", "comment"} << QList<int>{0, 61} << 122
            << false;
    }
    void eachRunLineWaitsItsLimitAndTheRunEndsAtAnEndLine() {
        QFETCH(QStringList, lines);
        QFETCH(bool, ok);
        Scene s(0.01);
        QVERIFY(s.started);
        s.behave(QStringLiteral("#"), silent());
        StepProbe probe(s.state());
        QSignalSpy progress(&s.files, &FileCommands::pgbProgramChanged);
        QCOMPARE(s.prog.TCP_Run(kNode, true, lines, kProg), ok);
        QTEST(probe.sendSteps, "sendSteps");
        QTEST(probe.steps, "steps");
        // Every send the probe saw also reached the logger, and no other line did.
        QCOMPARE(s.sent.size(), probe.sendSteps.size());
        // Panel 4 reports completion or error, the done message appears only on success, and each
        // progress value stays within 0 to 100.
        QCOMPARE(s.state().status(4), ok ? QStringLiteral(" RUN Complete")
                                         : QStringLiteral("PROGRAM_COMMAND_RUN ERROR "));
        QCOMPARE(s.dialogs.messages,
                 ok ? QStringList{"PROG 명령어를 모두 전송하였습니다."} : QStringList{});
        for (const QList<QVariant>& call : progress)
            QVERIFY(call.at(0).toInt() >= 0 && call.at(0).toInt() <= 100);
    }

    void aRunLineEndsItsWaitAtAnyReply() {
        Scene s;
        QVERIFY(s.started);
        StepProbe probe(s.state());
        // The logger answers here, and any reply ends a line's wait, even to "#XYZ"; so the run
        // needs far fewer than the 61 steps a silent 3S; line would take.
        QVERIFY(s.prog.TCP_Run(kNode, false, {"#R001 D MV 3S;", "#XYZ", "END"}, kProg));
        QCOMPARE(s.sent, (QStringList{"#R001 D MV 3S;", "#XYZ"}));
        QVERIFY(probe.steps < 40);
        QCOMPARE(s.state().panes.Memo_RX_Buff.count(), 0); // route 0 of the test: nothing routed
    }

    // None of these rows ends with END, so every run returns false.
    void shortProgramsKeepTheProgressWithin0To100_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("one line") << QStringList{"#R001 D MV 3S;"};
        QTest::newRow("two lines") << QStringList{"#R001 D MV 3S;", "#R002 D MV 3S;"};
        QTest::newRow("no end line") << QStringList{"#A", "#B", "#C", "#D"};
    }
    void shortProgramsKeepTheProgressWithin0To100() {
        QFETCH(QStringList, lines);
        Scene s;
        QVERIFY(s.started);
        QSignalSpy progress(&s.files, &FileCommands::pgbProgramChanged);
        QVERIFY(!s.prog.TCP_Run(kNode, false, lines, kProg));
        QVERIFY(!progress.isEmpty());
        for (const QList<QVariant>& call : progress)
            QVERIFY2(call.at(0).toInt() >= 0 && call.at(0).toInt() <= 100,
                     qPrintable(QString::number(call.at(0).toInt())));
        // Even after a failed run the progress ends at 100.
        QCOMPARE(s.files.pgbProgram(), 100);
    }

    void stopEndsTheRunBeforeTheNextLineAndTheNextPressWorks() {
        Scene s;
        QVERIFY(s.started);
        s.behave(QStringLiteral("#"), silent());
        StepProbe probe(s.state());
        // Stop is pressed at step 5 of the first line's wait.
        probe.atStep = [&](int step) {
            if (step == 5) s.prog.pressStop();
        };
        QSignalSpy scheduleStop(&s.prog, &ProgramController::scheduleStopRequested);
        QStringList panel3;
        connect(&s.state(), &app::RunState::statusChanged, this,
                [&](int panel, const QString& text) {
                    if (panel == 3) panel3 << text;
                });
        // pressRun returns false after a stop; only the first #R line went out, panel 3 shows it
        // and then "PROG STOP", and one schedule stop is requested.
        QVERIFY(!s.prog.pressRun(kNode));
        QCOMPARE(s.sentStarting(QStringLiteral("#R")), QStringList{"#R001 D MV 3S;"});
        QCOMPARE(panel3.mid(0, 2), (QStringList{"#R001 D MV 3S;", "PROG STOP"}));
        QCOMPARE(s.state().status(4), QStringLiteral("PROGRAM_COMMAND_RUN STOP "));
        QCOMPARE(s.dialogs.messages, QStringList{"PROG 명령어 전송이 중지되었습니다."});
        QCOMPARE(scheduleStop.size(), 1);

        // The probe and the silence are cleared so the second run gets replies and completes.
        probe.atStep = {};
        s.behave(QStringLiteral("#"), {});
        s.dialogs.messages.clear();
        QVERIFY(s.prog.pressRun(kNode));
        QCOMPARE(s.dialogs.messages, QStringList{"PROG 명령어를 모두 전송하였습니다."});
        QCOMPARE(s.state().exchange.RxTypeIndex, 1);
        QVERIFY(!s.sim.session.device().terminalMode());
    }

    void aRunOnALostLinkIsNoSuccess() {
        Scene s;
        QVERIFY(s.started);
        s.sim.drop();
        // Waits up to 3000 ms for the window to see the link gone before running.
        QVERIFY(QTest::qWaitFor([&] { return !s.state().clients.Client_Connect_flg[kSlot]; }, 3000));
        QVERIFY(!s.prog.TCP_Run(kNode, true, {"#R001 D MV 3S;", "END"}, kProg));
        QCOMPARE(s.state().status(4), QStringLiteral("PROGRAM_COMMAND_RUN ERROR "));
    }

    // ---- reset

    void resetIsReportedOnlyWhenTheLoggerConfirmsIt_data() {
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QString>("message");
        QTest::newRow("confirmed") << true << "RESET OK";
        QTest::newRow("never confirmed") << false << "RESET Fail";
    }
    void resetIsReportedOnlyWhenTheLoggerConfirmsIt() {
        QFETCH(bool, answers);
        QFETCH(QString, message);
        Scene s;
        QVERIFY(s.started);
        if (!answers) s.behave(QStringLiteral("#RESET"), silent());
        QCOMPARE(s.prog.pressReset(kNode, kProgTab), answers);
        QCOMPARE(s.dialogs.messages, QStringList{message});
        QCOMPARE(s.sentStarting(QStringLiteral("#RESET00")).size(), answers ? 1 : 2);
        QCOMPARE(s.state().panes.Memo_RX_Buff.lines(),
                 answers ? QStringList{"SYSTEM RESET"} : QStringList{});
    }

    void aButtonOnAnUnconnectedLoggerSaysSo() {
        Scene s;
        QVERIFY(s.started);
        s.sim.drop();
        QVERIFY(QTest::qWaitFor([&] { return !s.state().clients.Client_Connect_flg[kSlot]; }, 3000));
        // Both presses fail on the dropped link, but only one message is expected across the two.
        QVERIFY(!s.prog.pressDownload(kNode, kProgTab));
        QVERIFY(!s.prog.pressRun(-1));
        QCOMPARE(s.dialogs.messages, QStringList{"모뎀이 접속되지 않았습니다."});
    }

    // ---- transfer

    void aProgramWrittenTwiceReadsBackIdentical() {
        Scene s;
        QVERIFY(s.started);
        const QStringList program = s.state().panes.Memo_RX_PROG.lines();
        QSignalSpy progress(&s.files, &FileCommands::pgbProgramChanged);
        // Two writes in a row leave the card equal to the list and give two completion messages.
        QVERIFY(s.prog.pressWrite(kNode, kProgTab));
        QVERIFY(s.prog.pressWrite(kNode, kProgTab));
        QCOMPARE(*s.card().read(kProg), program);
        QCOMPARE(s.dialogs.messages, (QStringList{"PROG.TXT 전송 완료", "PROG.TXT 전송 완료"}));

        QVERIFY(s.prog.pressDownload(kNode, kProgTab));
        QCOMPARE(s.state().panes.Memo_RX_PROG.lines(), program);
        QCOMPARE(s.dialogs.messages.last(), QStringLiteral("다운로드 완료"));
        QCOMPARE(s.state().exchange.RxTypeIndex, 1);
        QVERIFY(!s.sim.session.device().terminalMode());
        // Three "#M00 T C" lines are sent in all across the two writes and the download.
        QCOMPARE(s.sentStarting(QStringLiteral("#M00 T C")).size(), 3);
        for (const QList<QVariant>& call : progress)
            QVERIFY(call.at(0).toInt() >= 0 && call.at(0).toInt() <= 100);
        QCOMPARE(s.files.pgbProgram(), 100);
    }

    void aProgramNotSeenInTheListingIsCreatedAgainAndNotWritten() {
        Scene s;
        QVERIFY(s.started);
        sim::Behaviour listing;
        // The listing never shows PROG.TXT, so the write sends FCreate twice and dir at least
        // twice, then gives up with no Fputs and no message.
        listing.replyInstead = QStringList{"Directory of \\", "SENSOR.TXT(10)"};
        s.behave(QStringLiteral("dir"), listing);
        QVERIFY(!s.prog.pressWrite(kNode, kProgTab));
        QCOMPARE(s.sentStarting(QStringLiteral("FCreate")).size(), 2);
        QVERIFY(s.sentStarting(QStringLiteral("dir")).size() >= 2);
        QVERIFY(s.sentStarting(QStringLiteral("Fputs")).isEmpty());
        QVERIFY(s.dialogs.messages.isEmpty());
    }

    void aDownloadOfAMissingProgramLeavesTheEditorEmpty() {
        Scene s;
        QVERIFY(s.started);
        // With the file gone the download returns false before any fread, leaves the editor empty
        // and the device out of terminal mode.
        s.card().remove(kProg);
        QVERIFY(!s.prog.pressDownload(kNode, kProgTab));
        QVERIFY(s.state().panes.Memo_RX_PROG.lines().isEmpty());
        QVERIFY(s.sentStarting(QStringLiteral("fread")).isEmpty());
        QVERIFY(s.dialogs.messages.isEmpty());
        QVERIFY(!s.sim.session.device().terminalMode());
    }

    void aProgramSavedToThePcLoadsBackInTheCodePage() {
        // Runs without checking s.started; saving and loading touch only the PC's files.
        Scene s;
        const QStringList program{"; 측정 프로그램", "#R001 D MV 3S;", "END"};
        s.state().panes.Memo_RX_PROG.setLines(program);
        QCOMPARE(s.prog.proposedFileName(kNode), QStringLiteral("Logger1_PROG.TXT"));
        const QString path = s.rig.home.path(s.prog.proposedFileName(kNode));
        // The file holds code-page bytes with CRLF after every line, the last included.
        QVERIFY(s.prog.saveProgram(path));
        QCOMPARE(s.rig.home.read(QStringLiteral("Logger1_PROG.TXT")),
                 common::CodePage::encode(program.join(QStringLiteral("\r\n")) + "\r\n"));
        s.state().panes.Memo_RX_PROG.clear();
        s.state().exchange.groupListClick_flg = true;
        QVERIFY(s.prog.loadProgram(path));
        QCOMPARE(s.state().panes.Memo_RX_PROG.lines(), program);
        QVERIFY(!s.state().exchange.groupListClick_flg);
        // A missing file gives false.
        QVERIFY(!s.prog.loadProgram(s.rig.home.path(QStringLiteral("missing.TXT"))));
    }

    void aProgramReadWithADroppedLineIsNotSentUntilEdited() {
        Scene s;
        QVERIFY(s.started);
        // The card gets all of kProgram, index 4 included; the download leaves that line out and
        // the controller records it.
        s.card().writeFile(kProg, kProgram);
        QVERIFY(s.prog.pressDownload(kNode, kProgTab));
        QVERIFY(s.prog.programHasDroppedLines());
        QVERIFY(!s.state().panes.Memo_RX_PROG.lines().contains(QStringLiteral("#CE62 D MV 3S;")));
        // Cleared so only the refused write's sends are counted.
        s.sent.clear();
        QVERIFY(!s.prog.pressWrite(kNode, kProgTab));
        QVERIFY(s.sentStarting(QStringLiteral("FCreate")).isEmpty());
        QVERIFY(s.sentStarting(QStringLiteral("Fputs")).isEmpty());
        QCOMPARE(s.dialogs.messages.last(), ProgramController::refusedWriteText());
        QCOMPARE(*s.card().read(kProg), kProgram); // the logger keeps its line

        // Marks the program edited, which lifts the refusal; the card then matches the editor's
        // lines.
        s.prog.programEdited();
        QVERIFY(s.prog.pressWrite(kNode, kProgTab));
        QCOMPARE(*s.card().read(kProg), s.state().panes.Memo_RX_PROG.lines());
    }
};

// No widgets are shown, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(tst_Program)
#include "tst_program.moc"
