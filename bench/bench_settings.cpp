// Load and save of a full settings file (255 nodes), against a bare read and write of the same
// number of bytes measured in the same run.
#include "BenchTiming.h"
#include "config/ConfigTrees.h"
#include "config/DeviceTree.h"
#include "support/ProgramFolderFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace lgx::config;

namespace {

// Each figure is the median of this many timed repetitions of its work.
constexpr int kRuns = 30;

double medianMs(const std::function<void()>& work) {
    return lgx::bench::medianMs(kRuns, work);
}

void report(const char* what, double ms, const char* baseline, double baseMs) {
    std::printf("%-36s %8.3f ms   %-24s %8.3f ms   ratio %6.1f\n", what, ms, baseline, baseMs,
                ms / baseMs);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    lgx::test::ProgramFolderFixture folder;
    DeviceTree tree;
    lgx::test::fillFullTree(tree);
    DeviceTable table;
    // This first save writes the settings file that the bare read baseline reads. A failed save
    // ends the program with exit code 1.
    if (!AllSettingSave(tree, table)) return 1;
    const QString path = settingsPath();
    const QString barePath = folder.path(QStringLiteral("bare.dat"));
    // The bare write uses kSettingsFileSize bytes, so the baseline moves as many bytes as the
    // settings file.
    const QByteArray image(kSettingsFileSize, 'x');

    const double bareWrite = medianMs([&] {
        QFile f(barePath);
        if (f.open(QIODevice::WriteOnly)) f.write(image);
    });
    const double bareRead = medianMs([&] {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) f.readAll();
    });
    const auto measure = [&](const char* label) {
        // Saving again before measuring makes the file on disk match the tree's current names, so
        // the second call loads the Hangul version.
        if (!AllSettingSave(tree, table)) return;
        int nodes = 0;
        const double load = medianMs([&] {
            DeviceTree loaded;
            DeviceTable loadedTable;
            SettingInsertTreeView(loaded, loadedTable);
            // nodes keeps the count from the last load and is printed as a check that the load
            // built the whole tree.
            nodes = loaded.count();
        });
        int round = 0;
        const double save = medianMs([&] {
            // A running number in node 100's ModemNo makes every repetition store different
            // content before the whole file is saved.
            tree.nodeAt(100)->data.ModemSet.ModemNo = QString::number(++round);
            NodeSettingSave(tree, table, 100);
        });
        std::printf("%s: Setting.dat %d bytes, %d nodes, median of %d runs\n", label,
                    kSettingsFileSize, nodes, kRuns);
        report("SettingInsertTreeView (load+build)", load, "bare QFile read", bareRead);
        report("NodeSettingSave (whole file)", save, "bare QFile write", bareWrite);
    };
    // The same measurement runs twice: first with the tree as filled, then after the renaming
    // below.
    measure("ASCII names");
    // Hangul names and paths go through the code page converter field by field.
    tree.forEach([](DeviceNode* node) {
        const QString name = QStringLiteral("현장 ") + node->text;
        node->data.DeviceSet.DeviceName = name;
        node->data.SaveFileSet.SavePath = QStringLiteral("D:\\계측 데이터\\") + name;
        node->data.KVXSetPath = QStringLiteral("C:\\LGX710\\sKVX_") + name + QStringLiteral(".dat");
    });
    measure("Hangul names and paths");
    return 0;
}
