#pragma once
#include "config/SettingsBackup.h"
#include "config/SetupRules.h"

namespace lgx::config {

// What the setup page shows for `node`: a logger shows its own record; a site or group clears
// every field but the logger ID, which keeps what the page showed before (`shownLogId`).
SetupPanel panelShownFor(const DeviceNode& node, const QString& shownLogId);

// The start-up apply pass: every node, in tree order, takes the record Apply stores for it from
// the panel that shows it (panelShownFor, the logger ID carried from node to node, starting with
// `shownLogId`). Returns the logger ID the page shows after the pass.
QString startupApplyPass(DeviceTree& tree, const QString& shownLogId);

// A rename in place is taken only for the node the page shows (`shownIndex`, its absolute index):
// the edit may end after the current node already moved on, before that node is shown. An empty
// name would mark the record as unused and the node would vanish at the next start.
bool renameTaken(const DeviceTree& tree, const DeviceNode* node, int shownIndex,
                 const QString& text);
// Renames the node and applies the shown panel with the data files renamed too (panelForRename);
// returns that panel, which the page then shows.
SetupPanel renameNode(DeviceTree& tree, DeviceNode& node, const SetupPanel& shown,
                      const QString& text);

// The restore as the setup page runs it: when the tree was rebuilt (also when "Setting.dat" could
// not be stored afterwards) no node is shown any more, so `shownIndex` becomes -1.
RestoreResult SettingRestore(const QString& path, DeviceTree& tree, DeviceTable& table,
                             int& shownIndex);

} // namespace lgx::config
