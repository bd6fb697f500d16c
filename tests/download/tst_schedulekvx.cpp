// A KVX logger end to end: the schedule (clock injected) visits a simulated logger over loopback,
// saves its recent data lines with inclination readings into the PC data file, and the automatic
// calculation the schedule switches on (tmrKVXCal) turns them into the result files with the
// logger's own group file. Waits scaled x0.05.
#include "common/TimeSource.h"
#include "download/LinkLoggerFiles.h"
#include "download/LoggerFileNames.h"
#include "download/Schedule.h"
#include "download/ServerScheduleHost.h"
#include "kvx/KVXGroups.h"
#include "kvx/KvxCalTimer.h"
#include "logger/FileCommands.h"
#include "support/ServerRig.h"
#include "support/SimulatedLogger.h"

#include <QFile>
#include <QtTest>
#include <memory>

using namespace lgx;
using download::LoggerFileNames;

namespace {

constexpr int kSlot = 3;
const QString kDevice = QStringLiteral("KVX-01");

// The logger's readings: three sensors of a chain, in degrees, as the logger writes them.
const QString kRaw1 = QStringLiteral("23-06-08,14:29:00,+0001.000,+0002.000,+0003.000");
const QString kRaw2 = QStringLiteral("23-06-08,14:30:00,+0003.000,+0002.000,+0001.000");
// Three groups over the same sensors (Q 3, L 1000 mm, references 0): mm along the chain with end
// correction, mm per sensor, degrees with end correction. Worked by hand: d(k) = 1000·sin(v(k)),
// c = (D(2) - 0) / 3 = 34.89595 mm, in degrees arcsin(c / 1000) = 1.99980.
const QByteArray kResult1 =
    "23-06-08,14:29:00,-17.4435,-17.440,0.000,17.4524,34.8995,52.336,-0.9998,0.0002,1.0002\r\n";
const QByteArray kResult2 =
    "23-06-08,14:30:00,17.440,17.4435,0.000,52.336,34.8995,17.4524,1.0002,0.0002,-0.9998\r\n";

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool storeGroups() {
    auto groups = std::make_unique<kvx::KVXGroupList>();
    const struct { int index, unit, mode; } plan[] = {{0, 2, 2}, {2, 3, 1}, {4, 1, 2}};
    for (const auto& p : plan) {
        kvx::KVXGroupInfo& g = (*groups)[size_t(p.index)];
        g.Use_flg = true;
        g.SensorType = 0; // "KVX-H"
        g.ResultUnit = p.unit;
        g.Mode = p.mode;
        g.SensorQtn = 3;
        g.SensorLength = 1000;
        g.XStartCh = 1;
    }
    return kvx::SettingKVXSave(kvx::groupFilePath(kDevice), *groups);
}

struct Scene {
    Scene() : rig(8, 0.05) {
        common::TimeSource::setClock([this] { return now; });
        rig.addLogger(1, kSlot, QStringLiteral("01"));
        config::Setup& s = rig.state.nodes.DeviceInfo[1];
        s.DeviceSet.DeviceName = kDevice;
        s.ScheduleSet.SchDown = true;
        s.ScheduleSet.intervalMin = 1;
        s.ScheduleSet.KVXCal = true; // "KVX 자동계산"
        s.SaveFileSet.SavePath = rig.home.path(QStringLiteral("Data"));
        s.SaveFileSet.FileName1 = QStringLiteral("KVX01");
        s.SaveFileSet.FileName2 = QStringLiteral("KVX01_B");
        s.SaveFileSet.KVXSavePath = rig.home.path(QStringLiteral("KVX"));
        s.SaveFileSet.KVXFileName = QStringLiteral("KVX01_R");
        QObject::connect(&schedule, &download::Schedule::kvxTimerChanged, &kvxTimer,
                         [this](bool on) { on ? kvxTimer.start() : kvxTimer.stop(); });
    }
    // The logger measured: `line` is in its recent-data file.
    void measured(const QString& line) {
        const QString f = LoggerFileNames::recentFile(QStringLiteral("01"), 0);
        QStringList lines = card().read(f).value_or(QStringList{});
        card().writeFile(f, lines << line);
    }
    // The schedule's tick just after second 00 of `minute` (14:mm).
    void tickAt(int minute) {
        now = QDateTime(QDate(2023, 6, 8), QTime(14, minute, 0, 300));
        schedule.tmrScheduleMasterTimer();
    }
    sim::LoggerFileSystem& card() { return logger.session.device().files(); }
    QString path(const QString& name) const { return rig.home.path(name); }

