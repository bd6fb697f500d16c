/*
 * Tests TerminalSender, which sends one line a chosen number of times over the selected node's TCP
 * client slot or over a serial link. TcpBench sets up a real loopback pair and registers the
 * program's end in client slot 1. The tests play the logger on the other socket and compare what
 * it receives. The sender reports its progress through senderCountChanged, waits the chosen
 * interval between sends, and gives up on a stop. Sends with no live connection or an unusable
 * slot produce nothing. The serial case runs over a socat pseudo-terminal pair and is skipped when
 * socat is missing.
 */
#include "app/RunState.h"
#include "link/SerialLink.h"
#include "link/TerminalSender.h"
#include "support/ProgramFolderFixture.h"
#include "support/PtyPair.h"
#include "support/SocketTransport.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace lgx;

namespace {

// The program's side of a real loopback connection in client slot 1 (node 0, port 20001); the
// test plays the logger on the other socket and collects what it receives.
struct TcpBench {
    // Members are built in declaration order, so state exists before the sender that takes it. The
    // sender is also destroyed first.
    test::ProgramFolderFixture home;
    app::RunState state;
    QTcpServer server;
    QTcpSocket logger;
    QByteArray received;
    // A QPointer goes null when the transport is deleted, which the "deleted" row relies on. The
    // server is its parent.
    QPointer<test::SocketTransport> transport;
    link::TerminalSender sender{state};

    // Listens on a free loopback port and connects the logger socket. It then wraps the accepted
    // socket as slot 1's transport and marks the slot connected for the selected node 0. Returns
    // false if either side fails to connect within three seconds.
    bool start() {
        if (!server.listen(QHostAddress::LocalHost)) return false;
        // The readyRead handler is hooked before connecting, so no bytes reach the logger unseen.
        QObject::connect(&logger, &QTcpSocket::readyRead, &logger,
                         [this] { received += logger.readAll(); });
        logger.connectToHost(QHostAddress::LocalHost, server.serverPort());
        if (!server.waitForNewConnection(3000) || !logger.waitForConnected(3000)) return false;
        transport = new test::SocketTransport(server.nextPendingConnection(), &server);
        // The node's port text, its selection and slot 1's entries must agree for the sender to
        // find the connection. The "range" and "unselected" rows each break one of them.
        state.nodes.DeviceInfo[0].ModemSet.CallCMD = QStringLiteral("20001");
        state.nodes.Selected_index = 0;
        state.clients.ClientAContext[1] = transport.data();
        state.clients.Client_Connect_flg[1] = true;
        return true;
    }
};

// Returns the first argument of each recorded emission, in order.
QList<int> counts(const QSignalSpy& spy) {
    QList<int> values;
    for (const QList<QVariant>& args : spy)
        values << args.at(0).toInt();
    return values;
}

} // namespace

