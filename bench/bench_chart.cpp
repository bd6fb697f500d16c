// Chart window: loading a 100,000-line result file of 250 values and listing its dates, against a
// bare read-and-split of the same file in the same run (target: ratio >= 0.3); redrawing 20 checked
// times x 255 sensors in the window (target < 200 ms), against computing the same curves alone.
#include "BenchTiming.h"
#include "kvx/ChartCurves.h"
#include "kvx/ui/TfKVXChart.h"
#include "support/ProgramFolderFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace lgx::kvx;
using lgx::bench::medianMs;

namespace {

// Each line is a "yy-MM-dd,hh:mm:ss" stamp, then `values` comma-separated numbers with four
// decimals, then CR LF. The reserve estimates 18 bytes for stamp and line end plus 9 per value.
// For 100,000 lines of 250 values that is 100000 × (18 + 2250) = 226,800,000 bytes, so appending
// seldom reallocates.
QByteArray resultFile(int lines, int values) {
    QByteArray out;
    out.reserve(qsizetype(lines) * (18 + values * 9));
    const QDateTime start(QDate(2023, 1, 1), QTime(0, 0));
    // Lines are 600 s apart, so 100,000 lines span about 694 days from the first day of 2023 and
    // end before 2025. Every stamp therefore falls inside the 2023–2025 range listed below.
    for (int i = 0; i < lines; ++i) {
        out +=
            start.addSecs(qint64(i) * 600).toString(QStringLiteral("yy-MM-dd,hh:mm:ss")).toLatin1();
        for (int k = 0; k < values; ++k) {
            out += ',';
            // The value depends on both the line and the column, and it is deterministic, so every
            // run reads the same text. For example, i = 98 and k = 2 give 1 × 0.37 + 2.5, written
            // as "2.8700".
            out += QByteArray::number((i % 97) * 0.37 + k * 1.25, 'f', 4);
        }
        out += "\r\n";
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    lgx::test::ProgramFolderFixture folder;
    const QString path = folder.path(QStringLiteral("RESULT.TXT"));
    {
        QFile f(path);
        // If the file cannot be opened or written, the bench ends with exit code 1 before any
        // timing.
        if (!f.open(QIODevice::WriteOnly) || f.write(resultFile(100000, 250)) < 0) return 1;
    }
    std::printf("result file: %lld bytes, 100000 lines of 250 values\n",
                static_cast<long long>(QFile(path).size()));

    // Every timed lambda adds a count to `sink`, and it is printed at the end, so the work of each
    // run has an observable result.
    qsizetype sink = 0;
    // This is the weakest baseline: read the file and split it into lines only. Its ratio is
    // printed beside the main one.
    const double bareLines = medianMs(5, [&] {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) sink += f.readAll().split('\n').size();
    });
    // This is the baseline for the target ratio: the same read, with every line also split into
    // fields.
    const double bare = medianMs(5, [&] {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return;
        for (const QByteArray& line : f.readAll().split('\n'))
            sink += line.split(',').size();
    });
    // Each run builds a fresh ChartData, so every one of the five runs pays the full load.
    const double load = medianMs(5, [&] {
        ChartData data;
        data.load(path);
        sink += entriesBetween(data, QDate(2023, 1, 1), QDate(2025, 1, 1), 2026).entries.size();
    });
    std::printf("%-44s %9.1f ms\n", "bare read and split into lines", bareLines);
    std::printf("%-44s %9.1f ms\n", "bare read and split into lines and fields", bare);
    // A higher ratio is better. Reaching 0.3 means loading and listing takes at most about 3.3
    // times the bare split.
    std::printf("%-44s %9.1f ms   ratio bare/load %5.2f (lines only %5.2f; target >= 0.3)\n",
                "load and list the dates", load, bare / load, bareLines / load);

    // Redraw: 20 checked times x 255 sensors.
    const QString small = folder.path(QStringLiteral("SMALL.TXT"));
    {
        QFile f(small);
        if (!f.open(QIODevice::WriteOnly) || f.write(resultFile(200, 255)) < 0) return 1;
    }
    ChartSettingsFile settings;
    // The first group of the settings table points at the small file. Chart set 0 starts at value
    // 1 and takes 255 values, matching the 255 values written per line.
    GroupInfo& info = settings.table()[0];
    info.FilePath = small;
    info.SensorType = QStringLiteral("KVX-H");
    info.ChartSet[0].XStartNo = 1;
    info.ChartSet[0].Qtn = 255;
    info.ChartSet[0].ViewStartTime = toDayNumber(QDateTime(QDate(2023, 1, 1), QTime(0, 0)));
    info.ChartSet[0].ViewEndTime = toDayNumber(QDateTime(QDate(2023, 1, 2), QTime(0, 0)));
    // A failed save ends the bench with exit code 1 before the window is built.
    if (settings.KVXChartSettingSave() == ChartSettingsFile::SaveResult::Failed) return 1;
    // The window gets three callables: one returning 0, one returning false, and one that ignores
    // its string.
    ui::TfKVXChart chart({[] { return 0; }, [] { return false; }, [](const QString&) {}});
    chart.resize(1600, 1000);
    chart.showNormal();
    chart.pgcKVXChart->setCurrentWidget(chart.tabChartView);
    {
        // Blocking the list's signals means checking the 20 items does not fire a handler for each
        // one. The drawing cost is left to the timed Redraw calls. Items 0, 5, …, 95 are used, so
        // the list needs at least 96 entries.
        const QSignalBlocker block(chart.clbDateTimeList);
        for (int i = 0; i < 20; ++i)
            chart.clbDateTimeList->item(i * 5)->setCheckState(Qt::Checked);
    }
    // These are the texts of the same 20 checked entries, so the baseline computes curves for the
    // set the window shows.
    QStringList entries;
    for (int i = 0; i < 20; ++i)
        entries << chart.clbDateTimeList->item(i * 5)->text();
    const double compute = medianMs(9, [&] {
        sink += buildCurves(chart.data(), ChartKind::Profile, info.ChartSet[0], entries, true)
                    .curves.size();
    });
    const double redraw = medianMs(9, [&] {
        // Events are processed after each Redraw so that work it queues on the event loop is
        // counted inside the timing.
        chart.Redraw();
        QCoreApplication::processEvents();
    });
    std::printf("%-44s %9.1f ms\n", "curves alone (20 x 255)", compute);
    std::printf("%-44s %9.1f ms   ratio redraw/curves %5.1f (target < 200 ms)\n",
                "redraw in the window (20 x 255)", redraw, redraw / compute);
    std::printf("(%lld)\n", static_cast<long long>(sink % 7));
    return 0;
}
