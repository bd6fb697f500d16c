// The PROG tab of the whole window, pressed by its captions, against a simulated logger over
// loopback: fetch, edit, send, run, stop, reset, PC files and the wizard.
#include "app/ui/MainWindow.h"
#include "app/ui/PaneView.h"
#include "app/ui/Wiring.h"
#include "common/CodePage.h"
#include "common/LineList.h"
#include "common/TimeSource.h"
#include "logger/ProgramCommands.h"
#include "logger/ui/ProgPage.h"
#include "logger/ui/ProgramEditor.h"
#include "support/SimulatedLogger.h"
#include "support/StepProbe.h"
#include "support/WindowRig.h"
#include "wizard/ui/TfProgWizard.h"

#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <cmath>

using namespace lgx;
using logger::ui::ProgramEditor;
using test::SimulatedLogger;
using test::WindowRig;

namespace {
// Path of the program file on the simulated logger's card; init writes kProgram there before every
// test, so each download starts from it unless a test rewrites the file.
const QString kProg = QStringLiteral("\\PROG.TXT");
// Four lines ending in END; tests append to this list and compare the result with what the card or
// the editor holds.
const QStringList kProgram{";test program", "#R001 D MV 3S;", "#R002 D VW 3S; A", "END"};
// Expected dialog message when a run has sent every line; kRunStopped below is the one expected
// after a stop.
const QString kRunDone = QStringLiteral("PROG 명령어를 모두 전송하였습니다.");
const QString kRunStopped = QStringLiteral("PROG 명령어 전송이 중지되었습니다.");

// A behaviour with silent set; runPressingDuringTheFirstLine gives it to "#" lines so no reply
// arrives and each run line waits out its whole limit.
sim::Behaviour silent() {
    sim::Behaviour b;
    b.silent = true;
    return b;
}
} // namespace

// Drives the real window through WindowRig: buttons are found by caption on the PROG page and
// clicked, and results are read from the card, the panes, the dialog recorder and the run state.
class tst_ProgPage : public QObject {
    Q_OBJECT
private slots:
    // A fresh rig and logger for every test; the rig is created and shown before the logger, and
    // the card is written last.
    void init() {
        rig = std::make_unique<WindowRig>();
        // Appends are never resent: leave a loaded machine room for each "OK".
        common::TimeSource::setScale(0.05);
        rig->show();
        logger = std::make_unique<SimulatedLogger>(QStringLiteral("00"));
        // The logger's script runs at the same 0.05 scale as TimeSource, so both sides' waits
        // shrink together.
        logger->session.script().setTimeScale(0.05);
        card().writeFile(kProg, kProgram);
    }
    // Tears down in reverse order of creation: logger first, then the window rig.
    void cleanup() {
        logger.reset();
        rig.reset();
    }

    // ---- program transfer

    void aFetchedProgramEditedAndSentReadsBackAsEdited() {
        // connectAndShowProg returns false if the server, the dial or the 3000 ms connect wait
        // fails, or if the PROG tab did not become current.
        QVERIFY(connectAndShowProg());
        press(QStringLiteral("PROG 다운"));
        // A full download shows kProgram unchanged, raises exactly one message and leaves the
        // progress bar at 100.
        QCOMPARE(editorLines(), kProgram);
        QCOMPARE(rig->dialogs.messages, QStringList{"다운로드 완료"});
        QCOMPARE(page().pgbProgram->value(), 100);

        // typeAtEnd presses Return for the newline, so the editor receives a keyed edit rather
        // than a set text.
        typeAtEnd(QStringLiteral("\n#R003 D MV 3S;"));
        const QStringList edited = kProgram + QStringList{"#R003 D MV 3S;"};
        press(QStringLiteral("Prog 전송"));
        QCOMPARE(*card().read(kProg), edited);
        QCOMPARE(rig->dialogs.messages.last(), QStringLiteral("PROG.TXT 전송 완료"));

        // After the screen is cleared, the next download can only bring back the edited text if
        // the send really reached the card.
        press(QStringLiteral("화면지우기"));
        QVERIFY(editor().toPlainText().isEmpty());
        QVERIFY(rig->state.panes.Memo_RX_Buff.lines().isEmpty());
        press(QStringLiteral("PROG 다운"));
        QCOMPARE(editorLines(), edited);
        QCOMPARE(rig->state.panes.Memo_RX_PROG.lines(), edited);
        // After a download the exchange is left with RxTypeIndex 1 and the device out of terminal
        // mode.
        QCOMPARE(rig->state.exchange.RxTypeIndex, 1);
        QVERIFY(!logger->session.device().terminalMode());
    }

