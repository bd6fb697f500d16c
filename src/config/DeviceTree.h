#pragma once
#include "config/DeviceNode.h"
#include "config/SettingsFile.h"

#include <QObject>
#include <QStringList>

namespace lgx::config {

// The device tree as a model: at most 255 nodes, levels 0..3. The absolute index of a node
// (depth-first from the first top-level node) is its slot in the node table. Every change of the
// structure is announced before it is made (aboutTo...) and reported after (structureChanged), so
// DeviceTreeModel can show the tree without a copy.
class DeviceTree : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxLevel = 3;

    explicit DeviceTree(QObject* parent = nullptr);
    ~DeviceTree() override;

    int count() const;
    DeviceNode* nodeAt(int absIndex) const;    // nullptr outside 0..count()-1
    int indexOf(const DeviceNode* node) const; // -1 when the node is not in this tree
    const DeviceNode::List& roots() const { return m_roots; }

    // Adds a node as the last sibling of `selected` (the last top-level node when it is null).
    // Refused (nullptr) when the tree holds 255 nodes or `selected` is not in this tree.
    DeviceNode* appendSibling(DeviceNode* selected, const QString& text, const Setup& data);
    // Adds a node as the last child of `parent`. Refused (nullptr) when `parent` is null or not in
    // this tree, when the tree holds 255 nodes, or when the child would be deeper than level 3.
    DeviceNode* appendChild(DeviceNode* parent, const QString& text, const Setup& data);
    void remove(DeviceNode* node); // with its subtree
    void clear();
    void rename(DeviceNode* node, const QString& text);
    // The node's tree picture (1 logger not connected, 2 connected, 3 site); a node gets 1 when
    // it is added, its parent 3.
    void setPicture(DeviceNode* node, int picture);
    // The stale mark of a logger and its note (the caption stays as it is).
    void setStale(DeviceNode* node, bool stale, const QString& note = {});

    // Calls f(DeviceNode*) for every node in depth-first order; f must not change the structure.
    template <class F> void forEach(F&& f) const {
        for (DeviceNode* node : order())
            f(node);
    }

signals:
    void aboutToInsert(lgx::config::DeviceNode* parent, int row); // parent null: top level
    void aboutToRemove(lgx::config::DeviceNode* node);
    void aboutToClear();
    void structureChanged();
    void pictureChanged(lgx::config::DeviceNode* node);
    void nodeRenamed(lgx::config::DeviceNode* node);

private:
    DeviceNode* insert(DeviceNode::List& list, DeviceNode* parent, const QString& text,
                       const Setup& data);
    const std::vector<DeviceNode*>& order() const;
    void changed();

    DeviceNode::List m_roots;
    mutable std::vector<DeviceNode*> m_order; // depth-first, rebuilt lazily after a change
    mutable bool m_orderValid = true;
};

// Slot k := the record of the node at absolute index k, texts cut to their capacities, tree
// fields from its place in the tree, the slot's own KVX result fields kept. A slot beyond the
// node count becomes unused. k outside 0..254 changes nothing.
void rebuildSlot(const DeviceTree& tree, DeviceTable& table, int k);
// Rebuilds all 255 slots from the tree, then saves the file.
bool AllSettingSave(const DeviceTree& tree, DeviceTable& table);
// Rebuilds slot k, then saves the whole file; false without saving when k is outside 0..254.
bool NodeSettingSave(const DeviceTree& tree, DeviceTable& table, int k);

// Empties the tree and makes one node per used record, the structure following from the order and
// the levels. Damage is mended (each case appended to `problems` when given):
// - the first node is top level whatever its level; a level outside 0..3 is read as the nearest
//   of 0 and 3; a level more than one above the node before it is read as one above it, so every
//   node has a parent on the level above;
// - a record with an empty name that stands before a named record was a node renamed to an empty
//   text: it is loaded as a node named "NoName" + slot, keeping its children under it.
void buildTreeFromTable(DeviceTree& tree, const DeviceTable& table, QStringList* problems);
void buildTreeFromTable(DeviceTree& tree, const DeviceTable& table);
// Clears the tree, loads "Setting.dat" into the table (SettingOpen), builds the tree; the report
// lists the file's problems and the mended levels and names.
LoadReport SettingInsertTreeView(DeviceTree& tree, DeviceTable& table);

} // namespace lgx::config
