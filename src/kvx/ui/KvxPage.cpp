/*
 * Builds the KVX tab page from absolutely placed parts: a tool bar strip across the top, the
 * converter settings box on the left, the sensor panel on the right, and a group panel floating
 * above them. The sensor table shows the model the page's Converter returns from table(), and
 * showInfo copies the converter's info back into the box. Each part gets a starting geometry in
 * its builder. resizeEvent then recomputes the strip, the box height and the sensor panel from the
 * page size, so the box width set here also fixes where the sensor panel begins.
 */
#include "kvx/ui/KvxPage.h"

#include "app/RunState.h"
#include "app/ui/FormBuilder.h"
#include "app/ui/PaneView.h"
#include "kvx/ConverterTexts.h"
#include "kvx/ui/KvxStepPanel.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <array>

namespace lgx::kvx::ui {

using app::ui::captionFor;
using app::ui::edit;
using app::ui::named;
using app::ui::PaneView;

namespace {

// Height of the tool bar strip. The converter box and the sensor panel start 4 pixels below it, at
// y = 34.
constexpr int kToolHeight = 30;

// Column 5 ("Type") edits through a drop-down list of the type names.
class TypeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the type column gets a combo box of SensorTable::typeNames(); every other column falls
    // back to the default editor. Loading and storing the value can stay with the base class,
    // because QComboBox exposes currentText as its user property.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        if (index.column() != SensorTable::ColType)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* box = new QComboBox(parent);
        box->addItems(SensorTable::typeNames());
        return box;
    }
    // Centres the text of every cell, not just the type column, after the base class has filled in
    // the rest of the option.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignCenter;
    }
};

// Short form for the many push buttons below, each taking an object name, a caption and a parent.
QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
    return named<QPushButton>(name, parent, caption);
}

} // namespace

// conv is built from state in the initialiser list because buildSensorPanel hands conv.table() to
// the table view. The group panel is created last so that, as the youngest child, it stacks above
// the box and panels it floats over.
KvxPage::KvxPage(app::RunState& state, QWidget* parent) : QWidget(parent), conv(state) {
    setObjectName(QStringLiteral("tabKVX"));
    buildToolBar();
    buildConverterBox();
    buildSensorPanel(state);
    pnlKVXStep1 = new KvxStepPanel(this);
}

void KvxPage::buildToolBar() {
    pnlKVXTool = named<QWidget>(QStringLiteral("pnlKVXTool"), this);
    // Starting width only; resizeEvent stretches the strip to the page width.
    pnlKVXTool->setGeometry(0, 0, 1000, kToolHeight);
    auto* row = new QHBoxLayout(pnlKVXTool);
    row->setContentsMargins(2, 2, 2, 2);
    btnNXLCANPowerOff =
        button(QStringLiteral("btnNXLCANPowerOff"), QStringLiteral("전원끄기"), pnlKVXTool);
    btnNXLCANPowerOn =
        button(QStringLiteral("btnNXLCANPowerOn"), QStringLiteral("전원켜기"), pnlKVXTool);
    btnConverterInfo =
        button(QStringLiteral("btnConverterInfo"), QStringLiteral("컨버터정보"), pnlKVXTool);
    btnConverterInfo->setToolTip(QStringLiteral("KVX Converter - Information"));
    btnKVXSensorScan =
        button(QStringLiteral("btnKVXSensorScan"), QStringLiteral("센서스캔"), pnlKVXTool);
    btnKVXGroupSet =
        button(QStringLiteral("btnKVXGroupSet"), QStringLiteral("그룹셋팅"), pnlKVXTool);
    btnKVXCheckSet =
        button(QStringLiteral("btnKVXCheckSet"), QStringLiteral("체크된것 셋팅"), pnlKVXTool);
    btnKVXSensorSave =
        button(QStringLiteral("btnKVXSensorSave"), QStringLiteral("설정저장"), pnlKVXTool);
    btnKVXCheckClear =
        button(QStringLiteral("btnKVXCheckClear"), QStringLiteral("센서 초기화"), pnlKVXTool);
    btnKVXCheckClear->setToolTip(QStringLiteral("Stop program running"));
    btnKVXClearText =
        button(QStringLiteral("btnKVXClearText"), QStringLiteral("내용 지우기"), pnlKVXTool);
    rdbKVX1Axis =
        named<QRadioButton>(QStringLiteral("rdbKVX1Axis"), pnlKVXTool, QStringLiteral("1축"));
    rdbKVX2Axis =
        named<QRadioButton>(QStringLiteral("rdbKVX2Axis"), pnlKVXTool, QStringLiteral("2축"));
    rdbKVXmm = named<QRadioButton>(QStringLiteral("rdbKVXmm"), pnlKVXTool, QStringLiteral("mm"));
    rdbKVXDeg = named<QRadioButton>(QStringLiteral("rdbKVXDeg"), pnlKVXTool, QStringLiteral("Deg"));
    // Each pair starts with its first choice selected: one axis and mm.
    rdbKVX1Axis->setChecked(true);
    rdbKVXmm->setChecked(true);
    // Axis and unit are two separate choices.
    auto* axes = new QButtonGroup(this);
    // All four radio buttons share pnlKVXTool as parent, so auto-exclusivity alone would make them
    // one set of four. The two exclusive groups let the axis and unit choices change
    // independently.
    axes->addButton(rdbKVX1Axis);
    axes->addButton(rdbKVX2Axis);
    auto* units = new QButtonGroup(this);
    units->addButton(rdbKVXmm);
    units->addButton(rdbKVXDeg);
    btnKVXProg = button(QStringLiteral("btnKVXProg"), QStringLiteral("PROG작성"), pnlKVXTool);
    btnKVXViewer = button(QStringLiteral("btnKVXViewer"), QStringLiteral("그래프"), pnlKVXTool);
    // Every control except the viewer button is packed left to right in this order.
    for (QWidget* w : std::initializer_list<QWidget*>{
             btnNXLCANPowerOff, btnNXLCANPowerOn, btnConverterInfo, btnKVXSensorScan,
             btnKVXGroupSet, btnKVXCheckSet, btnKVXSensorSave, btnKVXCheckClear, btnKVXClearText,
             rdbKVX1Axis, rdbKVX2Axis, rdbKVXmm, rdbKVXDeg, btnKVXProg})
        row->addWidget(w);
    // The stretch pushes the graph button to the right end, and that button is hidden from the
    // start.
    row->addStretch();
    row->addWidget(btnKVXViewer);
    btnKVXViewer->hide();
}

