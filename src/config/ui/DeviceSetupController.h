#pragma once
#include "config/DeviceTree.h"
#include "config/DeviceTreeModel.h"
#include "config/SettingsFile.h"
#include "config/SetupRules.h"

#include <QObject>
#include <functional>

class QModelIndex;

namespace lgx::app {
class RunState;
}
namespace lgx::app::ui {
class TfLGX710_Main;
}

namespace lgx::config::ui {

class SerialBox;
class SetupPage;

// Wires the window's device tree and device bar and the setup page (node settings with the TCP
// port choices, save-folder picker, settings backup) to the device model and the settings file.
// The serial port and speed of a record are shown by another page, reached through `SerialBox`.
class DeviceSetupController : public QObject {
    Q_OBJECT
public:
    DeviceSetupController(app::ui::TfLGX710_Main& window, SetupPage& page, SerialBox& serial,
                          app::RunState& state, DeviceTree& tree);

    // Called after Apply stored a logger whose port is above the base port.
    std::function<void(int port)> portApplied;
    // Sets the server start/stop buttons from the server state.
    std::function<void()> showServerState;
    // After a click on the tree showed a node (the KVX group panel follows the selection).
    std::function<void()> nodeClicked;

    // Start-up: the tree from "Setting.dat", then every node shown and applied once.
    void loadDeviceTree();

    void PVClick();
    void ProjectViewClick();
    void SetupEnable(bool enable);
    // False when the port box's port was refused (nothing stored).
    bool btnApplyClick();
    // The TCP port box lists the loggers' ports and "New"; picking "New" adds the next free one.
    void SpeedButton1Click();
    void cbbTCPPortNoChange(const QString& text);
    void btnDeviceAddClick();
    void btnDeviceSubAddClick();
    void btnDeviceDelClick();
    void ProjectViewEdited(DeviceNode* node, const QString& text);
    void ProjectViewDblClick();
    void SelectDir();
    void SettingBackUpClick();
    void SettingRestoreClick();

    DeviceNode* selectedNode() const;

signals:
    // The node the page shows now (its absolute index, -1 for none): other pages follow the
    // selection through this signal.
    void nodeShown(int nodeIndex);
    // The operator ticked or cleared "KVX 자동계산" (the KVX group panel follows).
    void kvxCalClicked(bool checked);

public:
    DeviceTreeModel& model() { return m_model; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showNothingSelected();
    SetupPanel readPanel() const;
    void writePanel(const SetupPanel& panel);
    Setup SetUpApply(const QString& name, const DeviceNode& node) const;
    void select(const QModelIndex& index); // current without showing, as an arrow key does
    void showSetupTab();

    app::ui::TfLGX710_Main& w; // its tree, device bar and caption
    SetupPage& m_page;
    SerialBox& m_serial;
    app::RunState& m_state;
    DeviceTree& m_tree;
    DeviceTreeModel m_model;
    // The port box as writePanel left it, and the record's port it stands for.
    QString m_shownPort;
    QString m_storedPort;
    QStringList m_listedPorts;    // serial ports as last listed
    bool m_justRefreshed = false; // the TCP port box was just refilled
};

} // namespace lgx::config::ui
