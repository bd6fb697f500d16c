/*
 * Owns the nodes in nested unique_ptr lists and maps absolute indices to nodes through a
 * depth-first list that is rebuilt lazily. Every structural change goes through insert, remove or
 * clear, each emitting its aboutTo signal, changing the lists, then calling changed() to
 * invalidate the order and emit structureChanged. The free functions copy between the tree and the
 * slot table: rebuildSlot writes slot k from the node at index k, and buildTreeFromTable rebuilds
 * the tree from the slots, mending bad levels, with signals blocked until one final
 * structureChanged.
 */
#include "config/DeviceTree.h"

#include <QSignalBlocker>
#include <algorithm>

namespace lgx::config {

DeviceTree::DeviceTree(QObject* parent) : QObject(parent) {}
DeviceTree::~DeviceTree() = default;

const std::vector<DeviceNode*>& DeviceTree::order() const {
    if (!m_orderValid) {
        m_order.clear();
        // Iterative depth-first walk: a node, then its children in order, then its next sibling.
        std::vector<const DeviceNode::List*> lists{&m_roots};
        // positions holds the next index to visit in each list on the stack. For roots A (with
        // child A1) and B, the order is A, A1, B, i.e. indices 0, 1, 2.
        std::vector<size_t> positions{0};
        while (!lists.empty()) {
            const DeviceNode::List& list = *lists.back();
            size_t& pos = positions.back();
            if (pos >= list.size()) {
                lists.pop_back();
                positions.pop_back();
                continue;
            }
            // pos is incremented before push_back, because growing positions can reallocate it and
            // invalidate the reference.
            DeviceNode* node = list[pos++].get();
            m_order.push_back(node);
            lists.push_back(&node->children);
            positions.push_back(0);
        }
        m_orderValid = true;
    }
    return m_order;
}

void DeviceTree::changed() {
    m_orderValid = false;
    emit structureChanged();
}

int DeviceTree::count() const {
    return int(order().size());
}

DeviceNode* DeviceTree::nodeAt(int absIndex) const {
    const auto& nodes = order();
    return absIndex >= 0 && absIndex < int(nodes.size()) ? nodes[size_t(absIndex)] : nullptr;
}

int DeviceTree::indexOf(const DeviceNode* node) const {
    const auto& nodes = order();
    const auto it = std::find(nodes.begin(), nodes.end(), node);
    return node && it != nodes.end() ? int(it - nodes.begin()) : -1;
}

DeviceNode* DeviceTree::insert(DeviceNode::List& list, DeviceNode* parent, const QString& text,
                               const Setup& data) {
    // A full tree refuses every insert, whichever list it targets.
    if (count() >= kNodeCount) return nullptr;
    auto node = std::make_unique<DeviceNode>();
    node->text = text;
    node->data = data;
    node->parent = parent;
    // siblings points at the holding vector, not into it, so it stays valid while other nodes are
    // added or removed.
    node->siblings = &list;
    DeviceNode* raw = node.get();
    // The row is the list size before the push, i.e. the index the new node will take.
    emit aboutToInsert(parent, int(list.size()));
    list.push_back(std::move(node));
    changed();
    // A parent becomes a site picture once it has a child; the new node keeps the default picture
    // 1.
    if (parent) setPicture(parent, 3);
    return raw;
}

DeviceNode* DeviceTree::appendSibling(DeviceNode* selected, const QString& text,
                                      const Setup& data) {
    if (!selected) return insert(m_roots, nullptr, text, data);
    if (indexOf(selected) < 0) return nullptr;
    DeviceNode* parent = selected->parent;
    return insert(parent ? parent->children : m_roots, parent, text, data);
}

DeviceNode* DeviceTree::appendChild(DeviceNode* parent, const QString& text, const Setup& data) {
    // A parent at depth 3 would put the child at level 4, so the request is refused.
    if (!parent || indexOf(parent) < 0 || parent->depth() >= kMaxLevel) return nullptr;
    return insert(parent->children, parent, text, data);
}

void DeviceTree::remove(DeviceNode* node) {
    if (indexOf(node) < 0) return;
    emit aboutToRemove(node);
    DeviceNode::List& list = node->parent ? node->parent->children : m_roots;
    const auto it = std::find_if(list.begin(), list.end(),
                                 [node](const auto& owned) { return owned.get() == node; });
    // Erasing the unique_ptr destroys the node and its whole subtree, so node must not be used
    // afterwards.
    list.erase(it);
    changed();
}

void DeviceTree::clear() {
    emit aboutToClear();
    m_roots.clear();
    changed();
}

void DeviceTree::rename(DeviceNode* node, const QString& text) {
    if (indexOf(node) < 0) return;
    node->text = text;
    // Only the text changes, so the order is not invalidated and no structure signal is sent.
    emit nodeRenamed(node);
}

void DeviceTree::setPicture(DeviceNode* node, int picture) {
    if (!node || node->picture == picture) return;
    node->picture = picture;
    emit pictureChanged(node);
}

void DeviceTree::setStale(DeviceNode* node, bool stale, const QString& note) {
    // A note is kept only while stale; clearing the mark also clears the note, and an unchanged
    // state sends no signal.
    const QString text = stale ? note : QString();
    if (!node || (node->stale == stale && node->staleNote == text)) return;
    node->stale = stale;
    node->staleNote = text;
    emit pictureChanged(node);
}

// ---- the node table and the file

void rebuildSlot(const DeviceTree& tree, DeviceTable& table, int k) {
    if (k < 0 || k >= kNodeCount) return;
    Setup& slot = table[size_t(k)];
    const DeviceNode* node = tree.nodeAt(k);
    if (!node) {
        // With no node at k, the slot is rebuilt as an unused record from its old contents.
        slot = unusedRecord(slot);
        return;
    }
    Setup record = fitToRecord(node->data);
    record.DeviceSet.TreeLevel = node->depth();
    record.DeviceSet.TreeIndex = node->siblingIndex();
    // For example, the second child of the second top-level node gets TreeLevel 1, TreeIndex 1 and
    // TreeParentsIndex 1.
    record.DeviceSet.TreeParentsIndex = node->parent ? node->parent->siblingIndex() : -1;
    // The KVX result fields belong to the slot, never to the node.
    record.SaveFileSet.KVXSavePath = slot.SaveFileSet.KVXSavePath;
    record.SaveFileSet.KVXFileName = slot.SaveFileSet.KVXFileName;
    slot = record;
}

bool AllSettingSave(const DeviceTree& tree, DeviceTable& table) {
    for (int k = 0; k < kNodeCount; ++k)
        rebuildSlot(tree, table, k);
    return SettingSave(table);
}

bool NodeSettingSave(const DeviceTree& tree, DeviceTable& table, int k) {
    if (k < 0 || k >= kNodeCount) return false;
    rebuildSlot(tree, table, k);
    return SettingSave(table);
}

namespace {

int lastNamedSlot(const DeviceTable& table) {
    // Trailing unused slots are ignored, while unused slots before the last used one are loaded as
    // NoName nodes.
    for (int k = kNodeCount - 1; k >= 0; --k)
        if (table[size_t(k)].used()) return k;
    return -1;
}

// The level the record at `slot` is loaded at, given the level of the node loaded before it
// (-1 for the first node).
int loadLevel(int slot, int stored, int previous, QStringList* problems) {
    const int inRange = std::clamp(stored, 0, DeviceTree::kMaxLevel);
    // For example, stored 3 after a level-0 node loads at 1; stored 5 clamps to 3; a first node
    // stored at 2 loads at 0.
    const int level = std::min(inRange, previous + 1);
    if (problems && level != stored) {
        const QString why = inRange != stored ? QStringLiteral("0~3 범위 밖")
                            : previous < 0    ? QStringLiteral("첫 노드는 최상위")
                                           : QStringLiteral("앞 노드 레벨 %1").arg(previous);
        *problems << QStringLiteral("슬롯 %1: 레벨 %2을(를) %3(으)로 읽었습니다 (%4).")
                         .arg(slot)
                         .arg(stored)
                         .arg(level)
                         .arg(why);
    }
    return level;
}

} // namespace

void buildTreeFromTable(DeviceTree& tree, const DeviceTable& table, QStringList* problems) {
    {
        // Blocking signals spares views a per-node aboutToInsert while the tree is rebuilt; the
        // one structureChanged is emitted after the blocker ends.
        const QSignalBlocker quiet(&tree);
        tree.clear();
        // lastAt[l]: the node made last at level l; lastAt[0..level of the previous node] is the
        // previous node's line of ancestors, so a node on level l > 0 always finds its parent.
        std::array<DeviceNode*, DeviceTree::kMaxLevel + 1> lastAt{};
        int previous = -1;
        const int last = lastNamedSlot(table);
        for (int k = 0; k <= last; ++k) {
            Setup record = table[size_t(k)];
            if (!record.used()) {
                record.DeviceSet.DeviceName = QStringLiteral("NoName%1").arg(k);
                if (problems)
                    *problems << QStringLiteral(
                                     "슬롯 %1: 이름이 빈 노드를 \"%2\"(으)로 불러왔습니다.")
                                     .arg(k)
                                     .arg(record.DeviceSet.DeviceName);
            }
            const int level = loadLevel(k, record.DeviceSet.TreeLevel, previous, problems);
            const QString& name = record.DeviceSet.DeviceName;
            DeviceNode* node = level == 0
                                   ? tree.appendSibling(nullptr, name, record)
                                   : tree.appendChild(lastAt[size_t(level - 1)], name, record);
            // Entries deeper than level keep older nodes, but a level never exceeds the previous
            // one plus 1, so those entries are overwritten before they are read.
            lastAt[size_t(level)] = node;
            previous = level;
        }
    }
    emit tree.structureChanged();
}

void buildTreeFromTable(DeviceTree& tree, const DeviceTable& table) {
    buildTreeFromTable(tree, table, nullptr);
}

LoadReport SettingInsertTreeView(DeviceTree& tree, DeviceTable& table) {
    // This clear runs unblocked, so views see aboutToClear before the file is read.
    tree.clear();
    LoadReport report = SettingOpen(table);
    buildTreeFromTable(tree, table, &report.problems);
    return report;
}

} // namespace lgx::config