    void aProgramReadWithADroppedLineIsRefusedUntilEdited() {
        // The card gets "#CE62 D MV 3S;" as its third line; the download shows only kProgram, so
        // that line does not reach the editor.
        const QStringList withNoise =
            kProgram.mid(0, 2) + QStringList{"#CE62 D MV 3S;"} + kProgram.mid(2);
        card().writeFile(kProg, withNoise);
        QVERIFY(connectAndShowProg());
        press(QStringLiteral("PROG 다운"));
        QCOMPARE(editorLines(), kProgram);

        // While the dropped line is unaccounted for, a send is refused with refusedWriteText and
        // the card is left as it was.
        press(QStringLiteral("Prog 전송"));
        QCOMPARE(rig->dialogs.messages.last(), logger::ProgramController::refusedWriteText());
        QCOMPARE(*card().read(kProg), withNoise); // the logger keeps its line

        // Typing the line back in counts as an edit; the next send goes through and the card ends
        // with that line after kProgram.
        typeAtEnd(QStringLiteral("\n#CE62 D MV 3S;"));
        press(QStringLiteral("Prog 전송"));
        QCOMPARE(rig->dialogs.messages.last(), QStringLiteral("PROG.TXT 전송 완료"));
        QCOMPARE(*card().read(kProg), kProgram + QStringList{"#CE62 D MV 3S;"});
    }

    // ---- run, stop, reset

    void stopEndsTheRunAndTheScheduleAndTheNextRunWorks() {
        // The hooks make a schedule look running and count stop requests; tmrScheduleMaster is
        // started so the stop can be seen halting it.
        auto& w = rig->w();
        int scheduleStops = 0;
        w.hooks.scheduleRunning = [] { return true; };
        w.hooks.stopSchedule = [&] { ++scheduleStops; };
        w.tmrScheduleMaster.start();
        QVERIFY(connectAndShowProg());
        rig->state.panes.Memo_RX_PROG.setLines(kProgram);
        // Stop is pressed while the first line waits: the second "#" line is never received and
        // exactly one schedule stop is requested.
        runPressingDuringTheFirstLine(QStringLiteral("실행중지"));
        QCOMPARE(rig->dialogs.messages, QStringList{kRunStopped});
        QCOMPARE(logger->session.receivedLineCount(QStringLiteral("#R002 D VW 3S; A")), 0);
        QCOMPARE(rig->state.status(4), QStringLiteral("PROGRAM_COMMAND_RUN STOP "));
        QVERIFY(!w.tmrScheduleMaster.isActive());
        QCOMPARE(scheduleStops, 1);

        // A new run after the stop completes: the second line now arrives once and the progress
        // bar reaches 100.
        press(QStringLiteral("Prog 실행"));
        QCOMPARE(rig->dialogs.messages.last(), kRunDone);
        QCOMPARE(logger->session.receivedLineCount(QStringLiteral("#R002 D VW 3S; A")), 1);
        QCOMPARE(page().pgbProgram->value(), 100);
    }

