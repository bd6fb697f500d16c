// Writes a demo program folder: a small tree of sites and loggers in "Setting.dat", so a newcomer
// can start the program against simulated loggers without any equipment.
// Usage: lgx-demo-home <folder> [base-port]
#include "common/ProgramFolder.h"
#include "config/DeviceTree.h"
#include "config/SettingsFile.h"
#include "config/SetupRules.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <memory>

using namespace lgx;

namespace {
// Builds one logger's Setup from a panel: a TCP modem on the given port, scheduled download with
// interval 60 and delay 5, and two save files named after the logger, the second ending in
// "_backup". An empty DeviceNode is passed as SetUpApply's node argument.
config::Setup logger(const QString& name, const QString& id, int port, const QString& home) {
    config::SetupPanel panel;
    panel.LogID = id;
    panel.ModemType = QStringLiteral("MTX-415-TCP");
    panel.TCPPortNo = QString::number(port);
    panel.PortNo = QStringLiteral("COM1");
    panel.Baudrate = QStringLiteral("115200");
    panel.SchDown = true;
    panel.Interval = QStringLiteral("60");
    panel.Delay = QStringLiteral("5");
    panel.SaveFolder = home + QStringLiteral("Data");
    panel.SaveFile1 = name;
    panel.SaveFile2 = name + QStringLiteral("_backup");
    config::DeviceNode placeholder;
    return config::SetUpApply(panel, name, placeholder);
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc < 2) {
        out << "usage: lgx-demo-home <folder> [base-port]\n";
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    // The base port defaults to 20000; a non-numeric second argument becomes 0 through toInt.
    const int base = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 20000;
    // Creates the folder together with its Data subfolder before the override is set.
    QDir().mkpath(folder + QStringLiteral("/Data"));
    common::ProgramFolder::setOverride(folder);
    // home is read back from ProgramFolder after the override and used as the prefix of each
    // logger's save folder.
    const QString home = common::ProgramFolder::path();

    config::DeviceTree tree;
    config::Setup site;
    // Both sites share this schedule, because the same Setup is reused with only its name changed.
    site.ScheduleSet.intervalMin = 60;
    site.ScheduleSet.DelayMin = 5;
    site.DeviceSet.DeviceName = QStringLiteral("터널 현장");
    auto* tunnel = tree.appendSibling(nullptr, site.DeviceSet.DeviceName, site);
    // The loggers get IDs 00, 01 and 02 and ports base+1 to base+3, which is 20001 to 20003 by
    // default.
    tree.appendChild(tunnel, QStringLiteral("LGX-01"),
                     logger(QStringLiteral("LGX-01"), QStringLiteral("00"), base + 1, home));
    tree.appendChild(tunnel, QStringLiteral("LGX-02"),
                     logger(QStringLiteral("LGX-02"), QStringLiteral("01"), base + 2, home));
    site.DeviceSet.DeviceName = QStringLiteral("사면 현장");
    // appendSibling after tunnel makes a second top-level site; the first call, with nullptr,
    // starts the tree.
    auto* slope = tree.appendSibling(tunnel, site.DeviceSet.DeviceName, site);
    tree.appendChild(slope, QStringLiteral("LGX-03"),
                     logger(QStringLiteral("LGX-03"), QStringLiteral("02"), base + 3, home));

    auto table = std::make_unique<config::DeviceTable>();
    // Writes the whole tree to the settings file; on failure it prints the path and exits 1.
    if (!config::AllSettingSave(tree, *table)) {
        out << "cannot write " << config::settingsPath() << "\n";
        return 1;
    }
    out << "demo program folder: " << folder << " (loggers on ports " << base + 1 << ".."
        << base + 3 << ")\n";
    return 0;
}
