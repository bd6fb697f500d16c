/*
 * Builds the floating group panel: a start and end sensor ID, four check-box/combo pairs, two
 * extra options, and Apply and Close buttons. request() reads every control into a
 * GroupApplyRequest. showCentred places the panel in the middle of its parent and brings it to the
 * front, and the two mouse handlers let it be dragged around. The panel is hidden when
 * construction ends, so showCentred is what makes it appear.
 */
#include "kvx/ui/KvxStepPanel.h"

#include "app/ui/FormBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <cmath>

namespace lgx::kvx::ui {

using app::ui::captionFor;
using app::ui::check;
using app::ui::comboWith;
using app::ui::named;

namespace {
// Every integer from from to to, both included, as text. numbers(1, 16) yields "1" through "16"
// (16 items), and a from greater than to yields an empty list.
QStringList numbers(int from, int to) {
    QStringList items;
    for (int i = from; i <= to; ++i)
        items << QString::number(i);
    return items;
}
} // namespace

KvxStepPanel::KvxStepPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("pnlKVXStep1"));
    setFrameShape(QFrame::Panel);
    // The window colour set below shows only because auto-fill paints the background from the
    // palette.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xc0, 0xdc, 0xc0)); // money green
    setPalette(p);

    const QString hexDec = QStringLiteral("Hex(Dec)");
    cbbKVXStartID = comboWith(QStringLiteral("cbbKVXStartID"), this, sensorIdItems(), hexDec);
    cbbKVXEndID = comboWith(QStringLiteral("cbbKVXEndID"), this, sensorIdItems(), hexDec);
    ckbKVXGroup = check(QStringLiteral("ckbKVXGroup"), QStringLiteral("그룹"), this);
    cbbGroupNo = comboWith(QStringLiteral("cbbGroupNo"), this, numbers(1, 16), QStringLiteral("1"));
    ckbKVXType = check(QStringLiteral("ckbKVXType"), QStringLiteral("타입"), this);
    cbbKVXType =
        comboWith(QStringLiteral("cbbKVXType"), this, kvxTypeItems(), QStringLiteral("KVX-H"));
    ckbKVXLength = check(QStringLiteral("ckbKVXLength"), QStringLiteral("관절길이"), this);
    cbbKVXLength =
        comboWith(QStringLiteral("cbbKVXLength"), this,
                  {QStringLiteral("500"), QStringLiteral("1000"), QStringLiteral("Other")},
                  QStringLiteral("1000"));
    ckbKVXOption = check(QStringLiteral("ckbKVXOption"), QStringLiteral("Option"), this);
    cbbKVXOption =
        comboWith(QStringLiteral("cbbKVXOption"), this,
                  {QStringLiteral("Normal"), QStringLiteral("End Fix")}, QStringLiteral("Normal"));
    ckbOffset = check(QStringLiteral("ckbOffset"), QStringLiteral("초기값적용"), this);
    ckbTunnelAutoH =
        check(QStringLiteral("ckbTunnelAutoH"), QStringLiteral("터널 수직/수평 자동설정"), this);
    btnKVXGroupApply =
        named<QPushButton>(QStringLiteral("btnKVXGroupApply"), this, QStringLiteral("적용"));
    btnKVXGroupClose =
        named<QPushButton>(QStringLiteral("btnKVXGroupClose"), this, QStringLiteral("닫기"));
    // The four check-box/combo pairs start ticked.
    for (QCheckBox* box : {ckbKVXGroup, ckbKVXType, ckbKVXLength, ckbKVXOption})
        box->setChecked(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(captionFor(cbbKVXStartID, QStringLiteral("시작 ID(Hex)"), this), 0, 0);
    grid->addWidget(cbbKVXStartID, 0, 1);
    grid->addWidget(captionFor(cbbKVXEndID, QStringLiteral("끝 ID(Hex)"), this), 1, 0);
    grid->addWidget(cbbKVXEndID, 1, 1);
    // The check boxes are the captions of their boxes.
    const std::array<std::pair<QCheckBox*, QComboBox*>, 4> pairs{{{ckbKVXGroup, cbbGroupNo},
                                                                  {ckbKVXType, cbbKVXType},
                                                                  {ckbKVXLength, cbbKVXLength},
                                                                  {ckbKVXOption, cbbKVXOption}}};
    // The pairs fill rows 2 to 5 in the order group, type, length, option, which leaves row at 6.
    int row = 2;
    for (const auto& [box, combo] : pairs) {
        // Each combo takes its check box's text as accessible name, because no separate label
        // names it.
        combo->setAccessibleName(box->text());
        grid->addWidget(box, row, 0);
        grid->addWidget(combo, row++, 1);
    }
    // Row 4 is the length pair, so this unit label sits to the right of the length combo.
    grid->addWidget(new QLabel(QStringLiteral("mm"), this), 4, 2);
    // The two options span all three columns on rows 6 and 7, and the two buttons share row 8.
    grid->addWidget(ckbOffset, row++, 0, 1, 3);
    grid->addWidget(ckbTunnelAutoH, row++, 0, 1, 3);
    grid->addWidget(btnKVXGroupApply, row, 0);
    grid->addWidget(btnKVXGroupClose, row, 1);
    // The size is fixed before hiding, so showCentred can centre using width() and height() even
    // before the panel has ever been shown.
    adjustSize();
    hide();
}

// Copies every control as it stands, including combo texts whose check box is off, so the receiver
// decides what an unticked field means.
GroupApplyRequest KvxStepPanel::request() const {
    GroupApplyRequest r;
    r.startText = cbbKVXStartID->currentText();
    r.endText = cbbKVXEndID->currentText();
    r.group = ckbKVXGroup->isChecked();
    r.groupText = cbbGroupNo->currentText();
    r.type = ckbKVXType->isChecked();
    r.typeText = cbbKVXType->currentText();
    r.length = ckbKVXLength->isChecked();
    r.lengthText = cbbKVXLength->currentText();
    r.option = ckbKVXOption->isChecked();
    r.optionText = cbbKVXOption->currentText();
    r.offset = ckbOffset->isChecked();
    r.tunnel = ckbTunnelAutoH->isChecked();
    return r;
}

// Needs a parent. For a 1000 × 600 parent and a 300 × 200 panel the top-left is (350, 200), while
// a panel larger than its parent gets negative coordinates. raise puts it above its siblings.
void KvxStepPanel::showCentred() {
    const QWidget* tab = parentWidget();
    move(int(std::lround(tab->width() / 2.0 - width() / 2.0)),
         int(std::lround(tab->height() / 2.0 - height() / 2.0)));
    show();
    raise();
}

// Stores where the press landed, in the panel's own coordinates, whichever button was pressed.
void KvxStepPanel::mousePressEvent(QMouseEvent* event) {
    m_grab = event->position().toPoint();
    QFrame::mousePressEvent(event);
}

void KvxStepPanel::mouseMoveEvent(QMouseEvent* event) {
    // While the left button is held, the cursor position minus the grab point gives the new
    // top-left in panel coordinates. mapToParent turns that into parent coordinates, so the
    // grabbed point stays under the cursor. For example, grabbed at (10, 5) and now at (30, 5),
    // the panel moves 20 pixels right.
    if (event->buttons() & Qt::LeftButton) move(mapToParent(event->position().toPoint() - m_grab));
    QFrame::mouseMoveEvent(event);
}

} // namespace lgx::kvx::ui
