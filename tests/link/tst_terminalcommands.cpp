/*
 * Checks the pure text builders of TerminalCommands, each against exact expected strings. These
 * cover channel codes and channel requests, command words taken from list items, logger command
 * lines, kvx sensor requests, terminal-mode lines, and the item lists offered to combo boxes. Most
 * tests are data-driven, one row per input case. The only clock-dependent builder runs under a
 * fixed clock, and cleanup resets the clock after every test.
 */
#include "common/TimeSource.h"
#include "link/TerminalCommands.h"

#include <QtTest>

using namespace lgx;
using link::TerminalCommands;

class tst_TerminalCommands : public QObject {
    Q_OBJECT
private slots:
    // Resetting the clock after each test stops the fixed time set by
    // loggerCommandsFollowTheirTable from carrying into later tests.
    void cleanup() { common::TimeSource::setClock({}); }

    // Channels 1 to 9 append their digit to the logger id, so "01" with "1" gives 011. Channel 10
    // becomes the next decade, the id plus one followed by 0: "01" gives 020 and "03" gives 040.
    // An id that is not a number gives 000 for channel 10 but stays as text for other channels
    // ("ab2").
    void channelTenIsTheLoggersNextDecade_data() {
        QTest::addColumn<QString>("logId");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("code");
        QTest::newRow("00 ch 1") << "00"
                                 << "1"
                                 << "001";
        QTest::newRow("00 ch 9") << "00"
                                 << "9"
                                 << "009";
        QTest::newRow("00 ch 10") << "00"
                                  << "10"
                                  << "010";
        QTest::newRow("01 ch 1") << "01"
                                 << "1"
                                 << "011";
        QTest::newRow("01 ch 10") << "01"
                                  << "10"
                                  << "020";
        QTest::newRow("03 ch 10") << "03"
                                  << "10"
                                  << "040";
        QTest::newRow("id not a number, ch 10") << "ab"
                                                << "10"
                                                << "000";
        QTest::newRow("id not a number, ch 2") << "ab"
                                               << "2"
                                               << "ab2";
    }
    void channelTenIsTheLoggersNextDecade() {
        QFETCH(QString, logId);
        QFETCH(QString, channel);
        QFETCH(QString, code);
        QCOMPARE(TerminalCommands::channelCode(logId, channel), code);
    }

    // The request is "#R", the channel code, then the mode, the type's two-letter code, the wait
    // time and the last piece, joined with single blanks. An empty last piece still leaves the
    // trailing blank, as in "#R001 D MV 3S ".
    void aChannelRequestJoinsItsPiecesWithBlanks() {
        const QStringList types = TerminalCommands::cbbSensorType();
        QCOMPARE(TerminalCommands::channelRequest("00", "1", "D", types.first(),
                                                  TerminalCommands::kDefaultWaitTime, ""),
                 QStringLiteral("#R001 D MV 3S "));
        QCOMPARE(TerminalCommands::channelRequest("01", "10", "*", types.at(3), "5S;", "B"),
                 QStringLiteral("#R020 * VW 5S; B"));
    }

    // The vibrating-wire mode is passed through only for a type starting with VW. Any other type
    // gives an empty mode.
    void theVibratingWireModeIsKeptOnlyForAVwSensorType() {
        QCOMPARE(TerminalCommands::vwModeFor("VW : Vibrating wire Sensor", "C"), "C");
        QCOMPARE(TerminalCommands::vwModeFor("TH : Thermistor 3K Temperature sensor", "C"), "");
    }

