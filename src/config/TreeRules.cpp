/*
 * Holds the tree-level steps the setup page runs: which panel a node shows, the start-up apply
 * pass, rename in place and restore. Each works on the DeviceTree and its node records through the
 * SetupRules helpers, so the page controller supplies only the panel it shows and its selection
 * index.
 */
#include "config/TreeRules.h"

namespace lgx::config {

SetupPanel panelShownFor(const DeviceNode& node, const QString& shownLogId) {
    if (!node.hasChildren()) return panelFromSetup(node.data);
    SetupPanel cleared;
    cleared.LogID = shownLogId;
    return cleared;
}

QString startupApplyPass(DeviceTree& tree, const QString& shownLogId) {
    QString logId = shownLogId;
    tree.forEach([&logId](DeviceNode* node) {
        const SetupPanel panel = panelShownFor(*node, logId);
        // A site's cleared panel keeps whatever ID the node before it left, so a logger's ID
        // carries forward to the sites after it in tree order.
        logId = panel.LogID;
        node->data = SetUpApply(panel, node->text, *node);
    });
    return logId;
}

bool renameTaken(const DeviceTree& tree, const DeviceNode* node, int shownIndex,
                 const QString& text) {
    return node && shownIndex >= 0 && tree.indexOf(node) == shownIndex && !text.trimmed().isEmpty();
}

SetupPanel renameNode(DeviceTree& tree, DeviceNode& node, const SetupPanel& shown,
                      const QString& text) {
    const SetupPanel panel = panelForRename(shown, text);
    // The tree is renamed before Apply, and the panel passed to Apply already carries the data
    // file names derived from the new name.
    tree.rename(&node, text);
    node.data = SetUpApply(panel, text, node);
    return panel;
}

RestoreResult SettingRestore(const QString& path, DeviceTree& tree, DeviceTable& table,
                             int& shownIndex) {
    const RestoreResult result = SettingBackup_open(path, tree, table);
    if (result.treeRebuilt) shownIndex = -1;
    return result;
}

} // namespace lgx::config
