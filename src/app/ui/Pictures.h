#pragma once
#include <QIcon>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QWidget>

namespace lgx::app::ui {

// The program's pictures, drawn at run time (no image files to ship).
class Pictures {
public:
    static QPixmap connected(int size = 40);    // the logger's modem is connected
    static QPixmap disconnected(int size = 40); // not connected
    static QIcon treeIcon(int picture);         // 1 logger not connected, 2 connected, 3 site
    // The same picture with the stale mark: an orange badge in its corner.
    static QIcon staleTreeIcon(int picture);
    static QIcon stop();
    static QIcon refresh();
    static QIcon folder();
};

// Draws a tree row with the picture its model gives in DeviceTreeModel::PictureRole.
class TreePictureDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// The round connection lamp of the tool bar: lime when connected, gray otherwise.
class Lamp : public QWidget {
    Q_OBJECT
public:
    explicit Lamp(QWidget* parent = nullptr);
    void setColor(const QColor& color);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_color{0x80, 0x80, 0x80};
};

} // namespace lgx::app::ui