    void aProgramOpenedDuringARunDoesNotChangeWhatIsSent() {
        // A second program is written to the home folder in the code page with CRLF separators,
        // and its path is queued for the open dialog.
        const QStringList other{"#X1", "#X2 D VW 3S; A", "#X3", "END"};
        const QString path = rig->home.path(QStringLiteral("other.TXT"));
        QVERIFY(rig->home.write(QStringLiteral("other.TXT"),
                                common::CodePage::encode(other.join(QStringLiteral("\r\n")))));
        rig->dialogs.files.enqueue(path);
        QVERIFY(connectAndShowProg());
        rig->state.panes.Memo_RX_PROG.setLines(kProgram);
        // Opening a PC file mid-run replaces the editor text with other, yet the run keeps sending
        // its own lines: #R002 arrives once, #X2 never.
        runPressingDuringTheFirstLine(QStringLiteral("PC파일열기"));
        QCOMPARE(rig->dialogs.messages, QStringList{kRunDone});
        QCOMPARE(logger->session.receivedLineCount(QStringLiteral("#R002 D VW 3S; A")), 1);
        QCOMPARE(logger->session.receivedLineCount(QStringLiteral("#X2 D VW 3S; A")), 0);
        QCOMPARE(editorLines(), other);
    }

    void resetIsSentAndConfirmed() {
        QVERIFY(connectAndShowProg());
        press(QStringLiteral("리셋전송"));
        QCOMPARE(rig->dialogs.messages, QStringList{"RESET OK"});
        QCOMPARE(logger->session.receivedLineCount(QStringLiteral("#RESET00")), 1);
        QCOMPARE(rig->state.panes.Memo_RX_Buff.lines(), QStringList{"SYSTEM RESET"});
    }

    // Logger B is selected but never dialled, so each of the four buttons raises the same
    // not-connected message, four in all.
    void aButtonOnALoggerNotDialledInSaysSo() {
        QVERIFY(rig->startServer());
        rig->select(WindowRig::kLoggerB);
        WindowRig::click(rig->w().btnProgramTap);
        for (const char* caption : {"PROG 다운", "Prog 전송", "Prog 실행", "리셋전송"})
            press(QString::fromUtf8(caption));
        QCOMPARE(rig->dialogs.messages,
                 QStringList(4, QStringLiteral("모뎀이 접속되지 않았습니다.")));
    }

    // ---- PC files

    void anEditedProgramIsSavedUnderTheProposedNameAndOpensBack() {
        // Saving needs no connection; the list is set directly and END is typed so the save comes
        // from an edited editor.
        rig->select(WindowRig::kLoggerA);
        WindowRig::click(rig->w().btnProgramTap);
        rig->state.panes.Memo_RX_PROG.setLines({"; 측정", "#R001 D MV 3S;"});
        typeAtEnd(QStringLiteral("\nEND"));
        const QString path = rig->home.path(QStringLiteral("saved.TXT"));
        rig->dialogs.saveFiles.enqueue(path);
        press(QStringLiteral("PC에 저장"));
        // The save dialog proposes "LoggerA_PROG.TXT" with suffix TXT in the home folder, and the
        // file holds code-page bytes with CRLF after every line, the last included.
        QCOMPARE(rig->dialogs.lastSave.fileName, QStringLiteral("LoggerA_PROG.TXT"));
        QCOMPARE(rig->dialogs.lastSave.defaultSuffix, QStringLiteral("TXT"));
        QCOMPARE(QDir(rig->dialogs.lastSave.folder), QDir(rig->home.dir.path()));
        const QStringList program{"; 측정", "#R001 D MV 3S;", "END"};
        QCOMPARE(rig->home.read(QStringLiteral("saved.TXT")),
                 common::CodePage::encode(program.join(QStringLiteral("\r\n")) + "\r\n"));

        rig->dialogs.files.enqueue(path);
        // Set beforehand so the open can be seen clearing it.
        rig->state.exchange.groupListClick_flg = true;
        press(QStringLiteral("화면지우기"));
        press(QStringLiteral("PC파일열기"));
        QCOMPARE(editorLines(), program);
        QVERIFY(!rig->state.exchange.groupListClick_flg);
        QCOMPARE(rig->dialogs.lastOpen.defaultSuffix, QStringLiteral("TXT"));
        // Neither the save nor the open raised a message.
        QVERIFY(rig->dialogs.messages.isEmpty());
    }

