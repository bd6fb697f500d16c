/*
 * Drives SerialLink against a real pseudo-terminal pair started through socat. The link opens one
 * end by path, and the test reads and writes the other end through a QSerialPort. The tests cover
 * which baud rates and paths open, and how received bytes are assembled in RunState with the year
 * rules. They also check that writes pass bytes through unchanged, how stored COMn names map to
 * devices, and how a vanished peer or an explicit close shuts the port.
 */
#include "app/RunState.h"
#include "link/SerialLink.h"
#include "link/SerialPortNames.h"
#include "support/ProgramFolderFixture.h"
#include "support/PtyPair.h"

#include <QSerialPort>
#include <QSignalSpy>
#include <QtTest>

using namespace lgx;

// A real pty pair: the link opens one end by path, the test plays the logger on the other.
class tst_SerialLink : public QObject {
    Q_OBJECT

    struct Bench {
        // Members are built in declaration order, so state exists before link is constructed on
        // it. They are destroyed in reverse, so the logger port and the link close before the pty
        // pair and the program folder go away.
        test::ProgramFolderFixture home;
        test::PtyPair pty;
        app::RunState state;
        link::SerialLink link{state};
        QSerialPort logger;
    };

    // Starts the pair and opens the logger's end; the link's end is left to the test.
    bool setUp(Bench& b) {
        if (!b.pty.start()) return false;
        // The fixed year 23 is what the year-rule test expects in place of 08.
        b.state.NowYear = QStringLiteral("23");
        b.logger.setPortName(b.pty.pathB());
        return b.logger.open(QIODevice::ReadWrite);
    }

    // Reads while the event loop runs, so the link's buffered write goes out meanwhile.
    static QByteArray readFrom(QSerialPort& port, int size) {
        QByteArray got;
        // At most 200 waits of 10 ms, about two seconds; if the bytes never arrive the result is
        // shorter than size and the caller's comparison fails.
        for (int i = 0; i < 200 && got.size() < size; ++i) {
            QTest::qWait(10);
            got += port.readAll();
        }
        return got;
    }

private slots:
    void init() {
        // init runs before every test function, so each one skips rather than fails without socat.
        if (!test::PtyPair::socatInstalled()) QSKIP("socat is not installed");
    }

    void aPtyOpensByItsPathAtEveryAcceptedRate_data() {
        QTest::addColumn<int>("rate");
        // The four rates the link must accept; the refusal test uses a rate off this list.
        for (int rate : {9600, 14400, 115200, 256000})
            QTest::newRow(qPrintable(QString::number(rate))) << rate;
    }
    void aPtyOpensByItsPathAtEveryAcceptedRate() {
        QFETCH(int, rate);
        Bench b;
        QVERIFY2(setUp(b), qPrintable(b.pty.error()));
        QSignalSpy opened(&b.link, &link::SerialLink::opened);
        QVERIFY(b.link.TCP_ComportOpen(b.pty.pathA(), rate));
        QVERIFY(b.link.isOpen());
        // On success status slot 0 reads Com Opened and opened is emitted exactly once.
        QCOMPARE(b.state.status(0), QStringLiteral("Com Opened"));
        QCOMPARE(opened.count(), 1);
    }

    void aRateOutsideTheListOrAMissingDeviceIsRefusedAndLogged_data() {
        QTest::addColumn<bool>("missingDevice");
        QTest::addColumn<int>("rate");
        QTest::newRow("rate 12345") << false << 12345;
        QTest::newRow("missing device") << true << 115200;
    }
    void aRateOutsideTheListOrAMissingDeviceIsRefusedAndLogged() {
        QFETCH(bool, missingDevice);
        QFETCH(int, rate);
        Bench b;
        QVERIFY2(setUp(b), qPrintable(b.pty.error()));
        // The absent device is a path inside the fixture's folder that the test never creates.
        const QString path = missingDevice ? b.home.path("ttyNone") : b.pty.pathA();
        QVERIFY(!b.link.TCP_ComportOpen(path, rate));
        QVERIFY(!b.link.isOpen());
        // A refusal leaves status slot 0 empty, puts a message in slot 4 and writes to the log
        // file.
        QVERIFY(b.state.status(0).isEmpty());
        QVERIFY(!b.state.status(4).isEmpty());
        QVERIFY(!b.home.read("LogFile.Log").isEmpty());
    }

    void receivedLinesAreAssembledWithTheYearRules() {
        Bench b;
        QVERIFY2(setUp(b), qPrintable(b.pty.error()));
        QVERIFY(b.link.TCP_ComportOpen(b.pty.pathA(), 115200));
        QSignalSpy lines(&b.link, &link::SerialLink::lineReceived);
        // 20 + 21 + 2 bytes of complete lines, the last of them empty, followed by 11 bytes of an
        // unfinished line: 54 in all.
        b.logger.write("Time Read 08 06 12\r\n2008-06-01,10:00:00\r\n\r\n");
        b.logger.write("partial 08-");
        // Waiting on BuffTemp means every byte has been read; the partial line already shows the
        // 08- repair.
        QTRY_COMPARE(b.state.exchange.BuffTemp, QStringLiteral("partial 23-"));
        QCOMPARE(b.state.panes.mmoRxTemp.lines(),
                 (QStringList{"Time Read 23 06 12", "2023-06-01,10:00:00"}));
        // Three lines were completed, the empty one included, though the pane shows only two.
        QCOMPARE(lines.count(), 3);
        QCOMPARE(b.state.clients.FileSize[0], qint64(54));
    }

