/*
 * Picks the tree picture each node shows while the server is running, and collects the port texts
 * of the loggers in tree order. Both read only from RunState, and the second also walks the
 * DeviceTree.
 */
#include "link/ConnectionDisplay.h"

#include "app/RunState.h"
#include "config/DeviceTree.h"

namespace lgx::link {

std::optional<int> monitoredPicture(const app::RunState& state, int nodeIndex, bool hasChildren) {
    if (hasChildren) return kGroup;
    const int slot = state.clientSlot(nodeIndex);
    if (slot <= 0) return std::nullopt;
    return state.slotConnected(slot) ? kConnected : kNotConnected;
}

QStringList loggerPortTexts(const config::DeviceTree& tree, const app::RunState& state) {
    QStringList ports;
    int i = 0;
    // The counter i advances for every node, groups included, so a logger's DeviceInfo index is
    // its position in the whole tree. Loggers at or beyond kNodeCount are left out of the list.
    tree.forEach([&](const config::DeviceNode* node) {
        if (!node->hasChildren() && i < config::kNodeCount)
            ports << state.nodes.DeviceInfo[size_t(i)].ModemSet.CallCMD;
        ++i;
    });
    return ports;
}

} // namespace lgx::link