    // With no logger selected a message asks for one and the queued save path is left untaken, so
    // the dialog never opened.
    void savingWithoutASelectedLoggerAsksForOne() {
        WindowRig::click(rig->w().btnProgramTap);
        rig->dialogs.saveFiles.enqueue(rig->home.path(QStringLiteral("never.TXT")));
        press(QStringLiteral("PC에 저장"));
        QCOMPARE(rig->dialogs.messages, QStringList{"로거를 선택하세요."});
        QCOMPARE(rig->dialogs.saveFiles.size(), 1); // no dialog opened
    }

    void aCancelledOrFailedOpenKeepsTheText() {
        WindowRig::click(rig->w().btnProgramTap);
        rig->state.panes.Memo_RX_PROG.setLines(kProgram);
        typeAtEnd(QStringLiteral("\n;unsaved"));
        // No path is queued, so the open dialog gives nothing back: the unsaved text stays and no
        // message appears.
        press(QStringLiteral("PC파일열기"));
        QCOMPARE(editorLines(), kProgram + QStringList{";unsaved"});
        QVERIFY(rig->dialogs.messages.isEmpty());

        const QString missing = rig->home.path(QStringLiteral("missing.TXT"));
        // A path to a file that does not exist also keeps the text, and the message names that
        // path.
        rig->dialogs.files.enqueue(missing);
        press(QStringLiteral("PC파일열기"));
        QCOMPARE(editorLines(), kProgram + QStringList{";unsaved"});
        QCOMPARE(rig->dialogs.messages,
                 QStringList{QStringLiteral("프로그램 파일을 열지 못했습니다: ") + missing});
    }

    // ---- wizard

    void theWizardOpensBesideTheWindowAndItsLinesBecomeTheProgram() {
        wizard::ui::TfProgWizard wizard;
        rig->wiring->attachWizard(wizard);
        // The card's third line is one the download drops, so the editor ends with two lines.
        card().writeFile(kProg, kProgram.mid(0, 2) + QStringList{"#CE62 D MV 3S;"});
        QVERIFY(connectAndShowProg());
        press(QStringLiteral("PROG 다운"));
        QVERIFY(rig->state.panes.Memo_RX_PROG.lines().size() == 2);

        press(QStringLiteral("Wizard"));
        QVERIFY(wizard.isVisible());
        // Placed at half the window width, rounded, plus 100, and 30 below the window's top; for a
        // width of 1300 that is x = 650 + 100 = 750.
        QCOMPARE(wizard.pos(),
                 QPoint(int(std::lround(rig->w().width() / 2.0)) + 100, rig->w().y() + 30));
        // Another tab is shown first so Button132 can be seen switching back to the PROG tab.
        rig->w().PageControl1->setCurrentIndex(0);
        const QStringList lines{"#R001 D MV 3S;", "INT 10M;", "END"};
        wizard.setLines(lines);
        WindowRig::click(wizard.Button132);
        QCOMPARE(editorLines(), lines);
        QCOMPARE(rig->w().PageControl1->currentWidget(), rig->w().tabProg);

        // The wizard's text counts as an edit: the program read with a dropped line may go.
        press(QStringLiteral("Prog 전송"));
        QCOMPARE(*card().read(kProg), lines);
    }

    // ---- the editor and the program's line list

    void theOperatorsTextAndLinesArrivingMeanwhileBothReachTheProgram() {
        WindowRig::click(rig->w().btnProgramTap);
        common::LineList& list = rig->state.panes.Memo_RX_PROG;
        list.setLines({"#A", "#B"});
        // Typing ";top " at the start marks the editor as edited without committing.
        editor().moveCursor(QTextCursor::Start);
        QTest::keyClicks(&editor(), QStringLiteral(";top "));
        QVERIFY(editor().isEdited());
        list.append(QStringLiteral("#C")); // arrives while the operator edits
        QCOMPARE(list.lines(), (QStringList{"#A", "#B", "#C"}));

        // The commit merges the two: the typed text joins the first line, #C is kept, and the
        // cursor stays at 5, the length of ";top ".
        editor().commit();
        QCOMPARE(list.lines(), (QStringList{";top #A", "#B", "#C"}));
        QCOMPARE(editor().toPlainText(), QStringLiteral(";top #A\n#B\n#C"));
        QCOMPARE(editor().textCursor().position(), 5); // typing goes on where it was
        QVERIFY(!editor().isEdited());

        // Clearing the list also clears the editor, so the editor follows the list and not only
        // the other way round.
        list.clear();
        QVERIFY(editor().toPlainText().isEmpty());
    }

