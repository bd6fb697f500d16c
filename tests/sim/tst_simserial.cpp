// The simulated logger served over a serial line: a socat pty pair stands in for the cable.
#include "SimRig.h"
#include "support/PtyPair.h"

#include "sim/SerialLink.h"

#include <QSerialPort>

using namespace lgx::sim;
using lgx::test::PtyPair;
using lgx::test::waitUntil;

class tst_SimSerial : public QObject {
    Q_OBJECT

    std::unique_ptr<PtyPair> pty;
    std::unique_ptr<LoggerSession> session;
    std::unique_ptr<SerialLink> link;
    std::unique_ptr<QSerialPort> terminal; // the program's end of the cable
    QByteArray received;

    // Splitting on CR LF leaves a last element that is empty or an unfinished line, so only
    // completed lines are returned.
    QStringList receivedLines() const {
        QStringList lines = QString::fromLatin1(received).split(QStringLiteral("\r\n"));
        lines.removeLast(); // what follows the last line end
        return lines;
    }
    bool waitForLines(int count) {
        return waitUntil([&] { return receivedLines().size() >= count; });
    }

private slots:
    // The host clock is fixed at 14:30 so the time read reply is known. The simulator's link opens
    // ttyB, the test's terminal opens ttyA, and every byte the terminal receives is appended to
    // received.
    void init() {
        pty = std::make_unique<PtyPair>();
        if (!PtyPair::socatInstalled()) QSKIP("socat is not installed");
        QVERIFY2(pty->start(), qPrintable(pty->error()));
        session = std::make_unique<LoggerSession>(QStringLiteral("00"));
        session->device().clock().setHostClock(
            [] { return QDateTime(QDate(2023, 6, 8), QTime(14, 30, 0)); });
        link = std::make_unique<SerialLink>(*session);
        QVERIFY2(link->open(pty->pathB()), qPrintable(link->errorString()));
        terminal = std::make_unique<QSerialPort>(pty->pathA());
        QVERIFY2(terminal->open(QIODevice::ReadWrite), qPrintable(terminal->errorString()));
        received.clear();
        connect(terminal.get(), &QSerialPort::readyRead, this,
                [this] { received += terminal->readAll(); });
    }
    // Reset in the reverse order of setup: the link goes before the session it was built on, and
    // socat stops last, after both ends are closed.
    void cleanup() {
        terminal.reset();
        link.reset();
        session.reset();
        pty.reset();
    }

    void handTypedLineIsAnsweredWhateverItsLineEnd_data() {
        QTest::addColumn<QByteArray>("end");
        QTest::newRow("CR") << QByteArray("\r");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("CR LF") << QByteArray("\r\n");
    }
    // Both commands go out in one write. Whatever line end is used, exactly two commands are
    // counted, so a CR LF pair adds no empty command.
    void handTypedLineIsAnsweredWhateverItsLineEnd() {
        QFETCH(QByteArray, end);
        terminal->write("#T00 R" + end + "mode /t" + end);
        QVERIFY(waitForLines(2));
        QCOMPARE(receivedLines(), (QStringList{"Time Read 23 06 08 14 30 00", "TEXT MODE FULL"}));
        QCOMPARE(session->receivedCommandTotal(), 2);
    }

    // The first half alone gets no reply within 50 ms; only the rest, ended by CR, completes one
    // command, and that command opens terminal mode.
    void linePiecesArrivingApartMakeOneCommand() {
        terminal->write("#M00 ");
        terminal->flush();
        QVERIFY(!waitUntil([&] { return !received.isEmpty(); }, 50));
        terminal->write("T O\r");
        QVERIFY(waitForLines(1));
        QCOMPARE(receivedLines(), QStringList{"TERMINAL MODE OPEN"});
        QVERIFY(session->device().terminalMode());
    }

    // Closing the terminal and stopping socat removes the pty under the link, which must emit
    // closed once and report itself shut.
    void linkClosesWhenTheOtherEndVanishes() {
        QSignalSpy closed(link.get(), &SerialLink::closed);
        terminal.reset();
        pty->stop();
        QVERIFY(waitUntil([&] { return closed.size() == 1; }));
        QVERIFY(!link->isOpen());
    }
};

QTEST_GUILESS_MAIN(tst_SimSerial)
#include "tst_simserial.moc"
