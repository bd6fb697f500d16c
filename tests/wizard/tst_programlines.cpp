/*
 * Checks the widget-free text builders behind the program wizard. ruvoLine turns one RUVO or Mux
 * choice into a measurement line or an error. ruvoInsert splices such lines into a program ahead
 * of its INT and END lines. kvxInsert expands a KVX choice into blocks of pass lines over an ID
 * range. The two anonymous-namespace helpers fill every choice field, with fixed delay, interval
 * and logger ID, so each data row supplies only the fields under test. The last tests cover the
 * shared conversions: the one-digit hexadecimal logger digit, and the "hex (decimal)" sensor ID
 * items parsed back to numbers.
 */
#include "wizard/ProgramLines.h"

#include <QtTest>

// Registering KvxChoice with the meta-type system lets it be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(lgx::wizard::KvxChoice)

using namespace lgx::wizard;

namespace {

// The delay is fixed at "2S" and the interval at "60", which is why every expected measurement
// line ends in "2S;" and a first insert writes "INT 60M;". modeEnabled comes from
// modeEnabledForSensor, so a row's mode only matters where that function enables it; the MV row
// shows a given mode being replaced by D.
RuvoChoice ruvo(bool logger, bool mux, const QString& id, const QString& muxId, const QString& ch,
                const QString& sensor, const QString& mode) {
    RuvoChoice c;
    c.logger = logger;
    c.mux = mux;
    c.loggerId = id;
    c.muxId = muxId;
    c.channel = ch;
    c.sensor = sensor;
    c.mode = mode;
    c.modeEnabled = modeEnabledForSensor(sensor);
    c.delay = QStringLiteral("2S");
    c.interval = QStringLiteral("60");
    return c;
}

// The logger ID "05" gives the 5 after "#C" in every expected KVX line, and "0S" is the delay
// carried by each pass line.
KvxChoice kvx(const QString& start, const QString& end, const QString& type, bool deg = false,
              bool endFix = false) {
    KvxChoice c;
    c.logId = QStringLiteral("05");
    c.startId = start;
    c.endId = end;
    c.type = type;
    c.degrees = deg;
    c.endFix = endFix;
    c.delay = QStringLiteral("0S");
    return c;
}

} // namespace

class tst_ProgramLines : public QObject {
    Q_OBJECT
private slots:
    void measurementLinesFollowTheLoggersLanguage_data() {
        QTest::addColumn<bool>("logger");
        QTest::addColumn<bool>("mux");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("muxId");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("sensor");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("line");
        // Logger form: "#R", the two-digit logger ID, the channel digit, then mode, sensor and
        // delay, so ID 05 with channel 3 gives "#R053".
        QTest::newRow("vibrating wire with a mode") << true << false << "05"
                                                    << ""
                                                    << "3"
                                                    << "VW"
                                                    << "*"
                                                    << "#R053 * VW 2S;";
        // Channel 10 rolls over into the next ID: ID 05 with channel 10 is written as ID 06 with
        // channel 0, giving "#R060".
        QTest::newRow("channel 10 is channel 0 of the next ID") << true << false << "05"
                                                                << ""
                                                                << "10"
                                                                << "MV"
                                                                << "D"
                                                                << "#R060 D MV 2S;";
        // Logger 15 with channel 10 gives ID 16 and channel 0, "#R160"; the logger form keeps the
        // decimal two-digit ID.
        QTest::newRow("channel 10 of logger 15") << true << false << "15"
                                                 << ""
                                                 << "10"
                                                 << "MV"
                                                 << "D"
                                                 << "#R160 D MV 2S;";
        // Mux form: "#S" plus one hex digit each for logger, mux and channel, so 12 becomes C, 03
        // becomes 3 and channel 10 becomes A, giving "#SC3A" with no rollover.
        QTest::newRow("multiplexer with hexadecimal IDs") << false << true << "12"
                                                          << "03"
                                                          << "10"
                                                          << "MV"
                                                          << "D"
                                                          << "#SC3A D MV 2S;";
        // Logger 00 becomes 0, mux 15 becomes F, and channel 4 stays 4, giving "#S0F4".
        QTest::newRow("multiplexer channel 4") << false << true << "00"
                                               << "15"
                                               << "4"
                                               << "TH"
                                               << "D"
                                               << "#S0F4 D TH 2S;";
        // With both boxes checked the logger form is used and the mux ID is ignored.
        QTest::newRow("RUVO3 wins over Mux") << true << true << "05"
                                             << "03"
                                             << "3"
                                             << "VW"
                                             << "*"
                                             << "#R053 * VW 2S;";
        QTest::newRow("HV takes its mode") << true << false << "01"
                                           << ""
                                           << "2"
                                           << "HV"
                                           << "+"
                                           << "#R012 + HV 2S;";
        // MV replaces the chosen "+" with D, while HV in the row above keeps its own mode.
        QTest::newRow("MV always says D") << true << false << "01"
                                          << ""
                                          << "2"
                                          << "MV"
                                          << "+"
                                          << "#R012 D MV 2S;";
    }
    void measurementLinesFollowTheLoggersLanguage() {
        QFETCH(bool, logger);
        QFETCH(bool, mux);
        QFETCH(QString, id);
        QFETCH(QString, muxId);
        QFETCH(QString, channel);
        QFETCH(QString, sensor);
        QFETCH(QString, mode);
        QFETCH(QString, line);
        const LineOrError r = ruvoLine(ruvo(logger, mux, id, muxId, channel, sensor, mode));
        QCOMPARE(r.error, QString());
        QCOMPARE(r.line, line);
    }