    QDateTime now{QDate(2023, 6, 8), QTime(14, 30, 30)};
    test::ServerRig rig;
    test::SimulatedLogger logger{QStringLiteral("01")};
    logger::FileCommands commands{rig.state};
    download::LinkLoggerFiles files{rig.state, commands};
    download::ServerScheduleHost host{rig.state, rig.server,
                                      [] { return QStringLiteral("127.0.0.1"); },
                                      [this] { return rig.loggerPorts(); }};
    download::Schedule schedule{host, files};
    bool keep = false; // "변환 후 파일 남겨두기"
    QStringList log;
    kvx::KvxCalTimer kvxTimer{
        [this] { return std::span<const config::Setup>(rig.state.nodes.DeviceInfo); },
        [this] { return keep; }, [this](const QString& e) { log << e; }};
};

} // namespace

class tst_ScheduleKvx : public QObject {
    Q_OBJECT
private slots:
    void aScheduledKvxLoggerIsSavedAndComputedIntoTheResultFiles_data() {
        QTest::addColumn<bool>("keep");
        QTest::newRow("raw file consumed") << false;
        QTest::newRow("raw file kept") << true;
    }
    void aScheduledKvxLoggerIsSavedAndComputedIntoTheResultFiles() {
        QFETCH(bool, keep);
        Scene s;
        s.keep = keep;
        QVERIFY(storeGroups());
        s.card().makeFolder(QStringLiteral("\\SL01"));
        s.measured(kRaw1);
        QVERIFY(s.rig.start());
        QVERIFY(s.logger.dial(s.rig.port(kSlot)));
        QVERIFY(QTest::qWaitFor([&] { return s.rig.state.clients.Client_Connect_flg[kSlot]; }));
        s.schedule.btnScheduleStartClick();
        QVERIFY(s.schedule.isOn());
        QVERIFY(s.kvxTimer.isOn());

        const QString raw = s.path(QStringLiteral("Data/KVX01.TXT"));
        const QString result = s.path(QStringLiteral("KVX/KVX01_R.TXT"));
        const QString resultBackup = s.path(QStringLiteral("KVX/KVX01_R_BackUp.TXT"));
        s.tickAt(31);
        QVERIFY(!s.card().isFile(LoggerFileNames::recentFile(QStringLiteral("01"), 0)));
        QCOMPARE(readAll(s.path(QStringLiteral("Data/KVX01_B.TXT"))), (kRaw1 + "\r\n").toLatin1());
        QVERIFY(QTest::qWaitFor([&] { return readAll(result) == kResult1; }, 3000));
        QCOMPARE(readAll(resultBackup), kResult1);
        QCOMPARE(QFileInfo::exists(raw), keep);

        // The logger measured again: the next visit brings the new line, the timer converts only
        // it.
        s.measured(kRaw2);
        s.tickAt(32);
        QCOMPARE(readAll(s.path(QStringLiteral("Data/KVX01_B.TXT"))),
                 (kRaw1 + "\r\n" + kRaw2 + "\r\n").toLatin1());
        QVERIFY(QTest::qWaitFor([&] { return readAll(result) == kResult1 + kResult2; }, 3000));
        QCOMPARE(readAll(resultBackup), kResult1 + kResult2);
        if (keep)
            QCOMPARE(readAll(raw), (kRaw1 + "\r\n" + kRaw2 + "\r\n").toLatin1());
        else
            QVERIFY(!QFileInfo::exists(raw));
        QVERIFY2(s.log.isEmpty(), qPrintable(s.log.join('\n')));

        s.schedule.btnScheduleStartClick(); // the schedule stops, and the calculation with it
        QVERIFY(!s.kvxTimer.isOn());
    }
};

QTEST_GUILESS_MAIN(tst_ScheduleKvx)
#include "tst_schedulekvx.moc"
