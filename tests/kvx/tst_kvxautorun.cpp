/*
 * Tests the automatic KVX calculation. On each tick AutoCalculation takes every logger's
 * downloaded raw file, converts its lines with that logger's stored group file, and appends them
 * to the result file and its backup. It either consumes the raw file or, when the keep flag is
 * passed, leaves it in place and converts each line only once. The helpers below build loggers
 * inside a ProgramFolderFixture, store group files, append lines the way the download does, and
 * gather logged messages in a Rig. The tests cover per-logger groups, missing or short group
 * files, restarts, failed writes and their retry, refused result locations, sliced runs through
 * runLogger, group-file caching, and the lgx710-kvx tool, which must write the same bytes.
 */
#include "config/SettingsFile.h"
#include "kvx/KVXAutoRun.h"
#include "kvx/KVXGroups.h"
#include "kvx/KVXRun.h"
#include "support/ProgramFolderFixture.h"

#include <QtTest>
#include <memory>

using namespace lgx::kvx;
using lgx::config::Setup;
using lgx::test::ProgramFolderFixture;

namespace {

// Each line holds a date, a time and three readings, rotated by one place from line to line, so
// every sensor reads a different value on each line. All three end in CRLF.
const QByteArray kLine1 = "23-06-08,12:00:00,1,2,3\r\n";
const QByteArray kLine2 = "23-06-08,13:00:00,2,3,1\r\n";
const QByteArray kLine3 = "23-06-08,14:00:00,3,1,2\r\n";

// A logger whose data go to <home>/Data and results to <home>/KVX.
Setup logger(const ProgramFolderFixture& home, const QString& name) {
    // SchDown and KVXCal are both switched on. Every file name is derived from the logger name, so
    // loggers with different names never share a file.
    Setup s;
    s.DeviceSet.DeviceName = name;
    s.ScheduleSet.SchDown = true;
    s.ScheduleSet.KVXCal = true;
    s.SaveFileSet.SavePath = home.path(QStringLiteral("Data"));
    s.SaveFileSet.FileName1 = name;
    s.SaveFileSet.FileName2 = name + QStringLiteral("_backup");
    s.SaveFileSet.KVXSavePath = home.path(QStringLiteral("KVX"));
    s.SaveFileSet.KVXFileName = name + QStringLiteral("_KVX");
    return s;
}

// Stores one group in use (index `index`): unit `unit`, Q sensors from channel `start`.
void storeGroups(const QString& device, int index, int unit, int qty, int start = 1) {
    // Index is the 0-based slot, Mode 1 means no end correction, and L is 1000, so unit 3 gives
    // 1000·sin θ per sensor. A QVERIFY inside this void helper only returns from the helper: a
    // failed save is reported, but the calling test goes on.
    auto groups = std::make_unique<KVXGroupList>();
    KVXGroupInfo& g = (*groups)[size_t(index)];
    g.Use_flg = true;
    g.ResultUnit = unit;
    g.Mode = 1;
    g.SensorQtn = qty;
    g.SensorLength = 1000;
    g.XStartCh = start;
    QVERIFY(SettingKVXSave(groupFilePath(device), *groups));
}

// What the download does: the same lines to the data file and its backup.
void download(const Setup& s, const QByteArray& lines) {
    // The folder is created first because opening a QFile for append does not create folders.
    // Appending rather than truncating means each later call adds a new download behind the
    // earlier lines.
    QDir().mkpath(s.SaveFileSet.SavePath);
    const LoggerPaths p = loggerPaths(s);
    for (const QString& path : {p.raw, p.rawBackup}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::Append));
        f.write(lines);
    }
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    // A missing file and an unreadable file both read as an empty array. Comparing against
    // QByteArray() therefore covers an absent file as well as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Rig {
    QStringList log;
    // Every message from the calculation is collected in order. The lambda captures this, so a Rig
    // is kept in one place: the tests create it directly or through make_unique, and never copy
    // it.
    AutoCalculation run{[this](const QString& e) { log << e; }};
};

} // namespace

