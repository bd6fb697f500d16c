// The terminal tab of the whole window: send lines and builders over TCP to simulated loggers,
// the serial port over a socat pty pair with a simulated logger on its far end, and the stored
// send lines.
#include "app/ui/MainWindow.h"
#include "common/CodePage.h"
#include "common/TimeSource.h"
#include "config/ui/SetupPage.h"
#include "link/ui/TerminalPage.h"
#include "sim/SerialLink.h"
#include "support/PtyPair.h"
#include "support/SimulatedLogger.h"
#include "support/TcpTap.h"
#include "support/WindowRig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace lgx;
using test::SimulatedLogger;
using test::WindowRig;

namespace {
// A fixed PC clock: the TW builder row expects 25 01 02 03 04 from it, and the serial test expects
// NowYear to be 25.
const QDateTime kPcTime({2025, 1, 2}, {3, 4, 5});

// Clears an editable combo box and types the text key by key, as an operator would, because a pty
// path or an odd rate is not in the box's list.
void typeInto(QComboBox* box, const QString& text) {
    QLineEdit* edit = box->lineEdit();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Builds the bytes of the send-line file as TerminalStore writes them: each line in the code page
// followed by CR LF, the last one included.
QByteArray crlfLines(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += common::CodePage::encode(line) + "\r\n";
    return bytes;
}
} // namespace

class tst_TerminalTab : public QObject {
    Q_OBJECT
private slots:
    void init() {
        rig = std::make_unique<WindowRig>();
        // Every test reads the PC time from kPcTime, not the system clock.
        common::TimeSource::setClock([] { return kPcTime; });
    }
    void cleanup() {
        // The logger is released first, while the window and server it dialled still exist.
        logger.reset();
        rig.reset();
    }

    // ---- send lines over TCP

    void aSendLineGoesOutWithOrWithoutCrLf_data() {
        QTest::addColumn<bool>("crlf");
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<QString>("heard");
        QTest::addColumn<QString>("reply");
        // Line 2 (CR LF) follows line 1, so the bytes between them show on the wire and in what
        // the logger hears.
        QTest::newRow("CRLF checked")
            << true << QByteArray("mode /t\r\n#T00 R\r\n") << QStringLiteral("mode /t")
            << QStringLiteral("TEXT MODE FULL");
        QTest::newRow("CRLF unchecked")
            << false << QByteArray("mode /t#T00 R\r\n") << QStringLiteral("mode /t#T00 R")
            << QStringLiteral("Bad command");
    }
    void aSendLineGoesOutWithOrWithoutCrLf() {
        QFETCH(bool, crlf);
        QFETCH(QByteArray, wire);
        QFETCH(QString, heard);
        QFETCH(QString, reply);
        auto& w = rig->w();
        rig->show();
        QVERIFY(rig->startServer());
        // The tap sits between the program and the logger on slot 1's port and records the bytes
        // the program sends.
        test::TcpTap tap(rig->port(1));
        // The simulated logger answers to id 00.
        logger = std::make_unique<SimulatedLogger>(QStringLiteral("00"));
        QVERIFY(logger->dial(tap.port()));
        // Sending only starts once slot 1 reports its client connected.
        QTRY_VERIFY(rig->state.clients.Client_Connect_flg[1]);
        openTerminalFor(WindowRig::kLoggerA);

        w.tabTerminal->edtSend[0]->setText(QStringLiteral("mode /t"));
        w.tabTerminal->ckbCRLF[0]->setChecked(crlf);
        w.tabTerminal->edtSend[1]->setText(QStringLiteral("#T00 R"));
        WindowRig::click(w.tabTerminal->btnTMLSend[0]);
        // mode /t is 7 bytes, plus 2 for CR LF when the box is checked.
        QVERIFY(tap.waitForBytes(crlf ? 9 : 7));
        // Status panel 3 shows the text just sent, without its line end.
        QCOMPARE(rig->state.status(3), QStringLiteral("mode /t"));
        WindowRig::click(w.tabTerminal->btnTMLSend[1]);
        QVERIFY(tap.waitForBytes(wire.size()));
        QCOMPARE(tap.fromProgram(), wire);
        // When the box is unchecked, the logger hears one run-on line, mode /t#T00 R, and answers
        // Bad command.
        QTRY_COMPARE(logger->session.receivedLineCount(heard), 1);
        QTRY_VERIFY(rig->state.panes.mmoRxTemp.lines().contains(reply));
        // The time reply comes only when #T00 R arrived as a line of its own.
        QTRY_VERIFY(rig->state.panes.mmoRxTemp.lines().contains(
                        QStringLiteral("Time Read 23 06 08 14 30 00")) == crlf);
        // The reply also reaches the tab's own receive pane, not only the state's.
        QTRY_VERIFY(w.tabTerminal->mmoRxTemp->toPlainText().contains(reply));
    }