    // The command word is the text before whichever comes first, a colon or a blank. "AB CD:x"
    // therefore yields AB, and text with neither is returned whole.
    void theCommandWordEndsAtTheFirstColonOrBlank_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("word");
        QTest::newRow("colon") << "TR:   Time read"
                               << "TR";
        QTest::newRow("colon then tab") << "kvx_pa:\tPitch Angle"
                                        << "kvx_pa";
        QTest::newRow("colon, no blank") << "kvx_pld:Pitch displacement(End Fix)"
                                         << "kvx_pld";
        QTest::newRow("blank first") << "AB CD:x"
                                     << "AB";
        QTest::newRow("neither") << "RESET"
                                 << "RESET";
        QTest::newRow("empty") << ""
                               << "";
    }
    void theCommandWordEndsAtTheFirstColonOrBlank() {
        QFETCH(QString, item);
        QFETCH(QString, word);
        QCOMPARE(TerminalCommands::commandWord(item), word);
    }

    // Items 0 to 4 of the logger command list map to fixed lines for logger 07. Matching is
    // case-sensitive, so "tr" and unknown words give an empty line.
    void loggerCommandsFollowTheirTable_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("line");
        const QStringList items = TerminalCommands::cbbRUVOcommand();
        QTest::newRow("TR") << items.at(0) << "#T07 R;";
        // The time-write line carries the clock as yy MM dd hh mm. The fixed 14:30:59 shows as "14
        // 30" because the seconds are dropped.
        QTest::newRow("TW") << items.at(1) << "#T07 W 23 06 08 14 30";
        QTest::newRow("MO") << items.at(2) << "#M07 T O;";
        QTest::newRow("MC") << items.at(3) << "#M07 T C;";
        QTest::newRow("RESET") << items.at(4) << "#RESET07";
        QTest::newRow("unknown") << "XX: other"
                                 << "";
        QTest::newRow("lower case") << "tr: Time read"
                                    << "";
    }
    void loggerCommandsFollowTheirTable() {
        QFETCH(QString, item);
        QFETCH(QString, line);
        common::TimeSource::setClock([] { return QDateTime({2023, 6, 8}, {14, 30, 59}); });
        QCOMPARE(TerminalCommands::loggerCommand(item, "07"), line);
    }

    // The request is "#C", the logger id, the sensor id, then the command word and "0S;". Ids 00
    // to 15 shrink to one hex digit (12 becomes C, 15 becomes F). Id 16 and non-numeric ids are
    // kept as typed.
    void kvxRequestsCarryTheLoggerAsOneHexDigit_data() {
        QTest::addColumn<QString>("logId");
        QTest::addColumn<QString>("sensor");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("line");
        const QStringList cmds = TerminalCommands::cbbSDCardCmd();
        QTest::newRow("id 00, first command") << "00"
                                              << "01" << cmds.at(0) << "#C001 kvx_pa 0S;";
        QTest::newRow("id 12 is C") << "12"
                                    << "1F" << cmds.at(2) << "#CC1F kvx_pld 0S;";
        QTest::newRow("id 15 is F") << "15"
                                    << "FF" << cmds.at(7) << "#CFFF kvx_pv 0S;";
        QTest::newRow("id 16 stays") << "16"
                                     << "02" << cmds.at(6) << "#C1602 kvx_te 0S;";
        QTest::newRow("id not a number") << "ab"
                                         << "02" << cmds.at(3) << "#Cab02 kvx_ra 0S;";
    }
    void kvxRequestsCarryTheLoggerAsOneHexDigit() {
        QFETCH(QString, logId);
        QFETCH(QString, sensor);
        QFETCH(QString, item);
        QFETCH(QString, line);
        QCOMPARE(TerminalCommands::kvxSensorRequest(logId, sensor, item), line);
    }

    void terminalModeLinesNameTheLogger() {
        QCOMPARE(TerminalCommands::terminalModeOpen("00"), QStringLiteral("#M00 T O"));
        QCOMPARE(TerminalCommands::terminalModeClose("12"), QStringLiteral("#M12 T C"));
    }

    // The 255 sensor ids count from 01 to FF as two upper-case hex digits, so index 9 is 0A.
    void kvxSensorIdsAreTwoUpperCaseHexDigitsFrom01ToFF() {
        const QStringList ids = TerminalCommands::cbbSendKVXID();
        QCOMPARE(ids.size(), 255);
        QCOMPARE(ids.first(), QStringLiteral("01"));
        QCOMPARE(ids.at(9), QStringLiteral("0A"));
        QCOMPARE(ids.last(), QStringLiteral("FF"));
    }

    // The item texts keep their tab and the degree-Celsius sign, and every item's command word
    // starts with kvx_.
    void kvxCommandItemsKeepTheirTabsAndDegreeSign() {
        const QStringList cmds = TerminalCommands::cbbSDCardCmd();
        QCOMPARE(cmds.at(0), QStringLiteral("kvx_pa:\tPitch Angle"));
        QCOMPARE(cmds.at(6), QString::fromUtf8("kvx_te:\tTemp(1/100 \u2103)"));
        for (const QString& item : cmds)
            QVERIFY(TerminalCommands::commandWord(item).startsWith(QLatin1String("kvx_")));
    }

    // The sensor types come in this fixed order of two-letter codes, eleven in all.
    void sensorTypeItemsStartWithTheirTwoLetterCode() {
        QStringList codes;
        for (const QString& item : TerminalCommands::cbbSensorType())
            codes << item.left(2);
        QCOMPARE(codes,
                 (QStringList{"MV", "5V", "HV", "VW", "TH", "ST", "SU", "RX", "RT", "IT", "IV"}));
    }
};

QTEST_GUILESS_MAIN(tst_TerminalCommands)
#include "tst_terminalcommands.moc"
