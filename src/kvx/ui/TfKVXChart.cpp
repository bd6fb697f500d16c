/*
 * Builds the KVX chart window: a bold title over two tabs, a setup page for calculation inputs and
 * initial offsets, and a chart page with a date-time list, a date range bar and a host holding two
 * stacked chart frames. The constructor builds both pages first, because the chart views and data
 * tables created there are handed to ChartPlots. It then loads the stored settings, passing each
 * problem string to fail, and calls wire once every widget exists. The two frames in the host have
 * no layout; placeFrames sizes both to the host on each window resize and then calls
 * ApplyChartProportion.
 */
#include "kvx/ui/TfKVXChart.h"

#include "app/ui/FormBuilder.h"
#include "kvx/ui/ChartPlots.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lgx::kvx::ui {
namespace {

using app::ui::captionFor;
using app::ui::comboWith;
using app::ui::named;

// One row with kChartMaxSensors columns headed Data1, Data2 and so on, 60 pixels each. The height
// is fixed to the header plus that single row plus 20 pixels, so the grid never grows vertically
// in its layout.
QTableWidget* offsetGrid(const QString& name, QWidget* parent) {
    auto* t = named<QTableWidget>(name, parent, 1, kChartMaxSensors);
    QStringList headers;
    for (int c = 1; c <= kChartMaxSensors; ++c)
        headers << QStringLiteral("Data%1").arg(c);
    t->setHorizontalHeaderLabels(headers);
    t->horizontalHeader()->setDefaultSectionSize(60);
    t->verticalHeader()->setVisible(false);
    t->setFixedHeight(t->horizontalHeader()->sizeHint().height() + t->rowHeight(0) + 20);
    return t;
}

} // namespace

