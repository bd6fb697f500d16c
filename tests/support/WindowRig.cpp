/*
 * Builds the main window over a temporary program folder. The constructor first writes a settings
 * file holding a site and two loggers, then creates the window and the wiring, and puts the base
 * port into the server box. Tests find tree nodes in depth-first order, click them, press the
 * server button and read the decoded log file.
 */
#include "support/WindowRig.h"
#include "link/ui/ServerBox.h"

#include "app/ui/MainWindow.h"
#include "app/ui/Wiring.h"
#include "common/CodePage.h"
#include "config/DeviceTree.h"
#include "config/DeviceTreeModel.h"
#include "support/ServerRig.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <functional>

namespace lgx::test {

namespace {
// Both loggers get the same port, modem and schedule settings. Only the name, the id and the port
// differ; the call command holds the port number, and the two save files are named name and
// name_backup.
config::Setup loggerSetup(const QString& name, const QString& logId, int port) {
    config::Setup s;
    s.DeviceSet.DeviceName = name;
    s.DeviceSet.LogID = logId;
    s.DeviceSet.Communication = 3;
    s.PortSet.COMPORT = 1;
    s.PortSet.Baudrate = QStringLiteral("115200");
    s.PortSet.Parity = QStringLiteral("None");
    s.PortSet.StopBits = QStringLiteral("1");
    s.ModemSet.ModemType = QStringLiteral("MTX-415-TCP");
    s.ModemSet.CallCMD = QString::number(port);
    s.ScheduleSet.intervalMin = 30;
    s.ScheduleSet.DelayMin = 5;
    s.SaveFileSet.FileName1 = name;
    s.SaveFileSet.FileName2 = name + QStringLiteral("_backup");
    return s;
}
} // namespace

WindowRig::WindowRig(int portCount) : base(ServerRig::freeBasePort(portCount)) {
    // Written before the window exists, so anything that reads the folder later, such as the
    // start-up display, finds the two loggers.
    writeSettings();
    window = std::make_unique<app::ui::TfLGX710_Main>(state);
    wiring = std::make_unique<app::ui::Wiring>(*window, state);
    window->serverBox->cbbPortList->setEditText(QString::number(base));
}

// The controllers are children of the window but members of the wiring: the wiring goes first.
WindowRig::~WindowRig() {
    wiring.reset();
    window.reset();
}

void WindowRig::writeSettings() const {
    config::DeviceTree tree;
    config::Setup site;
    site.DeviceSet.DeviceName = QStringLiteral("Site");
    config::DeviceNode* top = tree.appendSibling(nullptr, QStringLiteral("Site"), site);
    tree.appendChild(top, QStringLiteral("LoggerA"),
                     loggerSetup(QStringLiteral("LoggerA"), QStringLiteral("00"), port(1)));
    tree.appendChild(top, QStringLiteral("LoggerB"),
                     loggerSetup(QStringLiteral("LoggerB"), QStringLiteral("01"), port(2)));
    config::DeviceTable table;
    // Every device-table slot is set to the unused record before the tree and the table are saved
    // together.
    for (config::Setup& slot : table)
        slot = config::unusedRecord();
    // A failed write stops the whole test run, since every later step would read a missing
    // settings file.
    if (!config::AllSettingSave(tree, table)) qFatal("cannot write Setting.dat");
}

void WindowRig::show() {
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) qWarning("the main window was not exposed");
}

QModelIndex WindowRig::item(int node) const {
    // Depth-first through the view's model: the tree order is the node order.
    const QAbstractItemModel* model = window->ProjectView->model();
    int i = 0;
    std::function<QModelIndex(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int r = 0; model && r < model->rowCount(parent); ++r) {
            const QModelIndex index = model->index(r, 0, parent);
            // i counts every visited row, parents before their children. With the site at the top,
            // node 0 is the site, node 1 is LoggerA and node 2 is LoggerB. A node past the end
            // yields an invalid index.
            if (i++ == node) return index;
            if (const QModelIndex found = walk(index); found.isValid()) return found;
        }
        return QModelIndex();
    };
    return walk({});
}

int WindowRig::picture(int node) const {
    const QModelIndex it = item(node);
    // -1 marks a node that is not in the tree.
    return it.isValid() ? it.data(config::DeviceTreeModel::PictureRole).toInt() : -1;
}

void WindowRig::select(int node) {
    const QModelIndex it = item(node);
    if (!it.isValid()) return;
    QTreeView* view = window->ProjectView;
    // Collapsed ancestors are expanded and the item is scrolled into view, so its visual rectangle
    // lies on screen for the click.
    for (QModelIndex p = it.parent(); p.isValid(); p = p.parent())
        view->expand(p);
    view->scrollTo(it);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(it).center());
}

bool WindowRig::startServer() {
    click(window->serverBox->btnServerClosed);
    // True only when the click leaves the opened-state button visible.
    return window->serverBox->btnServerOpened->isVisible();
}

QString WindowRig::logFile() const {
    return common::CodePage::decode(home.read(QStringLiteral("LogFile.Log")));
}

void WindowRig::click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace lgx::test