    void writeSendsTheBytesUnchanged_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("with CR LF") << QByteArray("#T00 R;\r\n");
        QTest::newRow("without line end") << QByteArray("#T00 R;");
        QTest::newRow("code page") << QByteArray("\xbc\xad\xb9\xf6\r\n");
    }
    void writeSendsTheBytesUnchanged() {
        QFETCH(QByteArray, bytes);
        Bench b;
        QVERIFY2(setUp(b), qPrintable(b.pty.error()));
        // Writing before the port is open must fail.
        QVERIFY(!b.link.write(bytes));
        QVERIFY(b.link.TCP_ComportOpen(b.pty.pathA(), 9600));
        QVERIFY(b.link.write(bytes));
        // The bytes must arrive exactly as given, with no line end added and no code page
        // conversion.
        QCOMPARE(readFrom(b.logger, int(bytes.size())), bytes);
    }

    void aStoredPortNamesOnlyADeviceThatExists_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("device");
        const QStringList two{"ttyS0", "ttyUSB0"};
        // COMn picks the nth listed name counting from 1, so COM2 is the second entry;
        // out-of-range numbers, COM0 and an empty list give an empty name.
        QTest::newRow("COM2 is the second listed port") << "COM2" << two << "ttyUSB0";
        QTest::newRow("any letter case") << "com1" << two << "ttyS0";
        QTest::newRow("COM3 with two listed names nothing") << "COM3" << two << "";
        QTest::newRow("COM0 names nothing") << "COM0" << two << "";
        QTest::newRow("nothing listed") << "COM1" << QStringList{} << "";
        // A path is accepted only if the device exists; any other text gives an empty name.
        QTest::newRow("an existing device path names itself") << "/dev/null" << two << "/dev/null";
        QTest::newRow("a missing device path names nothing") << "/dev/ttyMissing9" << two << "";
        QTest::newRow("other text names nothing") << "7" << two << "";
    }
    void aStoredPortNamesOnlyADeviceThatExists() {
        QFETCH(QString, stored);
        QFETCH(QStringList, listed);
        QTEST(link::deviceOfStoredPort(stored, listed), "device");
    }

    void aListedPortIsStoredByItsNumber() {
        const QStringList two{"ttyS0", "ttyUSB0"};
        // The reverse mapping: a listed name is stored as COM plus its 1-based position, and
        // anything else is stored as typed.
        QCOMPARE(link::storedPortOfBox(QStringLiteral("ttyUSB0"), two), QStringLiteral("COM2"));
        QCOMPARE(link::storedPortOfBox(QStringLiteral("COM7"), two), QStringLiteral("COM7"));
        QCOMPARE(link::storedPortOfBox(QStringLiteral("/tmp/ttyA"), two),
                 QStringLiteral("/tmp/ttyA"));
    }

    void theOtherEndVanishingClosesThePortOnce() {
        Bench b;
        QVERIFY2(setUp(b), qPrintable(b.pty.error()));
        QVERIFY(b.link.TCP_ComportOpen(b.pty.pathA(), 115200));
        QSignalSpy closed(&b.link, &link::SerialLink::closed);
        QSignalSpy lost(&b.link, &link::SerialLink::portLost);
        // Closing the logger end and stopping the pair makes the link's end fail while it is open.
        b.logger.close();
        b.pty.stop();
        QTRY_VERIFY(!b.link.isOpen());
        QTest::qWait(50); // a port left open would report the error again and again
        // portLost and closed must each fire once, even after the extra wait.
        QCOMPARE(lost.count(), 1);
        QCOMPARE(closed.count(), 1);
        // The loss clears status slot 0, reports in slot 4 and leaves write refusing.
        QVERIFY(b.state.status(0).isEmpty());
        QVERIFY(b.state.status(4).startsWith(QStringLiteral("시리얼 포트 끊김: ")));
        QVERIFY(!b.link.write("x"));
    }

    void closeEndsTheOpenPortAndReopeningWorks() {
        Bench b;
        QVERIFY2(setUp(b), qPrintable(b.pty.error()));
        // The spy starts before the first open, so the count of one comes from the explicit close
        // alone; reopening must not emit closed.
        QSignalSpy closed(&b.link, &link::SerialLink::closed);
        QVERIFY(b.link.TCP_ComportOpen(b.pty.pathA(), 115200));
        b.link.close();
        QVERIFY(!b.link.isOpen());
        QVERIFY(b.link.TCP_ComportOpen(b.pty.pathA(), 115200));
        b.logger.write("again\r");
        // Buff holding the line shows that reading works again on the reopened port.
        QTRY_COMPARE(b.state.exchange.Buff, QStringLiteral("again"));
        QCOMPARE(closed.count(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_SerialLink)
#include "tst_seriallink.moc"