class tst_KvxAutoRun : public QObject {
    Q_OBJECT
private slots:
    void eachLoggerIsComputedWithItsOwnGroupsAndAMissingGroupFileComputesNothing() {
        ProgramFolderFixture home;
        // The list is A, C, B, D, so index 2 is B. The log follows this order, which is why C is
        // reported before D.
        const QList<Setup> devices = {logger(home, "A"), logger(home, "C"), logger(home, "B"),
                                      logger(home, "D")};
        // A uses slot 0 with unit 1 and two sensors. B uses slot 3 with unit 3 and one sensor from
        // channel 2. C has no group file, and D's file is 1000 zero bytes, which is logged as too
        // short.
        storeGroups("A", 0, 1, 2);
        storeGroups("B", 3, 3, 1, 2);
        QVERIFY(home.write(groupFileName("D"), QByteArray(1000, '\0')));
        for (const Setup& s : devices)
            download(s, kLine1);
        Rig rig;
        rig.run.tick(devices, false);

        QCOMPARE(readAll(loggerPaths(devices[0]).result), "23-06-08,12:00:00,1.000,2.000\r\n");
        // B reads channel 2, which is 2 degrees on this line, so its value is 1000·sin 2° =
        // 34.8995.
        QCOMPARE(readAll(loggerPaths(devices[2]).result), "23-06-08,12:00:00,34.8995\r\n");
        // Converted loggers have consumed their raw file without leaving a claimed copy behind,
        // and their data backup is untouched.
        for (int i : {0, 2}) {
            const LoggerPaths p = loggerPaths(devices[i]);
            QCOMPARE(readAll(p.resultBackup), readAll(p.result));
            QVERIFY(!QFileInfo::exists(p.raw));
            QVERIFY(!QFileInfo::exists(p.claim));
            QCOMPARE(readAll(p.rawBackup), kLine1);
        }
        // Loggers whose group file is missing or too short keep their raw file and get no result.
        for (int i : {1, 3}) {
            const LoggerPaths p = loggerPaths(devices[i]);
            QCOMPARE(readAll(p.raw), kLine1);
            QVERIFY(!QFileInfo::exists(p.result));
        }
        QCOMPARE(rig.log.size(), 2);
        QVERIFY2(rig.log[0].startsWith("KVX 계산 C: 그룹 설정 파일이 없습니다"),
                 qPrintable(rig.log[0]));
        QVERIFY2(rig.log[1].startsWith("KVX 계산 D: 그룹 설정 파일이 짧습니다"),
                 qPrintable(rig.log[1]));
        rig.run.tick(devices, false);
        QCOMPARE(rig.log.size(), 2); // the same trouble is logged once
    }

    void withTheFileKeptEveryRawLineIsConvertedOnce() {
        ProgramFolderFixture home;
        const QList<Setup> devices = {logger(home, "A")};
        const LoggerPaths p = loggerPaths(devices[0]);
        storeGroups("A", 0, 1, 1);
        download(devices[0], kLine1);
        auto rig = std::make_unique<Rig>();
        rig->run.tick(devices, true);
        rig->run.tick(devices, true);
        QCOMPARE(readAll(p.result), "23-06-08,12:00:00,1.000\r\n");
        // This download stops in the middle of a line. Only the complete 13:00 line is converted,
        // and the rest waits for its newline.
        download(devices[0], kLine2 + "23-06-08,14:00");
        rig->run.tick(devices, true);
        QCOMPARE(readAll(p.result), "23-06-08,12:00:00,1.000\r\n23-06-08,13:00:00,2.000\r\n");
        download(devices[0], ":00,3\r\n");
        // A new AutoCalculation holds none of the old one's memory, yet each line still reaches
        // the result exactly once. The point reached in the kept raw file therefore survives the
        // restart.
        rig = std::make_unique<Rig>(); // the program restarted
        rig->run.tick(devices, true);
        rig->run.tick(devices, true);
        const QByteArray three = "23-06-08,12:00:00,1.000\r\n23-06-08,13:00:00,2.000\r\n"
                                 "23-06-08,14:00:00,3.000\r\n";
        QCOMPARE(readAll(p.result), three);
        QCOMPARE(readAll(p.resultBackup), three);
        // The raw file keeps every line, including the one joined from two downloads.
        QCOMPARE(readAll(p.raw), kLine1 + kLine2 + "23-06-08,14:00:00,3\r\n");
        // Unticking the box consumes the raw file without converting its lines again.
        download(devices[0], "23-06-08,15:00:00,4\r\n");
        // Only the 15:00 line is new, so only it is added. The raw file and its mark file are both
        // removed.
        rig->run.tick(devices, false);
        QCOMPARE(readAll(p.result), three + "23-06-08,15:00:00,4.000\r\n");
        QVERIFY(!QFileInfo::exists(p.raw));
        QVERIFY(!QFileInfo::exists(p.mark));
        QVERIFY(rig->log.isEmpty());
    }