void KvxPage::buildConverterBox() {
    grbKVXCovInfo = named<QGroupBox>(QStringLiteral("grbKVXCovInfo"), this,
                                     QStringLiteral("KVX-Convertor Info"));
    // The box sits 4 pixels in from the left and just below the strip. resizeEvent keeps its
    // 236-pixel width and changes only its height.
    grbKVXCovInfo->setGeometry(4, kToolHeight + 4, 236, 560);
    auto* grid = new QGridLayout(grbKVXCovInfo);
    // Row 0 holds the fixed firmware version text; rows 1 to 5 hold the editable settings added
    // below.
    grid->addWidget(new QLabel(QStringLiteral("Firmware Version"), grbKVXCovInfo), 0, 0);
    grid->addWidget(new QLabel(texts::kFirmwareVersion, grbKVXCovInfo), 0, 1);
    edt233Baudrate = edit(QStringLiteral("edt233Baudrate"), grbKVXCovInfo);
    edtAutoInterval = edit(QStringLiteral("edtAutoInterval"), grbKVXCovInfo);
    edtCANSpeed = edit(QStringLiteral("edtCANSpeed"), grbKVXCovInfo);
    cbbAutoMeasure = app::ui::comboWith(QStringLiteral("cbbAutoMeasure"), grbKVXCovInfo,
                                        {QStringLiteral("ON"), QStringLiteral("OFF")},
                                        QStringLiteral("OFF"), false);
    edtAutoMeasureInt = edit(QStringLiteral("edtAutoMeasureInt"), grbKVXCovInfo);
    btn232BaudrateApply =
        button(QStringLiteral("btn232BaudrateApply"), QStringLiteral("Send"), grbKVXCovInfo);
    btn232IntApply =
        button(QStringLiteral("btn232IntApply"), QStringLiteral("Send"), grbKVXCovInfo);
    btnCANSpeedApply =
        button(QStringLiteral("btnCANSpeedApply"), QStringLiteral("Send"), grbKVXCovInfo);
    btnCANAutoMeasureApply =
        button(QStringLiteral("btnCANAutoMeasureApply"), QStringLiteral("Send"), grbKVXCovInfo);
    btnCANAutoMeasureINTApply =
        button(QStringLiteral("btnCANAutoMeasureINTApply"), QStringLiteral("Send"), grbKVXCovInfo);
    // Each entry is a field, its caption and the Send button that belongs on the same grid row.
    const std::array<std::tuple<QWidget*, QString, QPushButton*>, 5> fields{
        {{edt233Baudrate, QStringLiteral("시리얼 속도"), btn232BaudrateApply},
         {edtAutoInterval, QStringLiteral("시리얼전송주기"), btn232IntApply},
         {edtCANSpeed, QStringLiteral("CAN 속도"), btnCANSpeedApply},
         {cbbAutoMeasure, QStringLiteral("자동 측정"), btnCANAutoMeasureApply},
         {edtAutoMeasureInt, QStringLiteral("자동측정간격"), btnCANAutoMeasureINTApply}}};
    int row = 1;
    // Starting at row 1, each entry puts its caption in column 0, the field in column 1 and Send
    // in column 2, so after five entries row is 6. Send buttons start disabled, and each one's
    // accessible name is its row caption followed by " Send".
    for (const auto& [field, caption, send] : fields) {
        grid->addWidget(captionFor(field, caption, grbKVXCovInfo), row, 0);
        grid->addWidget(field, row, 1);
        send->setAccessibleName(caption + QStringLiteral(" Send"));
        send->setEnabled(false);
        grid->addWidget(send, row++, 2);
    }
    btnKVXConvEditMode =
        button(QStringLiteral("btnKVXConvEditMode"), QStringLiteral("Edit"), grbKVXCovInfo);
    // Row 6 holds the Edit button under the Send column, and row 7 gives the use-group list all
    // three columns.
    grid->addWidget(btnKVXConvEditMode, row++, 2);
    clbUseGroup = named<QListWidget>(QStringLiteral("clbUseGroup"), grbKVXCovInfo);
    clbUseGroup->setAccessibleName(QStringLiteral("Use Group"));
    grid->addWidget(clbUseGroup, row, 0, 1, 3);
}

