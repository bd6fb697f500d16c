#pragma once
#include <QStringList>
#include <optional>

namespace lgx::app {
class RunState;
}
namespace lgx::config {
class DeviceTree;
}

namespace lgx::link {

// Tree pictures: 1 a logger not connected, 2 a logger connected, 3 a site or group.
enum TreePicture { kNotConnected = 1, kConnected = 2, kGroup = 3 };

// The picture node `nodeIndex` shows while the server runs: 3 for a node with children, 2 or 1 for
// a logger on a slot above 0 as its slot is connected or not; none (the picture stays as it is)
// for a logger whose port gives no such slot.
std::optional<int> monitoredPicture(const app::RunState& state, int nodeIndex, bool hasChildren);

// The port texts of the loggers (nodes without children), in tree order: node i uses DeviceInfo[i].
QStringList loggerPortTexts(const config::DeviceTree& tree, const app::RunState& state);

} // namespace lgx::link
