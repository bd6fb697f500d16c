// Scripted misbehaviour of the simulated logger and its modem, seen from the program's side of a
// real loopback connection.
#include "SimRig.h"

#include <QElapsedTimer>

// Registers Behaviour with Qt's meta-type system; without it the addColumn<Behaviour> and
// QFETCH(Behaviour, ...) calls in the table-driven test below would not compile.
Q_DECLARE_METATYPE(lgx::sim::Behaviour)

using namespace lgx::sim;
using lgx::test::LoopbackServer;
using lgx::test::SimRig;
using lgx::test::waitUntil;

namespace {
// The clock reply expected from SimRig's clock, which is held at 23-06-08 14:30:00. The year field
// "23" here is what the year08 row replaces with "08".
const QString kRead = QStringLiteral("Time Read 23 06 08 14 30 00");
}

// Each test function gets a fresh rig from init() and drops it in cleanup(), so scripted
// behaviours, time scales and receive counters never carry over from one test to the next.
class tst_SimBehaviour : public QObject {
    Q_OBJECT

    std::unique_ptr<SimRig> rig;
    // Only valid between init() and cleanup(), while rig holds a SimRig.
    BehaviourScript& script() { return rig->session.script(); }

private slots:
    void init() {
        rig = std::make_unique<SimRig>();
        // Every test talks over a live connection, so the modem must have dialled the rig's server
        // before the test body runs.
        QVERIFY(rig->dial());
    }
    // Destroying the rig closes the modem, the session and the server together.
    void cleanup() { rig.reset(); }

    // Each row scripts one Behaviour for the "#T00" prefix and lists the exact lines the server
    // should get before the probe reply. b = {} resets the behaviour between rows, so no flag
    // leaks into the next row.
    void scriptedBehaviourShapesWhatTheProgramReceives_data() {
        QTest::addColumn<Behaviour>("behaviour");
        QTest::addColumn<QStringList>("received");
        Behaviour b;
        QTest::newRow("plain") << b << QStringList{kRead};
        b = {};
        b.silent = true;
        QTest::newRow("silent") << b << QStringList{};
        b = {};
        b.secondSendOnly = true;
        // With secondSendOnly, a single send of the command gets no answer at all.
        QTest::newRow("second send only, first send") << b << QStringList{};
        b = {};
        b.noiseLines = 2;
        // Two noise lines come out as two error-like lines ahead of the real reply, not in place
        // of it.
        QTest::newRow("noise") << b << QStringList{"E62 COMM TIMEOUT", "E00 NO ANSWER", kRead};
        b = {};
        b.year08 = true;
        QTest::newRow("year 08") << b << QStringList{"Time Read 08 06 08 14 30 00"};
        b = {};
        b.trailingPrompt = QStringLiteral("LGX710>");
        QTest::newRow("trailing prompt") << b << QStringList{kRead, "LGX710>"};
    }
    void scriptedBehaviourShapesWhatTheProgramReceives() {
        QFETCH(Behaviour, behaviour);
        QFETCH(QStringList, received);
        script().setFor(QStringLiteral("#T00"), behaviour);
        QCOMPARE(rig->ask(QStringLiteral("#T00 R")), received);
        // Even a silent or unanswered command counts as received exactly once, so the counters see
        // commands the program got no reply to.
        QCOMPARE(rig->session.receivedLineCount(QStringLiteral("#T00 R")), 1);
    }

    void year08ChangesClockRepliesOnly() {
        Behaviour b;
        b.year08 = true;
        script().setGlobal(b);
        // "Time Set " is nine characters long, so mid(9, 2) is the year field of the set reply.
        QCOMPARE(rig->ask(QStringLiteral("#T00 W 23 06 08 14 31")).value(0).mid(9, 2), "08");
        // A file read's first data line still starts with the real year "23", because year08 only
        // alters clock replies.
        QCOMPARE(rig->ask(QStringLiteral("fread \\SL00\\SL000.TXT")).value(0).left(2), "23");
    }

