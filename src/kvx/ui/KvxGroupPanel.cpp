/*
 * Builds the widgets of the KVX group settings box: the group list in column 0 and three stacked
 * sections beside it for the group fields, the reference grids, and the result location with its
 * buttons. Each widget is created with an object name and kept in a public pointer member, which
 * the group controller connects to its handlers. The box starts hidden. The grid column titles are
 * left to writeOffsetHeaders rather than written here.
 */
#include "kvx/ui/KvxGroupPanel.h"

#include "app/ui/FormBuilder.h"
#include "app/ui/Pictures.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace lgx::kvx::ui {

using app::ui::captionFor;
using app::ui::check;
using app::ui::comboWith;
using app::ui::edit;
using app::ui::named;

namespace {

// Makes a one-row table whose row 0 is what the controller's fillRow writes, with one column per
// sensor. Each column is 56 pixels wide, and the height is capped at 64 with the row header hidden
// so the table stays a single strip.
QTableWidget* offsetGrid(const QString& name, QWidget* parent) {
    auto* grid = named<QTableWidget>(name, parent, 1, 255);
    grid->verticalHeader()->setVisible(false);
    grid->setMaximumHeight(64);
    for (int c = 0; c < grid->columnCount(); ++c)
        grid->setColumnWidth(c, 56);
    return grid;
}

// The button shows only the folder icon. Its tooltip and accessible name are the only text it
// carries.
QToolButton* pictureButton(const QString& name, const QString& accessible, QWidget* parent) {
    auto* b = named<QToolButton>(name, parent);
    b->setIcon(app::ui::Pictures::folder());
    b->setToolTip(accessible);
    b->setAccessibleName(accessible);
    return b;
}

} // namespace

