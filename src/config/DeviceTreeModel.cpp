/*
 * Presents the DeviceTree to Qt views as a one-column tree whose indexes carry the DeviceNode as
 * their internal pointer. Structural changes take two steps: aboutToInsert, aboutToRemove or
 * aboutToClear opens the matching begin call and records it in m_pending, and the next
 * structureChanged closes it. Renames and picture changes only emit dataChanged. Edits never touch
 * the tree: setData turns them into renameRequested.
 */
#include "config/DeviceTreeModel.h"

namespace lgx::config {

DeviceTreeModel::DeviceTreeModel(DeviceTree& tree, QObject* parent)
    : QAbstractItemModel(parent), m_tree(tree) {
    // The about-to signals must come before the tree changes, while indexOf and siblingIndex still
    // see the old rows; structureChanged must follow the change.
    connect(&tree, &DeviceTree::aboutToInsert, this, &DeviceTreeModel::aboutToInsert);
    connect(&tree, &DeviceTree::aboutToRemove, this, &DeviceTreeModel::aboutToRemove);
    connect(&tree, &DeviceTree::aboutToClear, this, &DeviceTreeModel::aboutToClear);
    connect(&tree, &DeviceTree::structureChanged, this, &DeviceTreeModel::structureChanged);
    connect(&tree, &DeviceTree::nodeRenamed, this, &DeviceTreeModel::nodeChanged);
    connect(&tree, &DeviceTree::pictureChanged, this, &DeviceTreeModel::nodeChanged);
}

DeviceNode* DeviceTreeModel::nodeOf(const QModelIndex& index) const {
    // Only indexes of this model are cast; an index from another model gives null.
    return index.isValid() && index.model() == this
               ? static_cast<DeviceNode*>(index.internalPointer())
               : nullptr;
}

QModelIndex DeviceTreeModel::indexOf(const DeviceNode* node) const {
    // A node the tree does not report (m_tree.indexOf below 0) gets no index, so none is made for
    // a node outside the tree.
    if (!node || m_tree.indexOf(node) < 0) return {};
    return createIndex(node->siblingIndex(), 0, const_cast<DeviceNode*>(node));
}

QModelIndex DeviceTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) return {};
    const DeviceNode* up = nodeOf(parent);
    // A valid parent index from another model has no children here, instead of being read as the
    // top level.
    if (parent.isValid() && !up) return {};
    const DeviceNode::List& list = up ? up->children : m_tree.roots();
    if (row >= int(list.size())) return {};
    return createIndex(row, 0, list[size_t(row)].get());
}

QModelIndex DeviceTreeModel::parent(const QModelIndex& child) const {
    const DeviceNode* node = nodeOf(child);
    // The parent's row is its position among its own siblings; top-level nodes return the invalid
    // root index.
    return node && node->parent ? createIndex(node->parent->siblingIndex(), 0, node->parent)
                                : QModelIndex();
}

int DeviceTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return int(m_tree.roots().size());
    const DeviceNode* node = nodeOf(parent);
    return node && parent.column() == 0 ? int(node->children.size()) : 0;
}

int DeviceTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant DeviceTreeModel::data(const QModelIndex& index, int role) const {
    const DeviceNode* node = nodeOf(index);
    if (!node) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return node->text;
    case PictureRole:
        return node->picture;
    case StaleRole:
        return node->stale;
    case Qt::ToolTipRole:
        return node->stale ? QVariant(node->staleNote) : QVariant();
    default:
        return {};
    }
}

bool DeviceTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    DeviceNode* node = nodeOf(index);
    if (!node || role != Qt::EditRole) return false;
    const QString text = value.toString();
    // An edit left without a change is no rename; a refused one leaves the node's text, which
    // is what the view shows.
    if (text != node->text) emit renameRequested(node, text);
    // Returns true even when no rename is asked, since the edit itself was taken.
    return true;
}

Qt::ItemFlags DeviceTreeModel::flags(const QModelIndex& index) const {
    if (!nodeOf(index)) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void DeviceTreeModel::aboutToInsert(DeviceNode* parent, int row) {
    beginInsertRows(indexOf(parent), row, row);
    m_pending = Pending::Insert;
}

void DeviceTreeModel::aboutToRemove(DeviceNode* node) {
    beginRemoveRows(indexOf(node->parent), node->siblingIndex(), node->siblingIndex());
    m_pending = Pending::Remove;
}

void DeviceTreeModel::aboutToClear() {
    beginResetModel();
    m_pending = Pending::Reset;
}

void DeviceTreeModel::structureChanged() {
    // m_pending is reset before the end call, so a later unannounced structureChanged lands in the
    // None case.
    const Pending pending = std::exchange(m_pending, Pending::None);
    switch (pending) {
    case Pending::Insert:
        endInsertRows();
        break;
    case Pending::Remove:
        endRemoveRows();
        break;
    case Pending::Reset:
        endResetModel();
        break;
    case Pending::None: // a change the tree did not announce: show the tree afresh
        beginResetModel();
        endResetModel();
        break;
    }
}

void DeviceTreeModel::nodeChanged(DeviceNode* node) {
    const QModelIndex index = indexOf(node);
    if (index.isValid()) emit dataChanged(index, index);
}

} // namespace lgx::config