    void aFailedRunLeavesTheClaimedFileAndNoHalfWrittenResults() {
        ProgramFolderFixture home;
        const QList<Setup> devices = {logger(home, "A"), logger(home, "B")};
        storeGroups("A", 0, 1, 1);
        storeGroups("B", 0, 1, 1);
        const LoggerPaths p = loggerPaths(devices[0]);
        download(devices[0], kLine1);
        download(devices[1], kLine1);
        // A folder sitting at the backup result's path makes opening that file fail.
        QVERIFY(QDir().mkpath(p.resultBackup)); // the backup result cannot be written
        Rig rig;
        rig.run.tick(devices, false);
        // The result is not appended to either, so the result and its backup cannot disagree. The
        // raw file has been moved to the claim file and stays there.
        QCOMPARE(readAll(p.result), QByteArray());
        QCOMPARE(readAll(p.claim), kLine1);
        QVERIFY(!QFileInfo::exists(p.raw));
        QCOMPARE(rig.log.size(), 1);
        QVERIFY2(rig.log[0].startsWith("KVX 계산 A: 쓰기 실패"), qPrintable(rig.log[0]));
        // B is still converted in the same tick, so one logger's failure does not stop the others.
        QCOMPARE(readAll(loggerPaths(devices[1]).result), "23-06-08,12:00:00,1.000\r\n");

        download(devices[0], kLine2); // the download goes on meanwhile
        rig.run.tick(devices, false);
        QCOMPARE(readAll(p.claim), kLine1);
        QCOMPARE(readAll(p.raw), kLine2);
        QCOMPARE(rig.log.size(), 1);

        QVERIFY(QDir(p.resultBackup).removeRecursively());
        rig.run.tick(devices, false);
        const QByteArray both = "23-06-08,12:00:00,1.000\r\n23-06-08,13:00:00,2.000\r\n";
        QCOMPARE(readAll(p.result), both);
        QCOMPARE(readAll(p.resultBackup), both);
        QVERIFY(!QFileInfo::exists(p.claim));
        QVERIFY(!QFileInfo::exists(p.raw));
    }