TfKVXChart::TfKVXChart(ChartContext context, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(std::move(context)) {
    setObjectName(QStringLiteral("fKVXChart"));
    setWindowTitle(QStringLiteral("KVX ChartView"));
    // The 1200 × 800 size is the normal geometry the window returns to when it leaves the
    // maximized state.
    resize(1200, 800);
    setWindowState(Qt::WindowMaximized);

    pnlKVXChartTitle =
        named<QLabel>(QStringLiteral("pnlKVXChartTitle"), this, QStringLiteral("KVX Chart"));
    pnlKVXChartTitle->setAlignment(Qt::AlignCenter);
    QFont f = pnlKVXChartTitle->font();
    // The title font is 1.4 times its default size and bold.
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setBold(true);
    pnlKVXChartTitle->setFont(f);
    pgcKVXChart = named<QTabWidget>(QStringLiteral("pgcKVXChart"), this);
    // Both pages must exist before ChartPlots is created below, because buildChartPage creates
    // crtH, crtTCS and the three data tables it receives.
    tabSetup = buildSetupPage();
    tabChartView = buildChartPage();
    pgcKVXChart->addTab(tabSetup, QStringLiteral("Setup"));
    pgcKVXChart->addTab(tabChartView, QStringLiteral("ChartView"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlKVXChartTitle);
    layout->addWidget(pgcKVXChart, 1);

    m_plots = new ChartPlots({crtH, stgKVXDataH, crtTCS, stgKVXDataTX, stgKVXDataTY}, this);
    // Creation: the stored settings, no group shown yet.
    for (const QString& problem : m_settings.KVXChartSettingOpen())
        fail(problem);
    m_GroupIndex = -1;
    // wire comes last, so every widget and m_plots already exist when it runs.
    wire();
}

TfKVXChart::~TfKVXChart() = default;

void TfKVXChart::setTitlePanel(const QString& text) {
    pnlKVXChartTitle->setText(text);
}

QWidget* TfKVXChart::buildSetupPage() {
    // Made without a parent; addTab in the constructor reparents it into the tab widget.
    auto* page = named<QWidget>(QStringLiteral("tabSetup"), nullptr);
    grbKVXCalculation = named<QGroupBox>(QStringLiteral("grbKVXCalculation"), page,
                                         QStringLiteral("KVX or IPI Calculration(mm)"));
    clbKVXGroupList = named<QListWidget>(QStringLiteral("clbKVXGroupList"), grbKVXCalculation);
    // kChartGroupCount checkable entries named Group1, Group2 and so on, all starting unticked.
    for (int g = 1; g <= kChartGroupCount; ++g) {
        auto* item = new QListWidgetItem(QStringLiteral("Group%1").arg(g), clbKVXGroupList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    clbKVXGroupList->setFixedWidth(120);
    cbbKVXSensorType =
        comboWith(QStringLiteral("cbbKVXSensorType"), grbKVXCalculation,
                  {QStringLiteral("KVX-H"), QStringLiteral("KVX-V-S"), QStringLiteral("KVX-V-D"),
                   QStringLiteral("KVX-Tunnel"), QStringLiteral("IPI-S"), QStringLiteral("IPI-D")},
                  QStringLiteral("KVX-H"));
    lbeKVXStartCh =
        named<QLineEdit>(QStringLiteral("lbeKVXStartCh"), grbKVXCalculation, QStringLiteral("1"));
    edtYStartNo =
        named<QLineEdit>(QStringLiteral("edtYStartNo"), grbKVXCalculation, QStringLiteral("0"));
    lbeKVXSensorQtn =
        named<QLineEdit>(QStringLiteral("lbeKVXSensorQtn"), grbKVXCalculation, QStringLiteral("0"));
    // The fourth length choice is an empty string.
    ComboBox2 = comboWith(
        QStringLiteral("ComboBox2"), grbKVXCalculation,
        {QStringLiteral("500"), QStringLiteral("1000"), QStringLiteral("input"), QString()},
        QStringLiteral("500"));
    lbeRawDatapath = named<QLineEdit>(QStringLiteral("lbeRawDatapath"), grbKVXCalculation);
    SpeedButton25 = named<QPushButton>(QStringLiteral("SpeedButton25"), grbKVXCalculation,
                                       QStringLiteral("..."));
    SpeedButton25->setAccessibleName(QStringLiteral("Data file location"));
    SpeedButton25->setToolTip(QStringLiteral("Data file location"));
    cbbKVXInitTime = comboWith(QStringLiteral("cbbKVXInitTime"), grbKVXCalculation, {},
                               QStringLiteral("yy-mm-dd,hh:mm:ss"));
    // Up to 30 entries show in the drop-down before it scrolls.
    cbbKVXInitTime->setMaxVisibleItems(30);
    cbbKVXInitTime->setMinimumWidth(160);
    stgKVXOffsetXData = offsetGrid(QStringLiteral("stgKVXOffsetXData"), grbKVXCalculation);
    stgKVXOffsetYData = offsetGrid(QStringLiteral("stgKVXOffsetYData"), grbKVXCalculation);
    SpeedButton16 = named<QPushButton>(QStringLiteral("SpeedButton16"), grbKVXCalculation,
                                       QStringLiteral("Clear"));
    btnKVXApply = named<QPushButton>(QStringLiteral("btnKVXApply"), grbKVXCalculation,
                                     QStringLiteral("Apply"));
    mmoKVXRowData = named<QPlainTextEdit>(QStringLiteral("mmoKVXRowData"), grbKVXCalculation);
    mmoKVXRowData->setReadOnly(true);
    mmoKVXRowData->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmoKVXRowData->setAccessibleName(QStringLiteral("RowData"));

    auto* fields = new QGridLayout;
    int row = 0;
    // The field grid uses rows 0 to 5: sensor type, start numbers, quantity, length, the data file
    // with its browse button in column 2, and the offset date-time. Column 1 takes any extra
    // width.
    fields->addWidget(
        captionFor(cbbKVXSensorType, QStringLiteral("Sensor Type"), grbKVXCalculation), row, 0);
    fields->addWidget(cbbKVXSensorType, row++, 1, 1, 2);
    // lbeKVXStartCh gets two captions: the row caption StartNo here and the X label inside the
    // nested row.
    fields->addWidget(captionFor(lbeKVXStartCh, QStringLiteral("StartNo"), grbKVXCalculation), row,
                      0);
    auto* starts = new QHBoxLayout;
    starts->addWidget(captionFor(lbeKVXStartCh, QStringLiteral("X"), grbKVXCalculation));
    starts->addWidget(lbeKVXStartCh);
    starts->addWidget(captionFor(edtYStartNo, QStringLiteral("Y"), grbKVXCalculation));
    starts->addWidget(edtYStartNo);
    fields->addLayout(starts, row++, 1, 1, 2);
    fields->addWidget(captionFor(lbeKVXSensorQtn, QStringLiteral("Quantity"), grbKVXCalculation),
                      row, 0);
    fields->addWidget(lbeKVXSensorQtn, row++, 1, 1, 2);
    fields->addWidget(captionFor(ComboBox2, QStringLiteral("Length"), grbKVXCalculation), row, 0);
    fields->addWidget(ComboBox2, row++, 1, 1, 2);
    fields->addWidget(
        captionFor(lbeRawDatapath, QStringLiteral("Data file location"), grbKVXCalculation), row,
        0);
    fields->addWidget(lbeRawDatapath, row, 1);
    fields->addWidget(SpeedButton25, row++, 2);
    fields->addWidget(
        captionFor(cbbKVXInitTime, QStringLiteral("Offset DateTime"), grbKVXCalculation), row, 0);
    fields->addWidget(cbbKVXInitTime, row++, 1, 1, 2);
    fields->setColumnStretch(1, 1);

    // The group list sits left of the fields with its caption above, and the list takes the
    // remaining height.
    auto* groups = new QVBoxLayout;
    groups->addWidget(
        captionFor(clbKVXGroupList, QStringLiteral("Sensor Group"), grbKVXCalculation));
    groups->addWidget(clbKVXGroupList, 1);

    // Offset area: a caption across row 0, the X and Y grids on rows 1 and 2, and the Clear and
    // Apply buttons pushed right on row 3.
    auto* offsets = new QGridLayout;
    offsets->addWidget(
        captionFor(stgKVXOffsetXData, QStringLiteral("Initial Values"), grbKVXCalculation), 0, 0, 1,
        2);
    offsets->addWidget(captionFor(stgKVXOffsetXData, QStringLiteral("X"), grbKVXCalculation), 1, 0);
    offsets->addWidget(stgKVXOffsetXData, 1, 1);
    offsets->addWidget(captionFor(stgKVXOffsetYData, QStringLiteral("Y"), grbKVXCalculation), 2, 0);
    offsets->addWidget(stgKVXOffsetYData, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(SpeedButton16);
    buttons->addWidget(btnKVXApply);
    offsets->addLayout(buttons, 3, 1);

    auto* top = new QHBoxLayout;
    top->addLayout(groups);
    top->addLayout(fields, 1);
    // The raw-data text takes whatever height the fields and offset grids leave inside the group
    // box.
    auto* frame = new QVBoxLayout(grbKVXCalculation);
    frame->addLayout(top);
    frame->addLayout(offsets);
    frame->addWidget(mmoKVXRowData, 1);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(grbKVXCalculation);
    return page;
}

QWidget* TfKVXChart::buildChartPage() {
    auto* page = named<QWidget>(QStringLiteral("tabChartView"), nullptr);
    clbDateTimeList = named<QListWidget>(QStringLiteral("clbDateTimeList"), page);
    Button2 = named<QPushButton>(QStringLiteral("Button2"), page, QStringLiteral("UncheckAll"));
    edtAutoSelect = named<QLineEdit>(QStringLiteral("edtAutoSelect"), page, QStringLiteral("10"));
    Button1 = named<QPushButton>(QStringLiteral("Button1"), page, QStringLiteral("Auto"));
    auto* left = new QVBoxLayout;
    left->addWidget(captionFor(clbDateTimeList, QStringLiteral("DateTime List"), page));
    left->addWidget(clbDateTimeList, 1);
    left->addWidget(Button2);
    auto* autoRow = new QHBoxLayout;
    autoRow->addWidget(captionFor(edtAutoSelect, QStringLiteral("Auto"), page));
    autoRow->addWidget(edtAutoSelect);
    autoRow->addWidget(Button1);
    left->addLayout(autoRow);
    // The date-time list, the UncheckAll button and the auto-select row live in a column 150
    // pixels wide.
    auto* leftHost = new QWidget(page);
    leftHost->setLayout(left);
    leftHost->setFixedWidth(150);
    left->setContentsMargins(0, 0, 0, 0);

    dtpGraphFrom = named<QDateTimeEdit>(QStringLiteral("dtpGraphFrom"), page);
    dtpGraphTo = named<QDateTimeEdit>(QStringLiteral("dtpGraphTo"), page);
    for (QDateTimeEdit* d : {dtpGraphFrom, dtpGraphTo}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        // Wide enough for a date in the yyyy-MM-dd format, plus 40 pixels.
        d->setMinimumWidth(d->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 40);
        // Dates before 1 January 1800 cannot be entered.
        d->setMinimumDateTime(QDateTime(QDate(1800, 1, 1), QTime(0, 0)));
    }
    btn_Reset = named<QPushButton>(QStringLiteral("btn_Reset"), page, QStringLiteral("Refresh"));
    ckbKVXChartOffset =
        named<QCheckBox>(QStringLiteral("ckbKVXChartOffset"), page, QStringLiteral("Offset"));
    // Offset and Legend View start ticked.
    ckbKVXChartOffset->setChecked(true);
    ckbLegendView =
        named<QCheckBox>(QStringLiteral("ckbLegendView"), page, QStringLiteral("Legend View"));
    ckbLegendView->setChecked(true);
    ckbAutoTCSChartSize = named<QCheckBox>(QStringLiteral("ckbAutoTCSChartSize"), page,
                                           QStringLiteral("Auto Chart size"));
    SpeedButton1 =
        named<QPushButton>(QStringLiteral("SpeedButton1"), page, QStringLiteral("Apply"));
    btnSavePicture =
        named<QPushButton>(QStringLiteral("btnSavePicture"), page, QStringLiteral("그림 저장"));
    btnExportValues =
        named<QPushButton>(QStringLiteral("btnExportValues"), page, QStringLiteral("값 내보내기"));
    auto* bar = new QHBoxLayout;
    bar->addWidget(captionFor(dtpGraphFrom, QStringLiteral("Date"), page));
    bar->addWidget(dtpGraphFrom);
    bar->addWidget(captionFor(dtpGraphTo, QStringLiteral("~"), page));
    bar->addWidget(dtpGraphTo);
    for (QWidget* w : std::initializer_list<QWidget*>{btn_Reset, ckbKVXChartOffset, ckbLegendView,
                                                      ckbAutoTCSChartSize, SpeedButton1})
        bar->addWidget(w);
    // The stretch keeps picture saving and value export at the right end of the bar.
    bar->addStretch(1);
    bar->addWidget(btnSavePicture);
    bar->addWidget(btnExportValues);

    chartHost = buildChartHost();
    auto* right = new QVBoxLayout;
    right->addLayout(bar);
    // The chart host takes all the height below the bar and all the width beside the 150-pixel
    // column.
    right->addWidget(chartHost, 1);
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(2, 4, 2, 2);
    layout->addWidget(leftHost);
    layout->addLayout(right, 1);
    return page;
}

QWidget* TfKVXChart::buildChartHost() {
    // The host gets no layout of its own, so the two frames inside it overlap and are placed by
    // placeFrames.
    auto* host = named<QWidget>(QStringLiteral("chartHost"), nullptr);
    grbKVX_H_Chart =
        named<QGroupBox>(QStringLiteral("grbKVX_H_Chart"), host, QStringLiteral("KVX-H"));
    crtH = named<QChartView>(QStringLiteral("crtH"), grbKVX_H_Chart);
    crtH->setRenderHint(QPainter::Antialiasing);
    crtH->setAccessibleName(QStringLiteral("KVX-H"));
    stgKVXDataH = named<QTableWidget>(QStringLiteral("stgKVXDataH"), grbKVX_H_Chart);
    auto* h = new QVBoxLayout(grbKVX_H_Chart);
    // Inside the H frame the chart gets three quarters of the height and its table one quarter.
    h->addWidget(crtH, 3);
    h->addWidget(stgKVXDataH, 1);
    grbKVX_T_Chart =
        named<QGroupBox>(QStringLiteral("grbKVX_T_Chart"), host, QStringLiteral("KVX-T"));
    crtTCS = named<QChartView>(QStringLiteral("crtTCS"), grbKVX_T_Chart);
    crtTCS->setRenderHint(QPainter::Antialiasing);
    crtTCS->setAccessibleName(QStringLiteral("KVX-T"));
    stgKVXDataTX = named<QTableWidget>(QStringLiteral("stgKVXDataTX"), grbKVX_T_Chart);
    stgKVXDataTY = named<QTableWidget>(QStringLiteral("stgKVXDataTY"), grbKVX_T_Chart);
    stgKVXDataTX->setAccessibleName(QStringLiteral("X"));
    stgKVXDataTY->setAccessibleName(QStringLiteral("Y"));
    stgKVXDataH->setAccessibleName(QStringLiteral("KVX-H"));
    // Both frames start hidden; nothing in this file shows either of them.
    grbKVX_H_Chart->hide();
    grbKVX_T_Chart->hide();
    return host;
}

void TfKVXChart::placeFrames() {
    // Both frames take the host's full rectangle, so whichever is visible fills it, and
    // ApplyChartProportion runs after the new size is set.
    const QRect r = chartHost->rect();
    grbKVX_H_Chart->setGeometry(r);
    grbKVX_T_Chart->setGeometry(r);
    ApplyChartProportion();
}

void TfKVXChart::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The frames are re-placed after every window resize, once the base handler has run.
    placeFrames();
}

} // namespace lgx::kvx::ui