// The object name "grbKVXSetting" identifies the box. Setting it visible is left to the controller
// once a suitable logger is shown.
KvxGroupPanel::KvxGroupPanel(QWidget* parent)
    : QGroupBox(QStringLiteral("KVX/IPI2 계산 설정"), parent) {
    setObjectName(QStringLiteral("grbKVXSetting"));
    auto* layout = new QGridLayout(this);
    clbKVXGroupList = named<QListWidget>(QStringLiteral("clbKVXGroupList"), this);
    // Item g is the list's row g-1, and the controller uses that row as the group index. "Group1"
    // is therefore group 0; all items start unchecked until the group file is applied.
    for (int g = 1; g <= 16; ++g) {
        auto* item = new QListWidgetItem(QStringLiteral("Group%1").arg(g), clbKVXGroupList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    clbKVXGroupList->setMaximumWidth(110);
    auto* list = new QVBoxLayout;
    list->addWidget(captionFor(clbKVXGroupList, QStringLiteral("센서 그룹"), this));
    list->addWidget(clbKVXGroupList);
    // The list spans all three section rows of column 0. The three sections stack in column 1,
    // rows 0 to 2.
    layout->addLayout(list, 0, 0, 3, 1);
    layout->addWidget(groupFields(), 0, 1);
    layout->addWidget(referenceGrids(), 1, 1);
    layout->addWidget(resultFields(), 2, 1);
    setVisible(false);
}

// Defaults are type KVX-H, start 1, Y start 0, quantity 0 and length 500. The init-time combo
// starts with only its format text and no entries, which openRawFile adds.
QWidget* KvxGroupPanel::groupFields() {
    auto* box = new QWidget(this);
    auto* g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    cbbKVXSensorType =
        comboWith(QStringLiteral("cbbKVXSensorType"), box,
                  {QStringLiteral("KVX-H"), QStringLiteral("KVX-V-S"), QStringLiteral("KVX-V-D"),
                   QStringLiteral("KVX-Tunnel"), QStringLiteral("IPI-S"), QStringLiteral("IPI-D")},
                  QStringLiteral("KVX-H"));
    lbeKVXStartCh = edit(QStringLiteral("lbeKVXStartCh"), box, QStringLiteral("1"));
    edtYStartNo = edit(QStringLiteral("edtYStartNo"), box, QStringLiteral("0"));
    lbeKVXSensorQtn = edit(QStringLiteral("lbeKVXSensorQtn"), box, QStringLiteral("0"));
    lbeKVXLength = edit(QStringLiteral("lbeKVXLength"), box, QStringLiteral("500"));
    cbbKVXInitTime =
        comboWith(QStringLiteral("cbbKVXInitTime"), box, {}, QStringLiteral("yy-mm-dd,hh:mm:ss"));
    // Up to 30 timestamps from a raw file are visible at once without scrolling the drop-down.
    cbbKVXInitTime->setMaxVisibleItems(30);
    cbbKVXInitTime->setAccessibleName(QStringLiteral("yy-mm-dd,hh:mm:ss"));
    SpeedButton25 =
        pictureButton(QStringLiteral("SpeedButton25"), QStringLiteral("Open raw data"), box);
    ckbEndFix = check(QStringLiteral("ckbEndFix"), QStringLiteral("끝단 보정"), box);
    // When ticked, the controller's calculation keeps the raw file it converted, because
    // keepRawFile and calculate read this box.
    ckbKVXDeleteFile =
        check(QStringLiteral("ckbKVXDeleteFile"), QStringLiteral("변환 후 파일 남겨두기"), box);

    g->addWidget(captionFor(cbbKVXSensorType, QStringLiteral("센서 타입"), box), 0, 0);
    g->addWidget(cbbKVXSensorType, 0, 1, 1, 3);
    g->addWidget(captionFor(lbeKVXStartCh, QStringLiteral("시작위치"), box), 1, 0);
    g->addWidget(lbeKVXStartCh, 1, 1);
    g->addWidget(captionFor(edtYStartNo, QStringLiteral("Y"), box), 1, 2);
    g->addWidget(edtYStartNo, 1, 3);
    g->addWidget(captionFor(lbeKVXSensorQtn, QStringLiteral("수량"), box), 2, 0);
    g->addWidget(lbeKVXSensorQtn, 2, 1);
    g->addWidget(captionFor(lbeKVXLength, QStringLiteral(" L(mm)"), box), 2, 2);
    g->addWidget(lbeKVXLength, 2, 3);
    auto* init = new QHBoxLayout;
    init->addWidget(cbbKVXInitTime, 1);
    init->addWidget(SpeedButton25);
    g->addLayout(init, 3, 0, 1, 4);
    g->addWidget(ckbEndFix, 4, 0, 1, 2);
    g->addWidget(ckbKVXDeleteFile, 4, 2, 1, 2);

    // The three radio buttons share their own group box, so they are exclusive only among
    // themselves.
    auto* units =
        named<QGroupBox>(QStringLiteral("grbKVXCalUnit"), box, QStringLiteral("결과데이터 단위"));
    auto* u = new QHBoxLayout(units);
    rdbKVXCalUnitMM = named<QRadioButton>(QStringLiteral("rdbKVXCalUnitMM"), units,
                                          QStringLiteral("mm(배열연산)"));
    rdbKVXCalUnitMMEach = named<QRadioButton>(QStringLiteral("rdbKVXCalUnitMMEach"), units,
                                              QStringLiteral("mm(Point연산)"));
    rdbKVXCalUnitDeg =
        named<QRadioButton>(QStringLiteral("rdbKVXCalUnitDeg"), units, QStringLiteral("각도(Deg)"));
    // Point-wise mm is checked by default. This matches the unit readPanel falls back to, 3, when
    // nothing is checked.
    rdbKVXCalUnitMMEach->setChecked(true);
    for (QRadioButton* r : {rdbKVXCalUnitMM, rdbKVXCalUnitMMEach, rdbKVXCalUnitDeg})
        u->addWidget(r);
    g->addWidget(units, 5, 0, 1, 4);
    return box;
}

// Both captions in column 0, rows 0 and 1, are made for the X grid. The clear button sits in row
// 0, column 2, above the grids.
QWidget* KvxGroupPanel::referenceGrids() {
    auto* box = new QWidget(this);
    auto* g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    stgKVXOffsetXData = offsetGrid(QStringLiteral("stgKVXOffsetXData"), box);
    stgKVXOffsetYData = offsetGrid(QStringLiteral("stgKVXOffsetYData"), box);
    SpeedButton16 =
        named<QPushButton>(QStringLiteral("SpeedButton16"), box, QStringLiteral("지우기"));
    g->addWidget(captionFor(stgKVXOffsetXData, QStringLiteral("초기값"), box), 0, 0);
    g->addWidget(SpeedButton16, 0, 2);
    g->addWidget(captionFor(stgKVXOffsetXData, QStringLiteral("X"), box), 1, 0);
    g->addWidget(stgKVXOffsetXData, 1, 1, 1, 2);
    g->addWidget(captionFor(stgKVXOffsetYData, QStringLiteral("Y"), box), 2, 0);
    g->addWidget(stgKVXOffsetYData, 2, 1, 1, 2);
    return box;
}

// The file name defaults to CR000, and a fixed ".TXT" label follows its field. The calculate,
// reprocess and apply buttons share one row, and the status label spans the full width below them.
QWidget* KvxGroupPanel::resultFields() {
    auto* box = new QWidget(this);
    auto* g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    edtKVXResultPath = edit(QStringLiteral("edtKVXResultPath"), box);
    SpeedButton5 =
        pictureButton(QStringLiteral("SpeedButton5"), QStringLiteral("Select Folder"), box);
    edtKVXResultFileName =
        edit(QStringLiteral("edtKVXResultFileName"), box, QStringLiteral("CR000"));
    btnKVXCal = named<QPushButton>(QStringLiteral("btnKVXCal"), box, QStringLiteral("계산"));
    btnKVXReprocess =
        named<QPushButton>(QStringLiteral("btnKVXReprocess"), box, QStringLiteral("이력 재계산"));
    btnKVXApply = named<QPushButton>(QStringLiteral("btnKVXApply"), box, QStringLiteral("적용"));
    lbeKVXCalStatus = named<QLabel>(QStringLiteral("lbeKVXCalStatus"), box);
    g->addWidget(captionFor(edtKVXResultPath, QStringLiteral("저장 디렉토리"), box), 0, 0);
    g->addWidget(edtKVXResultPath, 0, 1, 1, 2);
    g->addWidget(SpeedButton5, 0, 3);
    g->addWidget(captionFor(edtKVXResultFileName, QStringLiteral("파일명"), box), 1, 0);
    g->addWidget(edtKVXResultFileName, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral(".TXT"), box), 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnKVXCal);
    buttons->addWidget(btnKVXReprocess);
    buttons->addWidget(btnKVXApply);
    g->addLayout(buttons, 2, 0, 1, 4);
    g->addWidget(lbeKVXCalStatus, 3, 0, 1, 4);
    return box;
}

// Titles follow each grid's current column count, so 255 columns give "Data1" through "Data255".
void KvxGroupPanel::writeOffsetHeaders() {
    for (QTableWidget* grid : {stgKVXOffsetXData, stgKVXOffsetYData}) {
        QStringList header;
        for (int c = 0; c < grid->columnCount(); ++c)
            header << QStringLiteral("Data%1").arg(c + 1);
        grid->setHorizontalHeaderLabels(header);
    }
}

} // namespace lgx::kvx::ui