class tst_TerminalSender : public QObject {
    Q_OBJECT
private slots:
    // The same text feeds both parsers. Surrounding blanks are trimmed, and text that is not a
    // number gives a count of 1 and an interval of 500.
    void countAndIntervalTextsFallBackWhenNotNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("interval");
        QTest::newRow("numbers") << "3" << 3 << 3;
        QTest::newRow("blanks around") << " 250 " << 250 << 250;
        QTest::newRow("not a number") << "abc" << 1 << 500;
        QTest::newRow("empty") << "" << 1 << 500;
    }
    void countAndIntervalTextsFallBackWhenNotNumbers() {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(int, interval);
        QCOMPARE(link::TerminalSender::sendCount(text), count);
        QCOMPARE(link::TerminalSender::sendInterval(text), interval);
    }

    void theLineIsSentCountTimesWithTheChosenLineEnd_data() {
        QTest::addColumn<QString>("countText");
        QTest::addColumn<bool>("cr");
        QTest::addColumn<bool>("lf");
        QTest::addColumn<int>("times");
        QTest::addColumn<QByteArray>("line");
        // CR and LF are appended in that order when chosen, so both give "\r\n" after each copy.
        QTest::newRow("3 with CR LF") << "3" << true << true << 3 << QByteArray("#T00 R;\r\n");
        QTest::newRow("2 without line end") << "2" << false << false << 2 << QByteArray("#T00 R;");
        QTest::newRow("CR only") << "1" << true << false << 1 << QByteArray("#T00 R;\r");
        QTest::newRow("count not a number")
            << "x" << true << true << 1 << QByteArray("#T00 R;\r\n");
    }
    void theLineIsSentCountTimesWithTheChosenLineEnd() {
        QFETCH(QString, countText);
        QFETCH(bool, cr);
        QFETCH(bool, lf);
        QFETCH(int, times);
        QFETCH(QByteArray, line);
        TcpBench b;
        QVERIFY(b.start());
        QSignalSpy running(&b.sender, &link::TerminalSender::senderCountChanged);
        b.sender.ED_SenderCount = countText;
        QCOMPARE(b.sender.TCPSendmessage(QStringLiteral("#T00 R;"), cr, lf), times);
        QTRY_COMPARE(b.received, line.repeated(times));
        // The spy sees 0 before the first send and then each running total, so 3 sends give 0, 1,
        // 2, 3.
        QList<int> expected{0};
        for (int i = 1; i <= times; ++i)
            expected << i;
        QCOMPARE(counts(running), expected);
        QCOMPARE(b.sender.senderTotal(), times);
        // Status panel 3 shows the sent line without its line end, and a TCP send sets RxTypeIndex
        // to 4.
        QCOMPARE(b.state.status(3), QStringLiteral("#T00 R;"));
        QCOMPARE(b.state.exchange.RxTypeIndex, 4);
    }

    void theIntervalSeparatesTheSends() {
        TcpBench b; // waits run at 1/100: 2000 ms -> 20 ms
        QVERIFY(b.start());
        b.sender.ED_SenderCount = QStringLiteral("3");
        b.sender.Ed_Interval = QStringLiteral("2000");
        QElapsedTimer clock;
        clock.start();
        QList<qint64> sentAt;
        connect(&b.sender, &link::TerminalSender::senderCountChanged, this, [&](int count) {
            if (count > 0) sentAt << clock.elapsed();
        });
        QCOMPARE(b.sender.TCPSendmessage(QStringLiteral("x"), true, true), 3);
        QCOMPARE(sentAt.size(), 3);
        // With 2000 ms scaled to 20 ms, consecutive sends are at least 19 ms apart.
        QVERIFY(sentAt[1] - sentAt[0] >= 19);
        QVERIFY(sentAt[2] - sentAt[1] >= 19);
        // The interval is also waited after the last send, before TCPSendmessage returns.
        QVERIFY(clock.elapsed() - sentAt[2] >= 19);
    }

    void aStopDuringTheFirstWaitEndsTheSendBeforeTheSecond() {
        TcpBench b;
        QVERIFY(b.start());
        b.sender.ED_SenderCount = QStringLiteral("5");
        b.sender.Ed_Interval = QStringLiteral("100000"); // 1 s scaled: only a stop ends it early
        QSignalSpy running(&b.sender, &link::TerminalSender::senderCountChanged);
        connect(&b.state, &app::RunState::statusChanged, this, [&](int panel) {
            // Panel 3 changes when a line goes out. The stop is queued, so it runs from the event
            // loop during the interval wait that follows the first line.
            if (panel == 3) QTimer::singleShot(0, &b.state, [&] { b.state.Stop_flg(); });
        });
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(b.sender.TCPSendmessage(QStringLiteral("#T00 R;"), true, true), 1);
        // Far below the scaled one-second wait, so the stop cut the wait short.
        QVERIFY(clock.elapsed() < 900);
        QCOMPARE(counts(running), (QList<int>{0, 1}));
        QTRY_COMPARE(b.received, QByteArray("#T00 R;\r\n"));
        QTest::qWait(20);
        // A second look after 20 ms confirms that no further copy arrived late.
        QCOMPARE(b.received, QByteArray("#T00 R;\r\n"));
    }

    // A stop raised before the send is not carried into it, so both copies go out, each ending in
    // LF only.
    void anEarlierStopDoesNotBlockANewSend() {
        TcpBench b;
        QVERIFY(b.start());
        b.state.Stop_flg();
        b.sender.ED_SenderCount = QStringLiteral("2");
        QCOMPARE(b.sender.TCPSendmessage(QStringLiteral("a"), false, true), 2);
        QTRY_COMPARE(b.received, QByteArray("a\na\n"));
    }

    void theSlotBufferIsClearedBeforeEachSend() {
        TcpBench b;
        QVERIFY(b.start());
        // Stale text in slot 1's reply buffer must be gone once the send has run.
        b.state.clients.ClientBuff[1] = QStringLiteral("old reply");
        QCOMPARE(b.sender.TCPSendmessage(QStringLiteral("a"), true, true), 1);
        QVERIFY(b.state.clients.ClientBuff[1].isEmpty());
    }

    void nothingIsSentWithoutALiveConnection_data() {
        QTest::addColumn<QString>("loss");
        QTest::newRow("slot marked disconnected") << "flag";
        QTest::newRow("connection closed by the logger") << "closed";
        QTest::newRow("connection object gone") << "deleted";
        QTest::newRow("no node selected") << "unselected";
        QTest::newRow("port outside the slot range") << "range";
    }
    // Each row breaks one condition the sender needs. In every case it returns 0, leaves status
    // panel 3 empty and writes nothing to the logger.
    void nothingIsSentWithoutALiveConnection() {
        QFETCH(QString, loss);
        TcpBench b;
        QVERIFY(b.start());
        if (loss == "flag") {
            b.state.clients.Client_Connect_flg[1] = false;
        } else if (loss == "closed") {
            b.logger.disconnectFromHost();
            // Waits until the program's end has noticed the close.
            QTRY_VERIFY(!b.transport->isOpen());
        } else if (loss == "deleted") {
            // Destroys the transport object itself while slot 1's connect flag stays set.
            delete b.transport.data();
        } else if (loss == "unselected") {
            b.state.nodes.Selected_index = -1;
        } else {
            // 20300 is a port outside the slot range, as the row name says.
            b.state.nodes.DeviceInfo[0].ModemSet.CallCMD = QStringLiteral("20300");
        }
        b.sender.ED_SenderCount = QStringLiteral("3");
        QCOMPARE(b.sender.TCPSendmessage(QStringLiteral("a"), true, true), 0);
        QVERIFY(b.state.status(3).isEmpty());
        QTest::qWait(20);
        QVERIFY(b.received.isEmpty());
    }

    // Over serial, a closed port sends nothing. Once the port is open, each copy goes out encoded
    // in the link's code page. The last received line is cleared, but RxTypeIndex keeps its value,
    // unlike the TCP path.
    void serialSendsGoOutInTheCodePageAndClearTheLastLine() {
        if (!test::PtyPair::socatInstalled()) QSKIP("socat is not installed");
        test::ProgramFolderFixture home;
        test::PtyPair pty;
        QVERIFY2(pty.start(), qPrintable(pty.error()));
        app::RunState state;
        link::SerialLink serial(state);
        link::TerminalSender sender(state, &serial);
        QSerialPort logger;
        logger.setPortName(pty.pathB());
        QVERIFY(logger.open(QIODevice::ReadWrite));

        QCOMPARE(sender.TerminalSendmessage(QStringLiteral("x"), true, true), 0); // port closed
        QVERIFY(serial.TCP_ComportOpen(pty.pathA(), 115200));
        state.exchange.Buff = QStringLiteral("old line");
        state.exchange.RxTypeIndex = 2;
        sender.ED_SenderCount = QStringLiteral("2");
        QCOMPARE(sender.TerminalSendmessage(QStringLiteral("서버 T"), true, true), 2);
        QByteArray got;
        // readAll drains the port, so the bytes are accumulated across QTRY's retries until both
        // encoded copies are in.
        QTRY_COMPARE((got += logger.readAll()), QByteArray("\xbc\xad\xb9\xf6 T\r\n").repeated(2));
        QVERIFY(state.exchange.Buff.isEmpty());
        QCOMPARE(state.exchange.RxTypeIndex, 2);
        // The status panel shows the text as typed, not as encoded bytes.
        QCOMPARE(state.status(3), QStringLiteral("서버 T"));
    }
};

QTEST_GUILESS_MAIN(tst_TerminalSender)
#include "tst_terminalsender.moc"