    // ---- layout

    void theTwoPanesShareTheTabWidthHalfAndHalf() {
        WindowRig::click(rig->w().btnProgramTap);
        // Both an even and an odd width; at 1501 the page width may be odd, and lround of a .5
        // half rounds up, e.g. 701 / 2 = 350.5 gives 351.
        for (int width : {1300, 1501}) {
            rig->w().resize(width, 760);
            // Lets the resize and layout events run before the widths are measured.
            QTest::qWait(0);
            const int half = int(std::lround(page().width() / 2.0));
            QCOMPARE(editor().width(), half);
            QCOMPARE(page().Memo_RX_Buff->x(), editor().x() + half);
            QCOMPARE(page().Memo_RX_Buff->width(), half);
        }
    }

private:
    sim::LoggerFileSystem& card() { return logger->session.device().files(); }
    logger::ui::ProgPage& page() { return *rig->w().tabProg; }
    ProgramEditor& editor() { return *page().Memo_RX_PROG; }
    // Flushes first so pending editor changes are in the text, then splits it with the editor's
    // own linesOf.
    QStringList editorLines() {
        editor().flush();
        return ProgramEditor::linesOf(editor().toPlainText());
    }
    // Clicks the first button on the PROG page whose caption matches exactly; fails the test if
    // none matches.
    void press(const QString& caption) {
        for (auto* b : page().findChildren<QPushButton*>()) {
            if (b->text() == caption) return WindowRig::click(b);
        }
        QFAIL(qPrintable(QStringLiteral("no button ") + caption));
    }
    // Sends the text key by key at the end of the flushed text, turning each newline into a Return
    // press.
    void typeAtEnd(const QString& text) {
        editor().flush();
        editor().moveCursor(QTextCursor::End);
        for (const QChar c : text) {
            if (c == QLatin1Char('\n'))
                QTest::keyClick(&editor(), Qt::Key_Return);
            else
                QTest::keyClicks(&editor(), QString(c));
        }
    }
    // Runs the program against a logger silent to "#" lines, pressing `caption` at the 5th wait
    // step of the first line, as the operator does while the run waits.
    void runPressingDuringTheFirstLine(const QString& caption) {
        // The reply to "#" lines is silenced for the run only and restored after pressRun returns,
        // so later runs get replies again.
        logger->session.script().setFor(QStringLiteral("#"), silent());
        test::StepProbe probe(rig->state);
        probe.atStep = [this, caption](int step) {
            // The press is deferred with a zero singleShot so it runs from the event loop while
            // the run waits, not inside the probe's callback.
            if (step == 5) QTimer::singleShot(0, this, [this, caption] { press(caption); });
        };
        press(QStringLiteral("Prog 실행"));
        logger->session.script().setFor(QStringLiteral("#"), {});
    }
    // Server started, logger A dialled in and selected, PROG tab shown.
    [[nodiscard]] bool connectAndShowProg() {
        // Index 1 is used both for the port logger A dials and for its connect flag; the wait
        // gives up after 3000 ms.
        if (!rig->startServer() || !logger->dial(rig->port(1)) ||
            !QTest::qWaitFor([this] { return rig->state.clients.Client_Connect_flg[1]; }, 3000))
            return false;
        rig->select(WindowRig::kLoggerA);
        WindowRig::click(rig->w().btnProgramTap);
        return rig->w().PageControl1->currentWidget() == rig->w().tabProg;
    }

    // Rebuilt in init and destroyed in cleanup for every test.
    std::unique_ptr<WindowRig> rig;
    std::unique_ptr<SimulatedLogger> logger;
};

// Needs QApplication, since real widgets are shown and clicked.
QTEST_MAIN(tst_ProgPage)
#include "tst_progpage.moc"
