// The simulated logger answers every command of its contract over a real loopback connection.
#include "SimRig.h"

#include "sim/ClockCommands.h"
#include "sim/DataLines.h"
#include "sim/FileCommands.h"

#include <QRegularExpression>

using namespace lgx::sim;
using lgx::test::SimRig;
using lgx::test::sizeAsTheProgramReadsIt;

// Same per-test rig lifecycle as the behaviour suite. files() reaches the simulated card directly,
// so tests can seed or inspect files without sending commands.
class tst_SimCommands : public QObject {
    Q_OBJECT

    std::unique_ptr<SimRig> rig;
    LoggerFileSystem& files() { return rig->session.device().files(); }

private slots:
    void init() {
        rig = std::make_unique<SimRig>();
        QVERIFY(rig->dial());
    }
    void cleanup() { rig.reset(); }

    // An empty reply list means the logger must stay silent. ask() can tell this because the
    // probe's reply arrives first.
    void everyCommandIsAnsweredAsTheProgramExpects_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("reply");
        const QString program = CardLayout::program(QStringLiteral("00")).join(QLatin1Char('\n'));
        // The expected size comes from the same program lines the card installs, so it matches
        // whatever CardLayout writes.
        const qint64 programSize = LoggerFileSystem::sizeOf(CardLayout::program("00"));
        // The reading for "#R001" is built with the same DataLines::value call the logger is
        // expected to use.
        const QString reading = QStringLiteral("R001,") + DataLines::value(1, 30, 0);