    void aSendCountOfThreeSendsTheLineThreeTimes() {
        auto& w = rig->w();
        rig->show();
        QVERIFY(startWithLogger(QStringLiteral("00"), 1));
        openTerminalFor(WindowRig::kLoggerA);
        // ED_SenderCount holds how many times one press sends the line.
        w.tabTerminal->ED_SenderCount->setText(QStringLiteral("3"));
        w.tabTerminal->edtSend[0]->setText(QStringLiteral("mode /t"));
        WindowRig::click(w.tabTerminal->btnTMLSend[0]);
        // The label reads sent/total, and it is already 3/3 when the click returns, so the repeats
        // run inside the click.
        QCOMPARE(w.tabTerminal->LB_SenderCount->text(), QStringLiteral("3/3"));
        QTRY_COMPARE(logger->session.receivedLineCount(QStringLiteral("mode /t")), 3);
        // Each of the three sends gets its own reply.
        QTRY_COMPARE(rig->state.panes.mmoRxTemp.lines().count(QStringLiteral("TEXT MODE FULL")), 3);
    }

    void aStopPressAfterTheFirstSendEndsTheRepeat_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("stop button") << QStringLiteral("btnAllStop");
        QTest::newRow("window closed") << QStringLiteral("close");
    }
    void aStopPressAfterTheFirstSendEndsTheRepeat() {
        QFETCH(QString, how);
        auto& w = rig->w();
        rig->show();
        QVERIFY(startWithLogger(QStringLiteral("00"), 1));
        openTerminalFor(WindowRig::kLoggerA);
        w.tabTerminal->ED_SenderCount->setText(QStringLiteral("3"));
        w.tabTerminal->Ed_Interval->setText(
            QStringLiteral("100000")); // 1 s at the test's time scale
        w.tabTerminal->edtSend[0]->setText(QStringLiteral("mode /t"));
        // When the logger gets the first line, the handler presses stop or closes the window
        // during the one-second wait before the second send.
        connect(&logger->modem, &sim::ModemLink::lineReceived, &w, [&w, how] {
            if (how == QStringLiteral("close"))
                w.close();
            else
                WindowRig::click(w.btnAllStop);
        });
        QElapsedTimer clock;
        clock.start();
        WindowRig::click(w.tabTerminal->btnTMLSend[0]);
        // A time under 900 ms shows that the 1 s interval was cut short rather than waited out.
        QVERIFY2(clock.elapsed() < 900, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(w.tabTerminal->LB_SenderCount->text(), QStringLiteral("1/3"));
        QTest::qWait(20);
        // The short wait lets any stray second send arrive; the count must stay at 1.
        QCOMPARE(logger->session.receivedLineCount(QStringLiteral("mode /t")), 1);
    }

    // ---- builders (logger B: id 01)

    void theBuildersSendTheirLines_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("choices"); // "box=item", picked in this order
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("replyStart");
        const QString vw = QStringLiteral("cbbSensorType=VW : Vibrating wire Sensor");
        QTest::newRow("channel 10 request")
            << QStringLiteral("Button11") << QStringList{QStringLiteral("cbbChNo=10")}
            << QStringLiteral("#R020 D MV 3S ") << QStringLiteral("R020,");
        QTest::newRow("vibrating wire with its mode")
            << QStringLiteral("Button11") << QStringList{vw, QStringLiteral("cbbVWMode=A")}
            << QStringLiteral("#R011 D VW 3S A") << QStringLiteral("R011,");
        // VW mode B is picked first and then the type changes to TH, so the built line ends with a
        // space and no mode, and the multi box's * takes the place of D.
        QTest::newRow("mode dropped with another sensor type")
            << QStringLiteral("Button11")
            << QStringList{vw, QStringLiteral("cbbVWMode=B"),
                           QStringLiteral("cbbSensorType=TH : Thermistor 3K Temperature sensor"),
                           QStringLiteral("cbbMulti=*")}
            << QStringLiteral("#R011 * TH 3S ") << QStringLiteral("R011,");
        QTest::newRow("logger command TR")
            << QStringLiteral("Button12")
            << QStringList{QStringLiteral("cbbRUVOcommand=TR:   Time read")}
            << QStringLiteral("#T01 R;") << QStringLiteral("Time Read 23 06 08 14 30 00");
        // The time fields come from kPcTime, 2025-01-02 03:04:05: year 25, month 01, day 02, hour
        // 03, minute 04; the seconds are left out.
        QTest::newRow("logger command TW carries the PC time")
            << QStringLiteral("Button12")
            << QStringList{QStringLiteral("cbbRUVOcommand=TW:  Timer write")}
            << QStringLiteral("#T01 W 25 01 02 03 04")
            << QStringLiteral("Time Set 25 01 02 03 04 00");
        QTest::newRow("KVX sensor request")
            << QStringLiteral("Button13") << QStringList{QStringLiteral("cbbSendKVXID=01")}
            << QStringLiteral("#C101 kvx_pa 0S;") << QStringLiteral("OK");
    }
    void theBuildersSendTheirLines() {
        QFETCH(QString, button);
        QFETCH(QStringList, choices);
        QFETCH(QString, line);
        QFETCH(QString, replyStart);
        auto& w = rig->w();
        rig->show();
        // Logger B has id 01 and dials slot 2.
        QVERIFY(startWithLogger(QStringLiteral("01"), 2));
        openTerminalFor(WindowRig::kLoggerB);
        // Each choice splits at its first '=': the box's object name comes before it and the
        // item's text after it. A missing box or item fails the test and prints the choice.
        for (const QString& choice : std::as_const(choices)) {
            const QString box = choice.section(QLatin1Char('='), 0, 0);
            const QString item = choice.section(QLatin1Char('='), 1);
            auto* combo = w.findChild<QComboBox*>(box);
            QVERIFY2(combo && combo->findText(item) >= 0, qPrintable(choice));
            combo->setCurrentIndex(combo->findText(item));
        }
        // The builder button is found by object name, as the combo boxes are.
        WindowRig::click(w.findChild<QPushButton*>(button));
        QTRY_COMPARE(logger->session.receivedLineCount(line), 1);
        // Exactly one command reached the logger, so the builder sent one line and nothing extra.
        QCOMPARE(logger->session.receivedCommandTotal(), 1);
        QTRY_VERIFY(!rig->state.panes.mmoRxTemp.lines().isEmpty());
        // The newest line of the receive pane must be the logger's answer to that line; the pane's
        // whole text is printed on failure.
        QVERIFY2(rig->state.panes.mmoRxTemp.lines().constLast().startsWith(replyStart),
                 qPrintable(rig->state.panes.mmoRxTemp.text()));
    }

