/*
 * Draws all pictures at run time with QPainter. Plug pictures show the connection state, and small
 * box-and-light icons mark tree rows. The stale variant of a tree icon paints an orange badge over
 * the base icon. The delegate reads each row's picture and stale flag from the model roles and
 * swaps in the matching icon. `Lamp` is a fixed-size widget that paints a circle in its current
 * color.
 */
#include "app/ui/Pictures.h"
#include "config/DeviceTreeModel.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <array>

namespace lgx::app::ui {
namespace {

QPixmap plug(int size, const QColor& body, bool joined) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The drawing uses a 40-unit grid scaled by `s`; for example, size 20 gives s = 0.5, so each
    // half is at most 7 px wide.
    const double s = size / 40.0;
    p.setPen(QPen(Qt::black, 1.5 * s));
    p.setBrush(body);
    // When apart, each half loses gap/2 of width on its inner side. At size 40 the left half spans
    // x 4 to 15 and the right half 25 to 36. When joined they span 4 to 18 and 22 to 36, with a
    // wire between them.
    const double gap = joined ? 0 : 6 * s;
    p.drawRoundedRect(QRectF(4 * s, 13 * s, 14 * s - gap / 2, 14 * s), 3 * s, 3 * s);
    p.drawRoundedRect(QRectF(22 * s + gap / 2, 13 * s, 14 * s - gap / 2, 14 * s), 3 * s, 3 * s);
    p.drawLine(QPointF(0, 20 * s), QPointF(4 * s, 20 * s));
    p.drawLine(QPointF(36 * s, 20 * s), QPointF(40 * s, 20 * s));
    if (joined) p.drawLine(QPointF(18 * s, 20 * s), QPointF(22 * s, 20 * s));
    return pm;
}

// A logger: a small box with a status light that is green when its modem is connected.
QIcon dot(const QColor& fill) {
    // On a 16 x 16 canvas, the box fills rows 2.5 to 13.5 and the light sits in its right half, at
    // x 7 to 14.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(QColor(0xe8, 0xe8, 0xe8));
    p.drawRoundedRect(QRectF(0.5, 2.5, 15, 11), 2, 2);
    p.setPen(QPen(Qt::black, 0.8));
    p.setBrush(fill);
    p.drawEllipse(QRectF(7, 4, 7, 7));
    return QIcon(pm);
}

} // namespace

QPixmap Pictures::connected(int size) {
    return plug(size, QColor(0x00, 0xc0, 0x00), true);
}

QPixmap Pictures::disconnected(int size) {
    return plug(size, QColor(0xc0, 0xc0, 0xc0), false);
}

void TreePictureDelegate::initStyleOption(QStyleOptionViewItem* option,
                                          const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const int picture = index.data(config::DeviceTreeModel::PictureRole).toInt();
    // A role value of 0 or below keeps the default styling, with no icon.
    if (picture <= 0) return;
    // Painting asks for every row at every repaint: the three pictures are drawn once.
    static const std::array<QIcon, 3> icons{Pictures::treeIcon(1), Pictures::treeIcon(2),
                                            Pictures::treeIcon(3)};
    static const std::array<QIcon, 3> staleIcons{
        Pictures::staleTreeIcon(1), Pictures::staleTreeIcon(2), Pictures::staleTreeIcon(3)};
    const bool stale = index.data(config::DeviceTreeModel::StaleRole).toBool();
    // Out-of-range values are clamped first: picture 7 uses index 2 (the folder), and picture 2
    // with the stale flag uses staleIcons[1].
    option->icon = (stale ? staleIcons : icons)[size_t(std::clamp(picture, 1, 3) - 1)];
    option->features |= QStyleOptionViewItem::HasDecoration;
    // Narrows the decoration to the icon's real size, within the size the style asked for.
    option->decorationSize = option->icon.actualSize(option->decorationSize);
}

// Only 2 and 3 have their own pictures; 1 and any other value get the gray light.
QIcon Pictures::treeIcon(int picture) {
    switch (picture) {
    case 2:
        return dot(QColor(0x00, 0xff, 0x00));
    case 3:
        return folder();
    default:
        return dot(QColor(0x80, 0x80, 0x80));
    }
}

QIcon Pictures::staleTreeIcon(int picture) {
    // Paints over a 16 x 16 copy of the base icon. The badge is a white-rimmed circle spanning x
    // 8.5 to 15.5 in the top-right corner.
    QPixmap pm = treeIcon(picture).pixmap(16, 16);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(QColor(0xff, 0x8c, 0x00));
    p.drawEllipse(QRectF(8.5, 0.5, 7, 7));
    p.setPen(QPen(Qt::white, 1.4));
    p.drawLine(QPointF(12, 2), QPointF(12, 4.6)); // an exclamation mark
    p.drawPoint(QPointF(12, 6));
    return QIcon(pm);
}

// These icons come from the current application style, so a QApplication must exist when they are
// called.
QIcon Pictures::stop() {
    return qApp->style()->standardIcon(QStyle::SP_BrowserStop);
}

QIcon Pictures::refresh() {
    return qApp->style()->standardIcon(QStyle::SP_BrowserReload);
}

QIcon Pictures::folder() {
    return qApp->style()->standardIcon(QStyle::SP_DirIcon);
}

Lamp::Lamp(QWidget* parent) : QWidget(parent) {
    setFixedSize(18, 18);
}

void Lamp::setColor(const QColor& color) {
    // Setting the same color skips the repaint.
    if (m_color == color) return;
    m_color = color;
    update();
}

void Lamp::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(m_color);
    // The circle is inset by 1 px so the 1 px outline is not clipped; on the fixed 18 x 18 widget
    // it is 16 x 16.
    p.drawEllipse(QRectF(1, 1, width() - 2, height() - 2));
}

} // namespace lgx::app::ui