        QTest::newRow("clock read") << "#T00 R" << QStringList{"Time Read 23 06 08 14 30 00"};
        // A trailing ";" (the builder form) gets the same reply as the bare command.
        QTest::newRow("clock read, builder form")
            << "#T00 R;" << QStringList{"Time Read 23 06 08 14 30 00"};
        // The set reply adds a seconds field of 00 to the minute-precision command.
        QTest::newRow("clock set")
            << "#T00 W 24 01 02 03 04" << QStringList{"Time Set 24 01 02 03 04 00"};
        // Month 13 is rejected outright rather than wrapped into the next year.
        QTest::newRow("clock set, bad month")
            << "#T00 W 24 13 02 03 04" << QStringList{"Bad command"};
        QTest::newRow("terminal mode on") << "#M00 T O" << QStringList{"TERMINAL MODE OPEN"};
        QTest::newRow("terminal mode off") << "#M00 T C;" << QStringList{"FUNCTION MODE"};
        QTest::newRow("reset") << "#RESET00" << QStringList{"SYSTEM RESET"};
        QTest::newRow("size") << "FSIZE \\PROG.TXT"
                              << QStringList{FileCommands::sizeReply("\\PROG.TXT", programSize)};
        QTest::newRow("size of a missing file")
            << "FSIZE \\NONE.TXT" << QStringList{"File not found"};
        QTest::newRow("read") << "fread \\PROG.TXT" << program.split(QLatin1Char('\n'));
        QTest::newRow("read a missing file") << "fread NONE.TXT" << QStringList{"File not found"};
        QTest::newRow("append") << "Fputs \\PROG.TXT /a #R004 D MV 3S;" << QStringList{"Fputs OK"};
        QTest::newRow("append to a missing file")
            << "Fputs \\NONE.TXT /a x" << QStringList{"Fputs ERROR"};
        QTest::newRow("measurement line") << "#R001 D MV 3S;" << QStringList{reading};
        QTest::newRow("other program line") << "#S00 0 10M;" << QStringList{"OK"};
        QTest::newRow("unknown command") << "hello" << QStringList{"Bad command"};
        QTest::newRow("root folder") << "CD \\" << QStringList{};
        QTest::newRow("folder change") << "CD SL00" << QStringList{};
        QTest::newRow("create") << "FCreate \\NEW.TXT" << QStringList{};
        QTest::newRow("delete") << "DEL \\Sensor.TXT" << QStringList{};
        // The rig's logger is "00", so commands addressed to "01" get no reply at all.
        QTest::newRow("clock read for another id") << "#T01 R" << QStringList{};
        QTest::newRow("terminal mode for another id") << "#M01 T O" << QStringList{};
        QTest::newRow("reset for another id") << "#RESET01" << QStringList{};
    }
    void everyCommandIsAnsweredAsTheProgramExpects() {
        QFETCH(QString, command);
        QFETCH(QStringList, reply);
        QCOMPARE(rig->ask(command), reply);
    }

    void repliesCarryTheTokensTheProgramTestsFor_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("token");
        QTest::newRow("clock read") << "#T00 R"
                                    << "READ";
        QTest::newRow("clock set") << "#T00 W 23 06 08 14 31"
                                   << "SET";
        QTest::newRow("terminal on") << "#M00 T O"
                                     << "MINAL";
        QTest::newRow("terminal off") << "#M00 T C"
                                      << "UNC";
        QTest::newRow("reset") << "#RESET00"
                               << "SET";
        QTest::newRow("append") << "Fputs \\PROG.TXT /a END"
                                << "OK";
        QTest::newRow("append fails") << "Fputs \\X.TXT /a END"
                                      << "ERROR";
    }
    void repliesCarryTheTokensTheProgramTestsFor() {
        QFETCH(QString, command);
        QFETCH(QString, token);
        const QStringList reply = rig->ask(command);
        QVERIFY(!reply.isEmpty());
        // The reply is upper-cased first, so "Time Read" contains READ. SET matches both "Time
        // Set" and "SYSTEM RESET".
        QVERIFY2(reply.last().toUpper().contains(token), qPrintable(reply.last()));
    }

    void clockRepliesCarryTheYearWhereTheProgramRepairsIt() {
        const QDateTime time(QDate(2031, 1, 2), QTime(3, 4, 5));
        // "Time Read " is ten characters, so the year sits at index 10 in the read reply and at
        // index 9 in the set reply. withYear08 must rewrite exactly those two characters in either
        // form.
        QCOMPARE(ClockCommands::readReply(time).mid(10, 2), QStringLiteral("31"));
        QCOMPARE(ClockCommands::setReply(time).mid(9, 2), QStringLiteral("31"));
        QCOMPARE(ClockCommands::withYear08(ClockCommands::readReply(time)).mid(10, 2), "08");
        QCOMPARE(ClockCommands::withYear08(ClockCommands::setReply(time)).mid(9, 2), "08");
    }

    void clockSetMovesTheLoggerClockToTheMinute() {
        rig->ask(QStringLiteral("#T00 W 24 02 29 23 59"));
        // The read reflects the set time even though the host clock stays held. A leap-day minute
        // is accepted as a valid time.
        QCOMPARE(rig->ask(QStringLiteral("#T00 R")), QStringList{"Time Read 24 02 29 23 59 00"});
    }

    void dirListsFoldersAndFilesInTheLoggerForm() {
        rig->ask(QStringLiteral("CD \\"));
        // The root listing has a header, then folders in brackets, then files with their size in
        // parentheses, in the order checked here.
        QCOMPARE(rig->ask(QStringLiteral("dir")),
                 (QStringList{"Directory of \\", "[SL00]",
                              QStringLiteral("PROG.TXT(%1)").arg(files().size("\\PROG.TXT")),
                              QStringLiteral("Sensor.TXT(%1)").arg(files().size("\\Sensor.TXT"))}));

        rig->ask(QStringLiteral("CD SL00"));
        const QStringList listing = rig->ask(QStringLiteral("dir"));
        QCOMPARE(listing.mid(0, 3), (QStringList{"Directory of \\SL00", "[.]", "[..]"}));
        // The header, [.] and [..] take three lines. The other four lines are the files the SimRig
        // card installs in SL00.
        QCOMPARE(listing.size(), 7);
        static const QRegularExpression fileLine(QStringLiteral("^(\\w+\\.TXT)\\((\\d+)\\)$"));
        for (const QString& line : listing.mid(3)) {
            const QRegularExpressionMatch m = fileLine.match(line);
            QVERIFY2(m.hasMatch(), qPrintable(line));
            // Each listed size must equal the card's real size of that file.
            QCOMPARE(m.captured(2).toLongLong(), files().size("\\SL00\\" + m.captured(1)));
        }
        QVERIFY(listing.last().contains(QLatin1Char('.')));
    }

    void emptyFolderListingStillEndsWithAFolderMark() {
        files().makeFolder(QStringLiteral("\\EMPTY"));
        rig->ask(QStringLiteral("CD \\EMPTY"));
        // An empty folder's listing still ends with [..] instead of with a file line.
        QCOMPARE(rig->ask(QStringLiteral("dir")).last(), QStringLiteral("[..]"));
    }

    void sizeReplyIsReadFromTheSevenCharactersBeforeTheLast_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("program, absolute") << "\\PROG.TXT";
        QTest::newRow("sensor file, relative to the root") << "Sensor.TXT";
        QTest::newRow("data file") << "\\SL00\\CR000.TXT";
        QTest::newRow("recent-data file, relative") << "SL00\\SL001.TXT";
        QTest::newRow("empty file") << "\\EMPTY.TXT";
    }
    // The helper cuts ten characters before the last one and then drops the first three, which
    // leaves the seven characters the test name refers to.
    void sizeReplyIsReadFromTheSevenCharactersBeforeTheLast() {
        QFETCH(QString, name);
        // Created on every row so the "empty file" row has a zero-length file to ask about.
        files().createFile(QStringLiteral("\\EMPTY.TXT"));
        const QStringList reply = rig->ask(QStringLiteral("FSIZE ") + name);
        QCOMPARE(reply.size(), 1);
        QCOMPARE(sizeAsTheProgramReadsIt(reply.first()), files().size(name));
    }

    void freadLinesSumToTheAnnouncedSize_data() {
        QTest::addColumn<int>("lines");
        QTest::newRow("one line") << 1;
        QTest::newRow("forty lines") << 40;
        QTest::newRow("twenty thousand lines") << 20000;
    }
    void freadLinesSumToTheAnnouncedSize() {
        QFETCH(int, lines);
        // Overwrites the data file with the given number of lines. The 8 here is the same value
        // passed to lineLength below.
        files().writeFile("\\SL00\\CR000.TXT",
                          DataLines::generate({SimRig::at(), lines, 8, 600, 0}));
        const qint64 announced =
            sizeAsTheProgramReadsIt(rig->ask("FSIZE \\SL00\\CR000.TXT").value(0));
        const QStringList content = rig->ask(QStringLiteral("fread \\SL00\\CR000.TXT"));
        QCOMPARE(content.size(), lines);
        qint64 counted = 0;
        for (const QString& line : content)
            counted += line.size() + 2;
        QCOMPARE(counted, announced);
        // The first line begins with SimRig::at() written as yy-MM-dd,hh:mm:ss.
        QCOMPARE(content.first().left(17), QStringLiteral("23-06-08,14:30:00"));
        QCOMPARE(content.first().size(), DataLines::lineLength(8));
    }

    void createEmptiesAppendAddsAndDeleteRemoves() {
        // FCreate on an existing file empties it rather than failing.
        rig->ask(QStringLiteral("FCreate \\PROG.TXT"));
        QCOMPARE(files().size("\\PROG.TXT"), 0);
        rig->ask(QStringLiteral("Fputs \\PROG.TXT /a #R001 D MV 3S "));
        rig->ask(QStringLiteral("Fputs \\PROG.TXT /a END"));
        // Appended text is stored as sent, including the trailing space.
        QCOMPARE(files().read("\\PROG.TXT").value(), (QStringList{"#R001 D MV 3S ", "END"}));
        rig->ask(QStringLiteral("CD \\"));
        // A path relative to the root removes only that file; its neighbour in SL00 remains.
        rig->ask(QStringLiteral("DEL SL00\\SL000.TXT"));
        QVERIFY(!files().isFile("\\SL00\\SL000.TXT"));
        QVERIFY(files().isFile("\\SL00\\SL001.TXT"));
    }

    void strictLoggerRefusesFileCommandsOutsideTerminalMode() {
        // In strict mode, file commands need terminal mode to be opened first.
        rig->session.device().setFileCommandsNeedTerminalMode(true);
        QCOMPARE(rig->ask(QStringLiteral("dir")), QStringList{"Command refused"});
        rig->ask(QStringLiteral("#M00 T O"));
        QCOMPARE(rig->ask(QStringLiteral("dir")).first(), QStringLiteral("Directory of \\"));
        // The reset leaves terminal mode, so file commands are refused again afterwards.
        rig->ask(QStringLiteral("#RESET00"));
        QCOMPARE(rig->ask(QStringLiteral("FSIZE \\PROG.TXT")), QStringList{"Command refused"});
    }
};

// Runs the suite on a QCoreApplication without any GUI.
QTEST_GUILESS_MAIN(tst_SimCommands)
#include "tst_simcommands.moc"
