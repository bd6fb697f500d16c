// Start-up of the main window with a full "Setting.dat" (255 nodes): from creating the run state,
// the window and the wiring until the window is shown and its start-up display (tree load and the
// apply pass over every node) is done; then one Apply on that tree, which stores the whole file.
// Baselines measured in the same run: the same start-up without "Setting.dat", and a bare atomic
// write of as many bytes as the file holds.
#include "app/RunState.h"
#include "app/ui/MainWindow.h"
#include "app/ui/Wiring.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "config/ConfigTrees.h"
#include "config/SettingsFile.h"
#include "config/ui/SetupPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace lgx;

namespace {

constexpr int kStartRuns = 7;
constexpr int kApplyRuns = 30;
constexpr double kStartTargetMs = 1000;
constexpr double kApplyTargetMs = 20;

double median(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

double elapsedMs(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

int treeItems(const QAbstractItemModel* model, const QModelIndex& parent = {}) {
    int n = 0;
    for (int r = 0; model && r < model->rowCount(parent); ++r)
        n += 1 + treeItems(model, model->index(r, 0, parent));
    return n;
}

// One start-up in `folder`; the window is torn down after the clock stopped.
double startUpMs(const QString& folder, int* nodes) {
    common::ProgramFolder::setOverride(folder);
    QElapsedTimer t;
    t.start();
    app::RunState state;
    app::ui::TfLGX710_Main window(state);
    app::ui::Wiring wiring(window, state);
    window.show();
    QCoreApplication::processEvents();
    const double ms = elapsedMs(t);
    *nodes = treeItems(window.ProjectView->model());
    return ms;
}

// Median time of one Apply click on a logger deep in the full tree.
double applyMs(const QString& folder, QString* stored) {
    common::ProgramFolder::setOverride(folder);
    app::RunState state;
    app::ui::TfLGX710_Main window(state);
    app::ui::Wiring wiring(window, state);
    window.show();
    QTreeView* view = window.ProjectView;
    const auto found =
        view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("L12_5"),
                             1, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty()) return -1;
    for (QModelIndex p = found.constFirst().parent(); p.isValid(); p = p.parent())
        view->expand(p);
    view->scrollTo(found.constFirst());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(found.constFirst()).center());
    std::vector<double> ms;
    for (int i = 0; i < kApplyRuns; ++i) {
        window.tabSetup->edtModemNo->setText(
            QStringLiteral("010-0000-%1").arg(i, 4, 10, QLatin1Char('0')));
        QElapsedTimer t;
        t.start();
        window.tabSetup->btnApply->click();
        ms.push_back(elapsedMs(t));
    }
    config::DeviceTable table{};
    config::SettingOpen(table);
    *stored = table[size_t(state.nodes.Selected_index)].ModemSet.ModemNo;
    return median(ms);
}

double bareWriteMs(const QString& path) {
    const QByteArray image(config::kSettingsFileSize, 'x');
    std::vector<double> ms;
    for (int i = 0; i < kApplyRuns; ++i) {
        QElapsedTimer t;
        t.start();
        common::writeFileAtomically(path, image);
        ms.push_back(elapsedMs(t));
    }
    return median(ms);
}

void report(const char* what, double ms, const char* baseline, double baseMs, double target) {
    std::printf("%-40s %9.2f ms   %-34s %9.2f ms   ratio %5.2f   target < %.0f ms: %s\n", what, ms,
                baseline, baseMs, ms / baseMs, target, ms < target ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir full;
    QTemporaryDir empty;
    common::ProgramFolder::setOverride(full.path());
    {
        config::DeviceTree tree;
        test::fillFullTree(tree);
        config::DeviceTable table{};
        if (!config::AllSettingSave(tree, table)) return 1;
    }

    int nodes = 0;
    startUpMs(empty.path(), &nodes); // first window: fonts, style and plugins load once
    std::vector<double> withFile;
    std::vector<double> withoutFile;
    int fullNodes = 0;
    int emptyNodes = 0;
    for (int i = 0; i < kStartRuns; ++i) {
        withFile.push_back(startUpMs(full.path(), &fullNodes));
        withoutFile.push_back(startUpMs(empty.path(), &emptyNodes));
    }
    QString stored;
    const double apply = applyMs(full.path(), &stored);
    const double bare = bareWriteMs(empty.path() + QStringLiteral("/bare.dat"));
    common::ProgramFolder::setOverride({});

    std::printf("Platform %s; start-up median of %d runs, Apply median of %d clicks\n",
                qPrintable(QGuiApplication::platformName()), kStartRuns, kApplyRuns);
    std::printf("Tree nodes shown: %d with Setting.dat, %d without; last Apply stored ModemNo "
                "\"%s\"\n",
                fullNodes, emptyNodes, qPrintable(stored));
    report("start-up, 255-node Setting.dat", median(withFile), "start-up without Setting.dat",
           median(withoutFile), kStartTargetMs);
    report("Apply on a logger (whole-file save)", apply, "bare atomic write, 498780 bytes", bare,
           kApplyTargetMs);
    return fullNodes == config::kNodeCount && emptyNodes == 0 ? 0 : 1;
}
