// The lgx710-sim command line and a fleet of modems in one process.
#include "SimRig.h"

#include "sim/Fleet.h"
#include "sim/FleetOptions.h"

#include <memory>
#include <vector>

using namespace lgx::sim;
using lgx::test::waitUntil;

// Tests option parsing and whole fleets without a SimRig. parse() prepends the program name as the
// first argument and splits on spaces, so no option value may contain a space.
class tst_SimFleet : public QObject {
    Q_OBJECT

    static std::optional<FleetOptions> parse(const QString& line, QString* error) {
        return FleetOptions::parse(
            QStringList{"lgx710-sim"} + line.split(QLatin1Char(' '), Qt::SkipEmptyParts), error);
    }

private slots:
    void listsExpandRangesKeepingTheirWidth_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        // Zero padding follows the range bounds: "08-11" yields "08" and "09", not "8" and "9".
        QTest::newRow("range") << "20001-20003" << QStringList{"20001", "20002", "20003"};
        QTest::newRow("ids keep two digits") << "08-11" << QStringList{"08", "09", "10", "11"};
        QTest::newRow("mixed") << "00,05-06,A1" << QStringList{"00", "05", "06", "A1"};
        QTest::newRow("backwards range") << "5-3" << QStringList{"<invalid>"};
        QTest::newRow("empty item") << "1,,2" << QStringList{"<invalid>"};
    }
    void listsExpandRangesKeepingTheirWidth() {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        // A refused list yields no value, which value_or turns into "<invalid>" for comparison.
        QCOMPARE(FleetOptions::expandList(text).value_or(QStringList{"<invalid>"}), items);
    }

    void commandLineDescribesTheFleet() {
        QString error;
        // Sets every option once. --ids 03,04 makes idFor(1) return the second id, "04". Bare
        // --noise gives two noise lines, and --redial-ms also turns redial on.
        const auto o = parse("--host 10.0.0.5 --ports 20001-20002 --ids 03,04 --delay-ms 250 "
                             "--silent --noise --year08 --prompt LGX> --second-send "
                             "--drop-after 7 --redial-ms 500 --data-lines 12 --recent-lines 3 "
                             "--channels 2 --time-scale 0.5 --terminal-required",
                             &error);
        QVERIFY2(o, qPrintable(error));
        QCOMPARE(o->host, QStringLiteral("10.0.0.5"));
        QCOMPARE(o->ports, (QList<quint16>{20001, 20002}));
        QCOMPARE(o->idFor(1), QStringLiteral("04"));
        QCOMPARE(o->behaviour.replyDelayMs, 250);
        QVERIFY(o->behaviour.silent && o->behaviour.year08 && o->behaviour.secondSendOnly);
        QCOMPARE(o->behaviour.noiseLines, 2);
        QCOMPARE(o->behaviour.trailingPrompt, QStringLiteral("LGX>"));
        QCOMPARE(o->dropAfter, 7);
        QCOMPARE(o->redialMs, 500);
        QCOMPARE(o->card.dataLines, 12);
        QCOMPARE(o->card.recentLines, 3);
        QCOMPARE(o->card.channels, 2);
        QCOMPARE(o->timeScale, 0.5);
        QVERIFY(o->fileCommandsNeedTerminalMode && o->redial);
    }

    void fileFaultsOnTheCommandLineStallBreakAndRefuse() {
        QString error;
        const auto o = parse("--ports 20001 --data-lines 20 --fread-pause-after 5 "
                             "--fread-pause-ms 100 --fread-drop-after 9 --fputs-error",
                             &error);
        QVERIFY2(o, qPrintable(error));
        LoggerSession session(QStringLiteral("00"));
        o->apply(session);
        // Read directly through the session, without a network. The first response holds the five
        // lines before the pause.
        const Response read = session.receive(QStringLiteral("fread \\SL00\\CR000.TXT"));
        QCOMPARE(read.lines.size(), 5);
        QVERIFY(!read.drop);
        QCOMPARE(read.then.size(), 1);
        QCOMPARE(read.then.first().lines.size(), 4); // the line drops after the 9th
        QCOMPARE(read.then.first().delayMs, 100);
        QVERIFY(read.then.first().drop);

        const qint64 before = session.device().files().size(QStringLiteral("\\PROG.TXT"));
        QCOMPARE(session.receive(QStringLiteral("Fputs \\PROG.TXT /a #R001")).lines,
                 QStringList{"Fputs ERROR"});
        // With --fputs-error the append is refused and the file size is left unchanged.
        QCOMPARE(session.device().files().size(QStringLiteral("\\PROG.TXT")), before);
    }

    void baseAndCountNameThePortsAboveTheBase() {
        QString error;
        // --base 20000 --count 254 names ports 20001 to 20254. A single --id gives every port the
        // same logger id.
        const auto o = parse("--base 20000 --count 254 --id 07", &error);
        QVERIFY2(o, qPrintable(error));
        QCOMPARE(o->ports.size(), 254);
        QCOMPARE(o->ports.first(), quint16(20001));
        QCOMPARE(o->ports.last(), quint16(20254));
        QCOMPARE(o->idFor(200), QStringLiteral("07"));
    }

    void unusableCommandLinesAreRefused_data() {
        QTest::addColumn<QString>("line");
        QTest::newRow("nothing to play") << "--delay-ms 5";
        QTest::newRow("port out of range") << "--ports 70000";
        QTest::newRow("count without base") << "--count 3";
        // Count 254 is accepted with this base, as shown above; 255 is refused.
        QTest::newRow("too many for a base") << "--base 20000 --count 255";
        QTest::newRow("ids do not match the ports") << "--ports 1-3 --ids 00,01";
        QTest::newRow("id of three characters") << "--ports 1 --id 001";
        QTest::newRow("delay not a number") << "--ports 1 --delay-ms soon";
        QTest::newRow("unknown option") << "--ports 1 --fast";
    }
    void unusableCommandLinesAreRefused() {
        QFETCH(QString, line);
        QString error;
        // A refused line must also explain itself through a non-empty error.
        QVERIFY(!parse(line, &error));
        QVERIFY(!error.isEmpty());
    }

    void fleetBuildFailsWhenTheSerialDeviceDoesNotOpen() {
        QString error;
        const auto o = parse("--serial /nonexistent/ttyZ", &error);
        // Parsing succeeds; the failure only shows when build() tries to open the device, and the
        // error starts with its path.
        QVERIFY(o);
        Fleet fleet;
        QVERIFY(!fleet.build(*o, &error));
        QVERIFY(error.startsWith(QStringLiteral("/nonexistent/ttyZ")));
    }

    // A full program's worth of loggers dial their ports from one process and each answers its
    // clock read, with its own id and its own card.
    void fleetOf254ModemsConnectsAndAnswersOnEveryPort() {
        std::vector<std::unique_ptr<lgx::test::LoopbackServer>> ports;
        QStringList portList, idList;
        // Each server takes its own ephemeral port. Ids wrap at 100 and are zero-padded to two
        // digits, so index 253 gets "53".
        for (int i = 0; i < 254; ++i) {
            ports.push_back(std::make_unique<lgx::test::LoopbackServer>());
            portList << QString::number(ports.back()->port());
            idList << QStringLiteral("%1").arg(i % 100, 2, 10, QLatin1Char('0'));
        }
        QString error;
        const auto o = parse("--ports " + portList.join(',') + " --ids " + idList.join(',') +
                                 " --data-lines 5 --recent-lines 2",
                             &error);
        QVERIFY2(o, qPrintable(error));
        Fleet fleet;
        QVERIFY(fleet.build(*o, &error));
        fleet.start();
        // The 20-second limits allow for all 254 modems connecting and answering in one process.
        QVERIFY(waitUntil([&] { return fleet.connectedCount() == 254; }, 20000));
        for (int i = 0; i < 254; ++i)
            ports[i]->send(QStringLiteral("#T%1 R").arg(idList[i]));
        const auto answered = [&] {
            return std::all_of(ports.begin(), ports.end(),
                               [](const auto& p) { return p->lines.size() == 1; });
        };
        QVERIFY(waitUntil(answered, 20000));
        QVERIFY(ports[0]->lines.first().startsWith(QStringLiteral("Time Read ")));
        QCOMPARE(fleet.receivedCommandTotal(), 254);
        // The last session's card is laid out under its own id "53", which shows that each logger
        // has a separate card.
        QVERIFY(fleet.session(253).device().files().isFile(QStringLiteral("\\SL53\\CR531.TXT")));
    }
};

// Runs the suite on a QCoreApplication without any GUI.
QTEST_GUILESS_MAIN(tst_SimFleet)
#include "tst_simfleet.moc"
