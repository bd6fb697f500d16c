// Simulated loggers that keep measuring: new lines in the data and recent-data files as their clock
// runs, a deleted recent-data file started again, and the fleet option that switches it on.
#include "sim/CardLayout.h"
#include "sim/DataLines.h"
#include "sim/FleetOptions.h"
#include "sim/LoggerSession.h"
#include "sim/Measurement.h"

#include <QtTest>

using namespace lgx::sim;

namespace {
// Every time in these tests falls on one fixed day, so stamps differ only by the hour, minute and
// second given.
QDateTime at(int h, int m, int s = 0) {
    return QDateTime(QDate(2023, 6, 8), QTime(h, m, s));
}
const QString kId = QStringLiteral("01");
} // namespace

class tst_SimMeasure : public QObject {
    Q_OBJECT

private slots:
    // A 60-second interval starting at 10:00 makes nothing by 10:00:59 and three measurements
    // (10:01, 10:02, 10:03) by 10:03:30. Each lands once in both parts' recent and data files, so
    // every file grows by exactly 3 lines over its installed count.
    void everyIntervalAddsOneLineToEachDataAndRecentFile() {
        LoggerFileSystem files;
        CardLayout card;
        card.dataLines = 4;
        card.recentLines = 2;
        card.channels = 3;
        card.intervalSeconds = 60;
        card.lastTime = at(10, 0);
        card.install(files, kId);
        Measurement m;
        m.start(60, card.lastTime, card.channels, card.dataLines);

        QCOMPARE(m.catchUp(files, kId, at(10, 0, 59)), 0);
        QCOMPARE(m.catchUp(files, kId, at(10, 3, 30)), 3);
        QCOMPARE(m.measured(), 3);
        for (int part = 0; part < 2; ++part) {
            const QStringList recent = *files.read(CardLayout::recentFile(kId, part));
            QCOMPARE(recent.size(), 2 + 3);
            // The newest line must equal what DataLines::line builds for the 10:03 stamp, the last
            // of the three, with these arguments.
            QCOMPARE(recent.last(), DataLines::line(at(10, 3), 3, 4 + 2, part));
            QCOMPARE(files.read(CardLayout::dataFile(kId, part))->size(), 4 + 3);
        }
        // Both parts of one measurement carry the same time stamp.
        QCOMPARE(files.read(CardLayout::recentFile(kId, 0))->last().left(17),
                 files.read(CardLayout::recentFile(kId, 1))->last().left(17));
    }

    // With a 600-second interval, catching up to 10:10 makes one measurement. The removed recent
    // file comes back holding only that line, while the data file simply gains it.
    void aDeletedRecentFileStartsAgainWithTheNextLine() {
        LoggerFileSystem files;
        CardLayout card;
        card.lastTime = at(10, 0);
        card.install(files, kId);
        Measurement m;
        m.start(600, card.lastTime, card.channels, 0);
        QVERIFY(files.remove(CardLayout::recentFile(kId, 0)));
        QCOMPARE(m.catchUp(files, kId, at(10, 10)), 1);
        QCOMPARE(files.read(CardLayout::recentFile(kId, 0))->size(), 1);
        QCOMPARE(files.read(CardLayout::dataFile(kId, 0))->size(), card.dataLines + 1);
    }

    // At one second per measurement, a host clock set back an hour makes nothing, and two seconds
    // past start make two lines. A thirty-day jump writes only kMaxCatchUp lines, yet last() still
    // moves to the jump time, so the skipped measurements are not made later.
    void aClockSetBackWaitsAndAFarJumpIsCapped() {
        LoggerFileSystem files;
        Measurement m;
        m.start(1, at(10, 0), 1, 0);
        QVERIFY(files.makeFolder(QStringLiteral("\\SL01")));
        QCOMPARE(m.catchUp(files, kId, at(9, 0)), 0);
        QCOMPARE(m.catchUp(files, kId, at(10, 0, 2)), 2);
        const int made = m.catchUp(files, kId, at(10, 0).addDays(30));
        QCOMPARE(made, Measurement::kMaxCatchUp);
        QCOMPARE(m.last(), at(10, 0).addDays(30));
    }

    // A Measurement that was never started is inactive, and catchUp on it returns 0 even with
    // hours to spare.
    void offByDefaultTheCardStaysAsItIs() {
        LoggerFileSystem files;
        Measurement m;
        QVERIFY(!m.active());
        QCOMPARE(m.catchUp(files, kId, at(12, 0)), 0);
    }

    // The host clock lambda reads `host` by reference, so reassigning it moves the logger's clock
    // between requests. At 10:04:30 the recent file holds its 2 history lines, and a read at 10:07
    // finds three more (10:05 to 10:07). After DEL, the 10:08 read finds one line, so the file
    // began again.
    void theFleetOptionMakesALoggerThatMeasuresWhileItIsAsked() {
        QString error;
        const auto o = FleetOptions::parse({"lgx710-sim", "--ports", "20001", "--ids", "01",
                                            "--measure-every", "60", "--recent-lines", "2"},
                                           &error);
        QVERIFY2(o, qPrintable(error));
        QCOMPARE(o->measureSeconds, 60);
        QDateTime host = at(10, 4, 30);
        LoggerSession session(kId);
        session.device().clock().setHostClock([&host] { return host; });
        o->apply(session);
        const QString name = CardLayout::recentFile(kId, 0);
        QCOMPARE(session.receive(QStringLiteral("fread ") + name).lines.size(), 2);
        host = at(10, 7, 0);
        const QStringList lines = session.receive(QStringLiteral("fread ") + name).lines;
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines.last().startsWith(QStringLiteral("23-06-08,10:07:00,")));
        // The card's history keeps the same rhythm as the new lines.
        QVERIFY(lines[1].startsWith(QStringLiteral("23-06-08,10:04:00,")));
        QVERIFY(session.receive(QStringLiteral("DEL ") + name).lines.isEmpty());
        host = at(10, 8, 0);
        QCOMPARE(session.receive(QStringLiteral("fread ") + name).lines.size(), 1);
    }

    // A negative interval is refused with an error that names the option, and leaving the option
    // out gives measureSeconds 0.
    void theOptionIsCheckedAndDefaultsToOff() {
        QString error;
        QVERIFY(
            !FleetOptions::parse({"lgx710-sim", "--ports", "1", "--measure-every", "-1"}, &error));
        QVERIFY(error.contains(QStringLiteral("--measure-every")));
        QCOMPARE(FleetOptions::parse({"lgx710-sim", "--ports", "1"}, &error)->measureSeconds, 0);
    }
};

QTEST_GUILESS_MAIN(tst_SimMeasure)
#include "tst_simmeasure.moc"