void KvxPage::buildSensorPanel(app::RunState& state) {
    pnlKVXSensorInfo = named<QWidget>(QStringLiteral("pnlKVXSensorInfo"), this);
    // Starts at x = 240, right after the converter box (4 + 236); resizeEvent keeps it at that
    // offset.
    pnlKVXSensorInfo->setGeometry(240, kToolHeight + 4, 760, 560);
    auto* column = new QVBoxLayout(pnlKVXSensorInfo);
    column->setContentsMargins(2, 0, 2, 2);
    pgbKVX = named<QProgressBar>(QStringLiteral("pgbKVX"), pnlKVXSensorInfo);
    pgbKVX->setRange(0, 100);
    pgbKVX->setValue(0);
    stgKVXInformation = named<QTableView>(QStringLiteral("stgKVXInformation"), pnlKVXSensorInfo);
    // The view is given the model object conv.table() returns, so changes to that model show here
    // without further copying.
    stgKVXInformation->setModel(&conv.table());
    // The delegate is parented to the view, so it is deleted along with the view.
    stgKVXInformation->setItemDelegate(new TypeDelegate(stgKVXInformation));
    stgKVXInformation->verticalHeader()->hide();
    // Clicks select whole rows, one at a time.
    stgKVXInformation->setSelectionBehavior(QAbstractItemView::SelectRows);
    stgKVXInformation->setSelectionMode(QAbstractItemView::SingleSelection);
    mmoKVX_RX = new PaneView(&state.panes.mmoKVX_RX, pnlKVXSensorInfo);
    column->addWidget(pgbKVX);
    // Stretch factors 2 and 1 give the table two thirds and the reply pane one third of the height
    // left after the progress bar.
    column->addWidget(stgKVXInformation, 2);
    column->addWidget(mmoKVX_RX, 1);
    // Column widths are set only after setModel, because the header has no sections until the
    // model supplies its columns.
    writeInformationHeader();
}

// The five Send buttons of the converter box, in grid order from top to bottom.
QList<QPushButton*> KvxPage::sendButtons() const {
    return {btn232BaudrateApply, btn232IntApply, btnCANSpeedApply, btnCANAutoMeasureApply,
            btnCANAutoMeasureINTApply};
}

void KvxPage::writeInformationHeader() {
    // The array's size is SensorTable::kColumns, so listing more widths than columns will not
    // compile, and any widths left out would be zero.
    const std::array<int, SensorTable::kColumns> widths{18, 18, 50, 54, 40, 70, 50,
                                                        75, 75, 75, 75, 30, 10};
    for (int c = 0; c < int(widths.size()); ++c)
        stgKVXInformation->setColumnWidth(c, widths[size_t(c)]);
}

void KvxPage::showInfo() {
    const ConverterInfo& info = conv.info();
    edt233Baudrate->setText(info.edt233Baudrate);
    edtAutoInterval->setText(info.edtAutoInterval);
    edtCANSpeed->setText(info.edtCANSpeed);
    // An empty auto-measure text leaves the combo's current choice unchanged.
    if (!info.cbbAutoMeasure.isEmpty()) cbbAutoMeasure->setCurrentText(info.cbbAutoMeasure);
    edtAutoMeasureInt->setText(info.edtAutoMeasureInt);
    // The list is rebuilt from scratch on each call, with one checkable item per group, ticked or
    // not as the info says.
    clbUseGroup->clear();
    for (const UseGroupItem& g : info.clbUseGroup) {
        auto* item = new QListWidgetItem(g.text, clbUseGroup);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(g.checked ? Qt::Checked : Qt::Unchecked);
    }
}

void KvxPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The strip always spans the full page width.
    pnlKVXTool->setGeometry(0, 0, width(), kToolHeight);
    const int top = kToolHeight + 4;
    // Height below the strip with a 4-pixel bottom margin, never under 100. For example, a
    // 600-pixel page gives max(100, 600 - 34 - 4) = 562.
    const int h = std::max(100, height() - top - 4);
    grbKVXCovInfo->resize(grbKVXCovInfo->width(), h);
    // The sensor panel takes the width right of the converter box.
    const int left = grbKVXCovInfo->geometry().right() + 1;
    // With the box at x = 4 and 236 wide, right() is 239, so left is 240. The panel takes the
    // remaining width at the same top and height as the box.
    pnlKVXSensorInfo->setGeometry(left, top, width() - left, h);
}

} // namespace lgx::kvx::ui
