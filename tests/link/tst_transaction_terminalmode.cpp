/*
 * Checks TCP_Terminal_Mode_Open and TCP_Terminal_Mode_Close against a fake modem for node 2, whose
 * logger has id 07 and sits on slot 3. Opening sends #M07 T O and succeeds only on an answer,
 * failing after 11 steps with an optional message box. Closing sends #M07 T C and returns true
 * either way. Both leave the slot's client buffer empty where checked, and both pause about 300 ms
 * even without a connection.
 */
#include "common/TimeSource.h"
#include "link/TerminalMode.h"
#include "support/ConnectedLogger.h"

#include <QtTest>

using namespace lgx;
using link::TCP_Terminal_Mode_Close;
using link::TCP_Terminal_Mode_Open;

namespace {
constexpr int kNode = 2;
constexpr int kSlot = 3;

struct Logger : test::ConnectedLogger {
    explicit Logger(bool dial = true) : ConnectedLogger(kNode, kSlot, dial, QStringLiteral("07")) {}
};
} // namespace

class tst_TerminalMode : public QObject {
    Q_OBJECT
private slots:
    void openingSucceedsWhenTheLoggerAnswersMinal() {
        Logger l;
        QVERIFY(l.started);
        l.modem.answer(QStringLiteral("#M07 T O"), {QStringLiteral("Terminal Mode")});
        // A preset RxTypeIndex that survives shows that opening does not change it.
        l.rig.state.exchange.RxTypeIndex = 21;
        QVERIFY(TCP_Terminal_Mode_Open(l.rig.state, kNode, true));
        QCOMPARE(l.modem.received(), QStringList{"#M07 T O"});
        QVERIFY(l.rig.state.clients.ClientBuff[kSlot].isEmpty());
        QCOMPARE(l.rig.state.exchange.RxTypeIndex, 21);
        QVERIFY(l.dialogs.messages.isEmpty());
    }

    void openingWithoutAnswerFailsAfterElevenStepsWithTheMessage_data() {
        QTest::addColumn<bool>("messages");
        QTest::newRow("with messages") << true;
        QTest::newRow("without messages") << false;
    }
    void openingWithoutAnswerFailsAfterElevenStepsWithTheMessage() {
        QFETCH(bool, messages);
        Logger l;
        QVERIFY(l.started);
        QVERIFY(!TCP_Terminal_Mode_Open(l.rig.state, kNode, messages));
        // Panel 2 shows the line, the 11 steps and the [200msec] suffix, and the modem received
        // the line twice.
        QCOMPARE(l.rig.state.status(2), QStringLiteral("#M07 T O - 11[200msec]"));
        // The message box text appears only when messages is true.
        QCOMPARE(l.dialogs.messages, messages ? QStringList{"Terminal Mode Error"} : QStringList{});
        QTRY_COMPARE(l.modem.received(), (QStringList{"#M07 T O", "#M07 T O"}));
    }

    void openingWithoutAConnectionFailsSilently() {
        // The logger does not dial, so the slot has no connection.
        Logger l(false);
        QVERIFY(l.started);
        QVERIFY(!TCP_Terminal_Mode_Open(l.rig.state, kNode, true));
        QVERIFY(l.dialogs.messages.isEmpty());
        // Panel 3 stays empty, so no line was shown as sent.
        QVERIFY(l.rig.state.status(3).isEmpty());
    }

    void closingIsTrueWhetherOrNotTheLoggerAnswers_data() {
        QTest::addColumn<QString>("reply"); // empty: no answer
        QTest::addColumn<QString>("progress");
        QTest::newRow("answered") << "Normal Func"
                                  << "";
        QTest::newRow("not answered") << ""
                                      << "Try Connect 11[100msec]";
    }
    void closingIsTrueWhetherOrNotTheLoggerAnswers() {
        QFETCH(QString, reply);
        QFETCH(QString, progress);
        Logger l;
        QVERIFY(l.started);
        if (!reply.isEmpty()) l.modem.answer(QStringLiteral("#M07 T C"), {reply});
        QVERIFY(TCP_Terminal_Mode_Close(l.rig.state, kNode, true));
        QVERIFY(l.rig.state.clients.ClientBuff[kSlot].isEmpty());
        QCOMPARE(l.modem.received().first(), QStringLiteral("#M07 T C"));
        if (!progress.isEmpty())
            QCOMPARE(l.rig.state.status(2), progress);
        else
            QVERIFY(l.rig.state.exchange.Time_Out < 6);
    }

    void bothPauseThreeHundredMillisecondsEvenWithoutAConnection() {
        Logger l(false);
        QVERIFY(l.started);
        // At scale 0.1 the 300 ms pause lasts about 30 ms, and 29 leaves room for timer rounding.
        common::TimeSource::setScale(0.1);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!TCP_Terminal_Mode_Open(l.rig.state, kNode, false));
        QVERIFY(clock.elapsed() >= 29);
        clock.restart();
        QVERIFY(TCP_Terminal_Mode_Close(l.rig.state, kNode, false));
        QVERIFY(clock.elapsed() >= 29);
    }
};

QTEST_GUILESS_MAIN(tst_TerminalMode)
#include "tst_transaction_terminalmode.moc"