    void theResultMayNotBeWrittenIntoADataFile_data() {
        // The refused rows put the result, or its backup, onto a data file. The third row spells
        // the Data folder through KVX/.. with a trailing slash, so the check compares normalised
        // paths. An empty message column stands for kWrongResultLocation.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("the data file") << "Data"
                                       << "A" << kWrongResultLocation;
        QTest::newRow("the data backup file") << "Data"
                                              << "A_backup" << kWrongResultLocation;
        QTest::newRow("the data file spelt another way") << "KVX/../Data/"
                                                         << "A" << kWrongResultLocation;
        QTest::newRow("its backup is the data file") << "Data"
                                                     << "A_Back" << QString();
        QTest::newRow("empty folder") << ""
                                      << "A_KVX" << kEmptyResultLocation;
        QTest::newRow("empty name") << "KVX"
                                    << "" << kEmptyResultLocation;
    }
    void theResultMayNotBeWrittenIntoADataFile() {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, message);
        ProgramFolderFixture home;
        Setup s = logger(home, "A");
        // Renaming the data file to A_Back_BackUp makes a result named A_Back in Data collide
        // through its backup name rather than its own.
        if (name == "A_Back") s.SaveFileSet.FileName1 = "A_Back_BackUp";
        QDir().mkpath(home.path("KVX"));
        // An empty folder column sets KVXSavePath to an empty string rather than to the fixture's
        // root.
        s.SaveFileSet.KVXSavePath = folder.isEmpty() ? QString() : home.path(folder);
        s.SaveFileSet.KVXFileName = name;
        storeGroups("A", 0, 1, 1);
        download(s, kLine1);
        const QString expected = message.isEmpty() ? kWrongResultLocation : message;
        // resultLocationRefusal reports the message without running anything. The tick must then
        // leave the raw file in place and log that same message once.
        QCOMPARE(resultLocationRefusal(s).value_or(QString()), expected);
        Rig rig;
        // {&s, 1} passes a one-element view holding only s.
        rig.run.tick({&s, 1}, false);
        QCOMPARE(readAll(loggerPaths(s).raw), kLine1);
        QCOMPARE(rig.log.size(), 1);
        QVERIFY2(rig.log[0].contains(expected), qPrintable(rig.log[0]));
    }

    void aLongBacklogIsConvertedInSlicesToTheSameBytes_data() {
        QTest::addColumn<bool>("keep");
        QTest::newRow("consumed") << false;
        QTest::newRow("kept") << true;
    }
    void aLongBacklogIsConvertedInSlicesToTheSameBytes() {
        // runLogger converts one slice per call, with a limit of 60, and sets more while raw data
        // is left. At least 10 calls show that the backlog really was split, and the cap of 100
        // ends a loop that would never finish. When the raw file is consumed, the unterminated
        // 13:00 line is converted as well; when it is kept, that line waits and the raw file
        // stays.
        QFETCH(bool, keep);
        ProgramFolderFixture home;
        const Setup s = logger(home, "A");
        storeGroups("A", 0, 2, 3);
        QByteArray raw;
        for (int i = 0; i < 20; ++i)
            raw += QByteArray("23-06-08,12:%1:00,%2,1,2\r\n")
                       .replace("%1", QByteArray::number(10 + i))
                       .replace("%2", QByteArray::number(i + 1));
        download(s, raw + "23-06-08,13:00:00,5,5,5");
        auto groups = std::make_unique<KVXGroupList>();
        // The group file is loaded the same way the run loads it, to compute the expected bytes in
        // one conversion.
        QCOMPARE(SettingKVXOpen(groupFilePath("A"), *groups), GroupFileState::Loaded);
        int calls = 0;
        RunOutcome out;
        do {
            out = runLogger(s, *groups, keep, 60);
            QVERIFY2(out.ok, qPrintable(out.message));
            ++calls;
        } while (out.more && calls < 100);
        QVERIFY(calls >= 10);
        const QByteArray whole =
            Calculation3D(*groups).convert(keep ? raw : raw + "23-06-08,13:00:00,5,5,5").text;
        QCOMPARE(readAll(loggerPaths(s).result), whole);
        QCOMPARE(QFileInfo::exists(loggerPaths(s).claim), false);
        QCOMPARE(QFileInfo::exists(loggerPaths(s).raw), keep);
    }

    void noGroupInUseLeavesTheRawFile() {
        // A group file in which no group is in use is not treated as a failure: the raw file
        // stays, no result is written and nothing is logged.
        ProgramFolderFixture home;
        const Setup s = logger(home, "A");
        QVERIFY(SettingKVXSave(groupFilePath("A"), KVXGroupList{}));
        download(s, kLine1);
        Rig rig;
        rig.run.tick({&s, 1}, false);
        QCOMPARE(readAll(loggerPaths(s).raw), kLine1);
        QVERIFY(!QFileInfo::exists(loggerPaths(s).result));
        QVERIFY(rig.log.isEmpty());
    }

    void aTickWithNothingNewReadsNoGroupFile() {
        // None of the 254 loggers has downloaded anything, so neither tick may open a group file.
        ProgramFolderFixture home;
        QList<Setup> devices;
        for (int i = 0; i < 254; ++i) {
            devices << logger(home, QStringLiteral("L%1").arg(i));
            storeGroups(devices.last().DeviceSet.DeviceName, 0, 1, 1);
        }
        Rig rig;
        rig.run.tick(devices, false);
        rig.run.tick(devices, true);
        QCOMPARE(rig.run.groupFileReads(), 0);
        download(devices[7], kLine1);
        // Only the logger with new data reads its group file, and the second tick finds nothing
        // new to read.
        rig.run.tick(devices, true);
        rig.run.tick(devices, true);
        QCOMPARE(rig.run.groupFileReads(), 1);
        download(devices[7], kLine2);
        rig.run.tick(devices, true);
        QCOMPARE(rig.run.groupFileReads(), 1); // unchanged group file: the run's own copy
        QCOMPARE(readAll(loggerPaths(devices[7]).result).count('\n'), 2);
        QVERIFY(rig.log.isEmpty());
    }

    void reprocessingGivesTheSameBytesAsTheAutomaticRun() {
        ProgramFolderFixture home;
        // The device table is saved so that the lgx710-kvx tool can find the logger by its name,
        // which here is a Korean name containing a blank. Slots 1 and 4 use end correction, with L
        // 500 and an offset on the first sensor.
        auto table = std::make_unique<lgx::config::DeviceTable>();
        (*table)[0] = logger(home, "현장 A");
        (*table)[1] = logger(home, "B");
        QVERIFY(lgx::config::SettingSave(*table));
        auto groups = std::make_unique<KVXGroupList>();
        for (int g : {1, 4}) {
            KVXGroupInfo& info = (*groups)[size_t(g)];
            info.Use_flg = true;
            info.ResultUnit = g == 1 ? 2 : 3;
            info.Mode = 2;
            info.SensorQtn = 2;
            info.SensorLength = 500;
            info.XStartCh = g == 1 ? 1 : 2;
            info.SensorInfo[0].P_Offset = 0.125f;
        }
        QVERIFY(SettingKVXSave(groupFilePath("현장 A"), *groups));
        const Setup& s = (*table)[0];
        // Of the four lines, one carries a single reading and has too few fields, so 3 lines are
        // converted and 1 is skipped.
        download(s, kLine1 + "23-06-08,12:30:00,1\r\n" + kLine2 + kLine3);
        Rig rig;
        rig.run.tick({&s, 1}, false);
        const QByteArray automatic = readAll(loggerPaths(s).result);
        QCOMPARE(automatic.count('\n'), 3);
        QCOMPARE(rig.log.size(), 1); // skipped lines are counted in the log
        QVERIFY2(rig.log[0].contains("3줄 변환, 1줄 건너뜀 (필드가 모자란 줄 1)"),
                 qPrintable(rig.log[0]));

        // The tool is expected one folder above the test binary. If it has not been built, the
        // test fails rather than skips.
        const QString tool = QCoreApplication::applicationDirPath() + "/../lgx710-kvx";
        QVERIFY2(QFileInfo::exists(tool), "build the lgx710-kvx target");
        auto runTool = [&](const QStringList& extra, QByteArray* out = nullptr) {
            QProcess p;
            p.start(tool, QStringList{"--home", home.dir.path(), "--device", "현장 A"} + extra);
            p.waitForFinished(20000);
            if (out) *out = p.readAllStandardOutput() + p.readAllStandardError();
            return p.exitCode();
        };
        QByteArray said;
        // Without --from the tool must reproduce the automatic result byte for byte and print its
        // counts.
        QCOMPARE(runTool({"--out", home.path("again.TXT")}, &said), 0);
        QCOMPARE(readAll(home.path("again.TXT")), automatic);
        QVERIFY2(said.contains("converted 3\n"), said.constData());
        QVERIFY2(said.contains("skipped 1 (필드가 모자란 줄 1)\n"), said.constData());
        QVERIFY2(said.contains("written 3 lines to"), said.constData());
        // Reading the data backup through --from gives the same bytes and leaves the logger's own
        // result unchanged.
        QCOMPARE(runTool({"--out", home.path("from.TXT"), "--from", loggerPaths(s).rawBackup}), 0);
        QCOMPARE(readAll(home.path("from.TXT")), automatic);
        QCOMPARE(readAll(loggerPaths(s).result), automatic);

        // Each case must exit nonzero with exactly one line of output naming its reason: an
        // existing --out file, the logger's own result file, an unreadable --from file, or --out
        // given no value.
        const QList<QPair<QStringList, QByteArray>> refusals = {
            {{"--out", home.path("again.TXT")}, "already exists"},
            {{"--out", loggerPaths(s).result}, "one of the logger's own files"},
            {{"--out", home.path("x.TXT"), "--from", home.path("none.TXT")}, "cannot read"},
            {{"--out"}, "usage:"},
        };
        for (const auto& [args, why] : refusals) {
            QCOMPARE(runTool(args, &said) != 0, true);
            QVERIFY2(said.contains(why) && said.count('\n') == 1, said.constData());
        }
        // Logger B has no group file, so the tool fails before creating the output file.
        QProcess p;
        p.start(tool, {"--home", home.dir.path(), "--device", "B", "--out", home.path("b.TXT")});
        p.waitForFinished(20000);
        QVERIFY(p.exitCode() != 0);
        QVERIFY(p.readAllStandardError().contains("no group file"));
        QVERIFY(!QFileInfo::exists(home.path("b.TXT")));
    }
};

QTEST_GUILESS_MAIN(tst_KvxAutoRun)
#include "tst_kvxautorun.moc"