    // Every row must yield an empty line and a non-empty error. The cases are the placeholder text
    // "ID" in either ID field, an ID of 16 that has no single hex digit, channel 11 past the last
    // channel 10, and a non-numeric channel.
    void placeholdersAndOutOfRangeIdsAreRefused_data() {
        QTest::addColumn<bool>("mux");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("muxId");
        QTest::addColumn<QString>("channel");
        QTest::newRow("logger ID placeholder") << false << "ID"
                                               << ""
                                               << "3";
        QTest::newRow("logger ID placeholder, channel 10") << false << "ID"
                                                           << ""
                                                           << "10";
        QTest::newRow("multiplexer ID placeholder") << true << "01"
                                                    << "ID"
                                                    << "3";
        QTest::newRow("ID 16") << true << "16"
                               << "01"
                               << "3";
        QTest::newRow("channel 11") << false << "01"
                                    << ""
                                    << "11";
        QTest::newRow("channel text") << false << "01"
                                      << ""
                                      << "Ch";
    }
    void placeholdersAndOutOfRangeIdsAreRefused() {
        QFETCH(bool, mux);
        QFETCH(QString, id);
        QFETCH(QString, muxId);
        QFETCH(QString, channel);
        // Passing !mux and mux sets exactly one box, so the refusal comes from the IDs or channel
        // and not from the neither-box message tested below.
        const LineOrError r = ruvoLine(ruvo(!mux, mux, id, muxId, channel, "MV", "D"));
        QVERIFY(r.line.isEmpty());
        QVERIFY(!r.error.isEmpty());
    }

    void theFirstInsertAddsIntervalAndEndAndLaterOnesGoBeforeThem() {
        RuvoChoice c = ruvo(true, false, "05", "", "3", "VW", "*");
        // The program has no INT or END yet, so the line is appended, followed by "INT 60M;" and
        // "END".
        RuvoInsert r = ruvoInsert({QStringLiteral(";Project Name")}, c);
        QCOMPARE(r.lines, QStringList({";Project Name", "#R053 * VW 2S;", "INT 60M;", "END"}));
        c.channel = QStringLiteral("4");
        c.interval = QStringLiteral("30"); // the existing INT line stays
        // The second line goes just before the existing INT line, and its interval of 30 is not
        // applied.
        r = ruvoInsert(r.lines, c);
        QCOMPARE(r.lines, QStringList({";Project Name", "#R053 * VW 2S;", "#R054 * VW 2S;",
                                       "INT 60M;", "END"}));
        // An empty list starts fresh, so this time the new interval is written as "INT 30M;".
        r = ruvoInsert({}, c);
        QCOMPARE(r.lines, QStringList({"#R054 * VW 2S;", "INT 30M;", "END"}));
    }

    // With neither box checked, only a message comes back and the lines are returned as given,
    // without INT or END.
    void insertingWithoutLoggerOrMuxChangesNothing() {
        const RuvoInsert r = ruvoInsert({QStringLiteral(";Project Name")},
                                        ruvo(false, false, "05", "", "3", "VW", "*"));
        QCOMPARE(r.message, QStringLiteral("Check Logger or Mux."));
        QCOMPARE(r.lines, QStringList{";Project Name"});
    }

    // Even when the line itself is refused, the INT and END lines are still appended.
    void aRefusedLineKeepsTheIntervalAndEndLines() {
        const RuvoInsert r = ruvoInsert({QStringLiteral(";Project Name")},
                                        ruvo(true, false, "ID", "", "3", "VW", "*"));
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(r.lines, QStringList({";Project Name", "INT 60M;", "END"}));
    }

