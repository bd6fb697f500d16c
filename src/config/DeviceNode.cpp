/*
 * Computes a node's position: depth counts parent links up to the top, and siblingIndex searches
 * the holding list by pointer, in linear time for both.
 */
#include "config/DeviceNode.h"

namespace lgx::config {

int DeviceNode::depth() const {
    int d = 0;
    for (const DeviceNode* p = parent; p; p = p->parent)
        ++d;
    return d;
}

int DeviceNode::siblingIndex() const {
    if (!siblings) return -1;
    for (size_t i = 0; i < siblings->size(); ++i)
        if ((*siblings)[i].get() == this) return int(i);
    return -1;
}

} // namespace lgx::config