    // ---- serial port

    void theSerialPortCarriesSendLinesAndRepairsTheYear() {
        // The pty pair needs socat; without it the test is skipped, not failed.
        if (!test::PtyPair::socatInstalled()) QSKIP("socat is not installed");
        test::PtyPair pty;
        QVERIFY2(pty.start(), qPrintable(pty.error()));
        SimulatedLogger serialLogger(QStringLiteral("00"));
        // The logger answers with year 08 and ends each reply with a prompt carrying 2008, so the
        // program's year repair has something to change.
        serialLogger.session.script().global().year08 = true;
        serialLogger.session.script().global().trailingPrompt = QStringLiteral("Log 2008-06");
        // The far end of the pty pair runs the same simulated session that the TCP tests use.
        sim::SerialLink far(serialLogger.session);
        QVERIFY2(far.open(pty.pathB()), qPrintable(far.errorString()));

        auto& w = rig->w();
        rig->show();
        openTerminalFor(-1);
        // NowYear comes from the fixed clock's 2025.
        QCOMPARE(rig->state.NowYear, QStringLiteral("25"));
        // A pty is not listed by the port search: its path is typed.
        typeInto(w.tabTerminal->cbbPortno, pty.pathA());
        w.tabTerminal->cbbBaudrate->setCurrentIndex(
            w.tabTerminal->cbbBaudrate->findText(QStringLiteral("115200")));
        WindowRig::click(w.tabTerminal->btnComOpen);
        QCOMPARE(w.tabTerminal->btnComOpen->text(), QStringLiteral("ComClose"));
        // Opening the port switches the terminal from TCP to COM.
        QVERIFY(w.tabTerminal->rdbComTerminal->isChecked());
        QCOMPARE(w.statusPanels[0]->text(), QStringLiteral("Com Opened"));

        w.tabTerminal->edtSend[0]->setText(QStringLiteral("#T00 R"));
        WindowRig::click(w.tabTerminal->btnTMLSend[0]);
        QTRY_COMPARE(serialLogger.session.receivedLineCount(QStringLiteral("#T00 R")), 1);
        // Both the 08 and the 2008 are replaced by the PC year 25 before the lines reach the pane.
        QTRY_COMPARE(rig->state.panes.mmoRxTemp.lines(),
                     QStringList({QStringLiteral("Time Read 25 06 08 14 30 00"),
                                  QStringLiteral("Log 2025-06")}));

        WindowRig::click(w.tabTerminal->btnComOpen);
        QCOMPARE(w.tabTerminal->btnComOpen->text(), QStringLiteral("ComOpen"));
        // With the port closed, a send must not reach the logger; the 50 ms wait gives stray bytes
        // time to arrive.
        WindowRig::click(w.tabTerminal->btnTMLSend[0]);
        QTest::qWait(50);
        QCOMPARE(serialLogger.session.receivedLineCount(QStringLiteral("#T00 R")), 1);
    }