    void replyDelayHoldsTheReplyBackByTheScaledTime() {
        Behaviour slow;
        // At the 0.02 time scale set below, 3000 ms becomes 3000 × 0.02 = 60 ms. The check against
        // 55 ms leaves a little slack for timer granularity.
        slow.replyDelayMs = 3000; // x0.02: 60 ms
        script().setTimeScale(0.02);
        script().setGlobal(slow);
        QElapsedTimer clock;
        clock.start();
        // The command is sent directly instead of through ask(), so the elapsed time is measured
        // from the send to the first reply line.
        rig->server.send(QStringLiteral("#T00 R"));
        QVERIFY(rig->server.waitForLines(1));
        QVERIFY2(clock.elapsed() >= 55, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(rig->server.lines, QStringList{kRead});
    }

    void aSlowReplyHoldsBackTheRepliesAfterIt() {
        Behaviour slow;
        slow.replyDelayMs = 5000;
        // At the rig's 0.01 scale this is a 50 ms delay. ask() sends its probe straight after, and
        // the expected list shows the late reply still arrives before the probe's reply.
        script().setFor(QStringLiteral("#T00"), slow);
        QCOMPARE(rig->ask(QStringLiteral("#T00 R")), QStringList{kRead});
    }

    void secondSendOnlyAnswersTheResendAndRunsTheCommandOnce() {
        Behaviour b;
        b.secondSendOnly = true;
        script().setFor(QStringLiteral("Fputs"), b);
        const QString line = QStringLiteral("Fputs \\PROG.TXT /a #R009 D MV 3S;");
        const qsizetype before = rig->session.device().files().read("\\PROG.TXT")->size();
        // The first send is swallowed, the resend is answered, and a third send starts a new
        // transaction that is swallowed again.
        QCOMPARE(rig->ask(line), QStringList{});
        QCOMPARE(rig->ask(line), QStringList{"Fputs OK"});
        QCOMPARE(rig->ask(line), QStringList{}); // a new transaction starts over
        // read() yields the file's lines, so before + 1 means the command ran once over the three
        // sends.
        QCOMPARE(rig->session.device().files().read("\\PROG.TXT")->size(), before + 1);
        QCOMPARE(rig->session.receivedLineCount(line), 3);
    }

    void silentCommandIsNotRun() {
        Behaviour b;
        b.silent = true;
        script().setFor(QStringLiteral("#T00 W"), b);
        // A silent clock set is not carried out either. The read that follows still shows 14:30:00
        // and not the year-30 time that was sent.
        QCOMPARE(rig->ask(QStringLiteral("#T00 W 30 01 01 00 00")), QStringList{});
        QCOMPARE(rig->ask(QStringLiteral("#T00 R")), QStringList{kRead});
    }

    void longestPrefixChoosesTheBehaviour() {
        Behaviour silent, noisy;
        silent.silent = true;
        noisy.noiseLines = 1;
        // The lower-case prefix "#t00" still matches "#T00 R" below, so the test expects prefixes
        // to be matched without regard to case.
        script().setFor(QStringLiteral("#t00"), noisy);
        script().setFor(QStringLiteral("#T00 W"), silent);
        // Both prefixes match this line. The longer one, "#T00 W", wins, so the line is silent and
        // not noisy.
        QCOMPARE(script().forLine(QStringLiteral("#T00 W 23 06 08 14 31")).silent, true);
        QCOMPARE(script().forLine(QStringLiteral("#T00 R")).noiseLines, 1);
        // A line that matches no prefix falls back to a default Behaviour, which has no noise
        // lines.
        QCOMPARE(script().forLine(QStringLiteral("dir")).noiseLines, 0);
    }

    void lineDropsAfterTheScriptedNumberOfCommands() {
        script().setDropAfterCommands(2);
        // Exactly two commands are sent, without ask(), so the drop follows the second one. Both
        // replies are expected to arrive before the close.
        rig->server.send(QStringLiteral("#T00 R"));
        rig->server.send(QStringLiteral("mode /t"));
        QVERIFY(rig->server.waitForClose());
        QCOMPARE(rig->server.lines, (QStringList{kRead, "TEXT MODE FULL"}));
        // The modem side must also notice the drop, not just the server.
        QVERIFY(waitUntil([&] { return !rig->modem.isConnected(); }));
    }

    void lineDropsInsteadOfAnsweringAScriptedCommand() {
        Behaviour b;
        b.dropOnCommand = true;
        script().setFor(QStringLiteral("fread"), b);
        rig->server.send(QStringLiteral("fread \\SL00\\CR000.TXT"));
        QVERIFY(rig->server.waitForClose());
        // The scripted fread gets no reply; the connection just closes.
        QCOMPARE(rig->server.lines, QStringList{});
    }

    void modemRedialsAfterADropAndAnswersOnTheNewConnection() {
        // The redial delay is scaled by the rig's 0.01 factor.
        rig->modem.setRedial(true, 1000); // x0.01: 10 ms
        rig->modem.dropConnection();
        // The server first sees the old connection close, then accepts a second one. ask() then
        // goes through server.socket, which points at the newest connection.
        QVERIFY(rig->server.waitForClose());
        QVERIFY(rig->server.waitForConnections(2));
        QCOMPARE(rig->modem.connectCount(), 2);
        QCOMPARE(rig->ask(QStringLiteral("#T00 R")), QStringList{kRead});
    }

    void modemRedialsWhenTheProgramClosesTheConnection() {
        rig->modem.setRedial(true, 1000);
        // Here the program's side hangs up instead of the modem dropping the line.
        rig->server.socket->disconnectFromHost();
        QVERIFY(rig->server.waitForConnections(2));
        QCOMPARE(rig->ask(QStringLiteral("#T00 R")), QStringList{kRead});
    }

    void modemWithoutRedialStaysDown() {
        rig->modem.dropConnection();
        QVERIFY(rig->server.waitForClose());
        // SimRig turns redial off, so no second connection may arrive within 150 ms. In this test,
        // waitUntil timing out is the pass condition.
        QVERIFY(!waitUntil([&] { return rig->server.accepted > 1; }, 150));
    }

    void hangUpEndsRedialling() {
        rig->modem.setRedial(true, 1000);
        // hangUp() must end the connection for good, even though redial was just turned on.
        rig->modem.hangUp();
        QVERIFY(rig->server.waitForClose());
        QVERIFY(!waitUntil([&] { return rig->server.accepted > 1; }, 150));
    }

    void modemKeepsDiallingUntilTheProgramListens() {
        quint16 port = 0;
        {
            // Borrows a free ephemeral port and releases it at the end of this scope, so the modem
            // dials a port where nothing listens.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::AnyIPv4, 0));
            port = probe.serverPort();
        }
        LoggerSession session;
        session.script().setTimeScale(0.01);
        ModemLink modem(session);
        // This session has its own 0.01 scale, so the 500 ms redial becomes 5 ms between failed
        // attempts.
        modem.setRedial(true, 500);
        int failures = 0;
        connect(&modem, &ModemLink::socketError, this, [&] { ++failures; });
        modem.dial(QStringLiteral("127.0.0.1"), port);
        QVERIFY(waitUntil([&] { return failures >= 2; }));
        LoopbackServer late;
        // LoopbackServer's constructor already listens on some port, so it must close before it
        // can listen on the chosen port.
        late.server.close();
        QVERIFY(late.listen(port));
        QVERIFY(late.waitForConnections(1));
        // Failed attempts do not count as connections; only the final successful one does.
        QCOMPARE(modem.connectCount(), 1);
    }

    void countersTellWhatTheLoggerReceived() {
        // The empty line is sent along with the rest but is not expected to count as a command:
        // five lines go out, and the total below is four.
        for (const char* line : {"#T00 R", "#T00 R", "#T00 W 23 06 08 14 31", "", "dir"})
            rig->server.send(QString::fromLatin1(line));
        // That is two reads, one set reply, and a four-line root listing: seven lines.
        QVERIFY(rig->server.waitForLines(7)); // three clock replies and a listing of four lines
        const LoggerSession& s = rig->session;
        QCOMPARE(s.receivedCommandTotal(), 4);
        // Counting by prefix means "#T00" covers both reads and the set.
        QCOMPARE(s.receivedCommandCount(QStringLiteral("#T00")), 3);
        QCOMPARE(s.receivedCommandCount(QStringLiteral("#T00 R")), 2);
        QCOMPARE(s.receivedLineCount(QStringLiteral("#T00 R")), 2);
        QCOMPARE(s.receivedCommandCount(QStringLiteral("dir")), 1);
        QCOMPARE(s.receivedCommandCount(QStringLiteral("FSIZE")), 0);
    }
};

// Runs the suite on a QCoreApplication without any GUI.
QTEST_GUILESS_MAIN(tst_SimBehaviour)
#include "tst_simbehaviour.moc"
