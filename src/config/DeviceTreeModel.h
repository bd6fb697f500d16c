#pragma once
#include "config/DeviceTree.h"

#include <QAbstractItemModel>

namespace lgx::config {

// The device tree as the window's tree view shows it: one column, the node's text, its tree
// picture in PictureRole (1 logger not connected, 2 connected, 3 site), its stale mark in
// StaleRole with the reason as tooltip. The tree is the only source of truth: an index addresses a
// node of the tree, and the model follows every change the tree reports, so no view item can
// outlive its node. An edit in place does not change the text:
// it asks for a rename (renameRequested), which the setup controller takes or refuses.
class DeviceTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr int PictureRole = Qt::UserRole + 1;
    static constexpr int StaleRole = Qt::UserRole + 2;

    explicit DeviceTreeModel(DeviceTree& tree, QObject* parent = nullptr);

    DeviceTree& tree() const { return m_tree; }
    DeviceNode* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(const DeviceNode* node) const;
    QModelIndex indexAt(int absIndex) const { return indexOf(m_tree.nodeAt(absIndex)); }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void renameRequested(lgx::config::DeviceNode* node, const QString& text);

private:
    void aboutToInsert(DeviceNode* parent, int row);
    void aboutToRemove(DeviceNode* node);
    void aboutToClear();
    void structureChanged();
    void nodeChanged(DeviceNode* node);

    enum class Pending { None, Insert, Remove, Reset };
    DeviceTree& m_tree;
    Pending m_pending = Pending::None;
};

} // namespace lgx::config