    void kvxProgramsRunThePassesOverTheRange_data() {
        QTest::addColumn<KvxChoice>("choice");
        QTest::addColumn<QStringList>("lines");
        // Closing lines of every KVX block: te and pv on the end ID with a lower-case "0s;", then
        // INT and END. te has one pass line per ID from 0A to 0C.
        const QStringList tail{"#C50C kvx_te 0s;", "#C50C kvx_pv 0s;", "INT 60M;", "END"};
        const QStringList te{"#C50A kvx_te 0S", "#C50B kvx_te 0S", "#C50C kvx_te 0S"};
        // KVX-H in millimetres gives the header ";ProjectName", a pd pass over 0A, 0B and 0C, the
        // te pass, then the tail.
        QTest::newRow("KVX-H in mm") << kvx("0A (10)", "0C (12)", "KVX-H")
                                     << QStringList{";ProjectName", "#C50A kvx_pd 0S",
                                                    "#C50B kvx_pd 0S", "#C50C kvx_pd 0S"} +
                                            te + tail;
        // KVX-V-D adds an rd pass over the same three IDs right after the pd pass.
        QTest::newRow("two axes add the roll pass")
            << kvx("0A (10)", "0C (12)", "KVX-V-D")
            << QStringList{";ProjectName",    "#C50A kvx_pd 0S", "#C50B kvx_pd 0S",
                           "#C50C kvx_pd 0S", "#C50A kvx_rd 0S", "#C50B kvx_rd 0S",
                           "#C50C kvx_rd 0S"} +
                   te + tail;
        // IPI-D with endFix on a one-ID range turns the passes into pld and rld, and the tail uses
        // that same ID 0A.
        QTest::newRow("end correction") << kvx("0A (10)", "0A (10)", "IPI-D", false, true)
                                        << QStringList{";ProjectName",     "#C50A kvx_pld 0S",
                                                       "#C50A kvx_rld 0S", "#C50A kvx_te 0S",
                                                       "#C50A kvx_te 0s;", "#C50A kvx_pv 0s;",
                                                       "INT 60M;",         "END"};
        // With degrees set, the single pass is pa and endFix has no effect: no rd, pld or rld
        // lines appear.
        QTest::newRow("degrees ignore the end correction")
            << kvx("01 (1)", "01 (1)", "KVX-H", true, true)
            << QStringList{";ProjectName",
                           "#C501 kvx_pa 0S",
                           "#C501 kvx_te 0S",
                           "#C501 kvx_te 0s;",
                           "#C501 kvx_pv 0s;",
                           "INT 60M;",
                           "END"};
        // A bare start "A" without a parenthesis is read as hex A and produces the same block as
        // "0A (10)".
        QTest::newRow("the end is cut at its own parenthesis")
            << kvx("A", "0C (12)", "KVX-H")
            << QStringList{";ProjectName", "#C50A kvx_pd 0S", "#C50B kvx_pd 0S",
                           "#C50C kvx_pd 0S"} +
                   te + tail;
        // An end of 10 below a start of 12 returns only the header, with the message "No Sensor".
        QTest::newRow("end below start: no sensor")
            << kvx("0C (12)", "0A (10)", "KVX-H") << QStringList{";ProjectName"};
        // The placeholder "Hex(Dec)" parses to no ID and gives the same header-only result.
        QTest::newRow("placeholder: no sensor")
            << kvx("Hex(Dec)", "0A (10)", "KVX-H") << QStringList{";ProjectName"};
    }
    void kvxProgramsRunThePassesOverTheRange() {
        QFETCH(KvxChoice, choice);
        QFETCH(QStringList, lines);
        const KvxInsert r = kvxInsert(choice);
        QCOMPARE(r.lines, lines);
        // The message is "No Sensor" exactly when the result is the header alone, and empty
        // otherwise.
        QCOMPARE(r.message, lines.size() == 1 ? QStringLiteral("No Sensor") : QString());
    }

    void theLoggerDigitIsHexadecimalUpTo15_data() {
        QTest::addColumn<QString>("logId");
        QTest::addColumn<QString>("digit");
        // IDs from 0 to 15 become one hex digit (12 becomes C); 16 and non-numeric text are
        // returned unchanged.
        QTest::newRow("05") << "05"
                            << "5";
        QTest::newRow("00") << "00"
                            << "0";
        QTest::newRow("12") << "12"
                            << "C";
        QTest::newRow("16 stays") << "16"
                                  << "16";
        QTest::newRow("text stays") << "ab"
                                    << "ab";
    }
    void theLoggerDigitIsHexadecimalUpTo15() {
        QFETCH(QString, logId);
        QFETCH(QString, digit);
        QCOMPARE(loggerDigit(logId), digit);
    }

    void sensorIdItemsShowHexAndDecimal() {
        const QStringList items = kvxIdItems();
        // There are 255 items, IDs 1 to 255, each written as two hex digits followed by the
        // decimal in parentheses, so index 9 holds ID 10.
        QCOMPARE(items.size(), 255);
        QCOMPARE(items.first(), QStringLiteral("01 (1)"));
        QCOMPARE(items.at(9), QStringLiteral("0A (10)"));
        QCOMPARE(items.last(), QStringLiteral("FF (255)"));
        // Every item must parse back through kvxId to its own ID, index plus one; value_or(-1)
        // turns a failed parse into a visible mismatch.
        for (int i = 0; i < items.size(); ++i)
            QCOMPARE(kvxId(items[i]).value_or(-1), i + 1);
    }
};

// QTEST_GUILESS_MAIN is used because nothing here creates widgets.
QTEST_GUILESS_MAIN(tst_ProgramLines)
#include "tst_programlines.moc"