    void aPortThatCannotBeOpenedLeavesTheTabAsItWas_data() {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("reported"); // in status panel 4; empty: nothing at all
        // The missing device's path is reported in panel 4, an unaccepted rate is reported by its
        // value, and a rate that is not a number reports nothing.
        QTest::newRow("missing device") << QStringLiteral("115200") << QStringLiteral("ttyMissing");
        QTest::newRow("rate not accepted") << QStringLiteral("12345") << QStringLiteral("12345");
        QTest::newRow("rate not a number") << QStringLiteral("fast") << QString();
    }
    void aPortThatCannotBeOpenedLeavesTheTabAsItWas() {
        QFETCH(QString, rate);
        QFETCH(QString, reported);
        auto& w = rig->w();
        rig->show();
        openTerminalFor(-1);
        // The path lies in the test's program folder, but no file is there.
        typeInto(w.tabTerminal->cbbPortno, rig->home.path(QStringLiteral("ttyMissing")));
        typeInto(w.tabTerminal->cbbBaudrate, rate);
        WindowRig::click(w.tabTerminal->btnComOpen);
        QCOMPARE(w.tabTerminal->btnComOpen->text(), QStringLiteral("시리얼오픈"));
        // A failed open keeps the TCP terminal selected and leaves panel 0 empty.
        QVERIFY(w.tabTerminal->rdbTCPTerminal->isChecked());
        QVERIFY(w.statusPanels[0]->text().isEmpty());
        const QString panel4 = rig->state.status(4);
        QVERIFY2(reported.isEmpty() ? panel4.isEmpty() : panel4.contains(reported),
                 qPrintable(panel4));
    }

