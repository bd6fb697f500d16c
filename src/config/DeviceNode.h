#pragma once
#include "config/Setup.h"

#include <QString>
#include <memory>
#include <vector>

namespace lgx::config {

// One node of the device tree: a site or group when it has children, a logger when it has none.
// Nodes are made, moved and destroyed only by DeviceTree.
class DeviceNode {
public:
    using List = std::vector<std::unique_ptr<DeviceNode>>;

    QString text;       // shown in the tree
    Setup data;         // the node's own record; Apply replaces it
    int picture = 1;    // the tree picture: 1 logger not connected, 2 connected, 3 site
    bool stale = false; // a scheduled logger not heard for too long (its picture is marked)
    QString staleNote;  // why, for the tree's tooltip
    DeviceNode* parent = nullptr;
    List children;

    int depth() const;        // 0 for a top-level node
    int siblingIndex() const; // position among its siblings, from 0; -1 when not in a tree
    bool hasChildren() const { return !children.empty(); }

    // The list that holds this node (the parent's children or the tree's top level), set by the
    // tree so that top-level nodes also know their position.
    const List* siblings = nullptr;
};

} // namespace lgx::config