    void pullingTheSerialCableClosesThePort() {
        if (!test::PtyPair::socatInstalled()) QSKIP("socat is not installed");
        test::PtyPair pty;
        QVERIFY2(pty.start(), qPrintable(pty.error()));
        auto& w = rig->w();
        rig->show();
        openTerminalFor(-1);
        typeInto(w.tabTerminal->cbbPortno, pty.pathA());
        WindowRig::click(w.tabTerminal->btnComOpen);
        QCOMPARE(w.tabTerminal->btnComOpen->text(), QStringLiteral("ComClose"));
        // Stopping socat removes the pty from under the open port, as pulling a cable would.
        pty.stop();
        // The port notices the loss and closes itself, which restores the button text.
        QTRY_COMPARE(w.tabTerminal->btnComOpen->text(), QStringLiteral("ComOpen"));
        QVERIFY(w.statusPanels[0]->text().isEmpty());
        // The next press opens again (and fails: the pty is gone), it does not close.
        WindowRig::click(w.tabTerminal->btnComOpen);
        QCOMPARE(w.tabTerminal->btnComOpen->text(), QStringLiteral("ComOpen"));
    }

    // ---- stored send lines

    void theSendLinesAreStoredWhenTheWindowCloses() {
        auto& w = rig->w();
        rig->show();
        w.tabTerminal->edtSend[0]->setText(QStringLiteral("#T00 R"));
        w.tabTerminal->edtSend[1]->setText(QStringLiteral("한글 명령"));
        w.tabTerminal->edtSend[8]->setText(QStringLiteral("mode /t"));
        // Nothing is written before the window closes.
        QVERIFY(!QFile::exists(rig->home.path(QStringLiteral("TerminalSendMessage.TXT"))));
        w.close();
        // Closing also stops the clock timer.
        QVERIFY(!w.tmrNow.isActive());
        // Edits 2 to 7 are empty yet still written, so the file has nine lines.
        const QStringList nine{
            QStringLiteral("#T00 R"), QStringLiteral("한글 명령"), {}, {}, {}, {}, {}, {},
            QStringLiteral("mode /t")};
        QCOMPARE(rig->home.read(QStringLiteral("TerminalSendMessage.TXT")), crlfLines(nine));
    }

    void storedSendLinesFillTheFirstEditsAtStartUp() {
        const QStringList five{QStringLiteral("#T00 R"), QStringLiteral("mode /t"),
                               QStringLiteral("한글"), QStringLiteral("#M00 T O"),
                               QStringLiteral("dir")};
        // The file is written before show(), so the window finds it when it starts up.
        QVERIFY(rig->home.write(QStringLiteral("TerminalSendMessage.TXT"), crlfLines(five)));
        rig->show();
        auto& w = rig->w();
        for (int i = 0; i < 9; ++i)
            QCOMPARE(w.tabTerminal->edtSend[size_t(i)]->text(), five.value(i));
        // Loading the lines does not echo anything into the receive pane.
        QVERIFY(rig->state.panes.mmoRxTemp.lines().isEmpty());
    }

private:
    [[nodiscard]] bool startWithLogger(const QString& id, int slot) {
        logger = std::make_unique<SimulatedLogger>(id);
        // Each step needs the one before it: the server starts, the logger dials the slot's port,
        // then up to 3 s pass for the slot to report a connection.
        return rig->startServer() && logger->dial(rig->port(slot)) &&
               QTest::qWaitFor([this, slot] { return rig->state.clients.Client_Connect_flg[slot]; },
                               3000);
    }
    // Selects the node (none for -1) and shows the terminal tab, as the operator does.
    void openTerminalFor(int node) {
        // A negative node skips the selection, for the serial tests that need no logger.
        if (node >= 0) rig->select(node);
        rig->w().PageControl1->setCurrentWidget(rig->w().tabTerminal);
    }

    // A new rig for each test, made in init and dropped in cleanup.
    std::unique_ptr<WindowRig> rig;
    // Set only by tests that dial a TCP logger; null otherwise.
    std::unique_ptr<SimulatedLogger> logger;
};

QTEST_MAIN(tst_TerminalTab)
#include "tst_terminaltab.moc"
