/*
 * Connects the widgets of the KVX page to the converter operations. The constructor links the
 * converter's progress, busy and info signals to the page. It resets recorded write modes when the
 * logger server reports a connection or running change, and then wires every button. Buttons that
 * talk to a logger go through onLogger, which drops the click while refusedNow is true. Every
 * operation acts on the node index currently selected in the converter state. The busy signal
 * drives an application-wide wait cursor, which the destructor restores if still set.
 */
#include "kvx/ui/KvxController.h"

#include "app/RunState.h"
#include "kvx/ConverterAccess.h"
#include "kvx/ConverterBus.h"
#include "kvx/ConverterCheckSet.h"
#include "kvx/ConverterInfoRead.h"
#include "kvx/ConverterProgLines.h"
#include "kvx/ConverterTexts.h"
#include "kvx/SensorScan.h"
#include "kvx/ui/KvxPage.h"
#include "kvx/ui/KvxStepPanel.h"
#include "kvx/ui/TfKVXChart.h"
#include "link/LoggerServer.h"
#include "wizard/ui/TfProgWizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <type_traits>

namespace lgx::kvx::ui {

template <typename Action> void KvxController::onLogger(QPushButton* button, Action action) {
    // action is captured by value; a member function pointer is called on this, and any other
    // callable is called directly.
    connect(button, &QPushButton::clicked, this, [this, action] {
        if (refusedNow()) return;
        if constexpr (std::is_member_function_pointer_v<Action>)
            (this->*action)();
        else
            action();
    });
}

KvxController::KvxController(KvxPage& page, link::LoggerServer* server)
    : QObject(&page), m_page(page) {
    Converter& conv = page.conv;
    connect(&conv, &Converter::progressChanged, page.pgbKVX, &QProgressBar::setValue);
    connect(&conv, &Converter::busyChanged, this, &KvxController::setBusyCursor);
    connect(&conv, &Converter::infoChanged, &page, &KvxPage::showInfo);
    if (server) {
        // A new or lost connection may be another converter: its mode is read again.
        connect(server, &link::LoggerServer::connectionChanged, &conv,
                [&conv](int slot) { conv.setWriteMode(slot, false); });
        connect(server, &link::LoggerServer::runningChanged, &conv,
                [&conv] { conv.forgetWriteModes(); });
    }
    wireConverterBox();
    wireTable();
    wireGroupPanel();
    // Buttons wired with on skip the refusedNow check: the group panel, the program wizard and the
    // viewer.
    auto on = [this](QPushButton* b, auto&& f) { connect(b, &QPushButton::clicked, this, f); };
    onLogger(page.btnNXLCANPowerOn, [this] { powerClick(true); });
    onLogger(page.btnNXLCANPowerOff, [this] { powerClick(false); });
    onLogger(page.btnConverterInfo, &KvxController::btnConverterInfoClick);
    onLogger(page.btnKVXSensorScan, &KvxController::btnKVXSensorScanClick);
    on(page.btnKVXGroupSet, [this] { m_page.pnlKVXStep1->showCentred(); });
    onLogger(page.btnKVXCheckSet, &KvxController::btnKVXCheckSetClick);
    onLogger(page.btnKVXSensorSave, [this] { KVXSensorSave(m_page.conv, selected()); });
    onLogger(page.btnKVXCheckClear, [this] { KVXCheckClear(m_page.conv, selected()); });
    on(page.btnKVXProg, &KvxController::btnKVXProgClick);
    on(page.btnKVXViewer, &KvxController::btnKVXViewerClick);
}

KvxController::~KvxController() {
    // A wait cursor still set when the controller is destroyed is restored, so the application's
    // override cursor stack stays balanced.
    if (m_cursorSet) QApplication::restoreOverrideCursor();
}

int KvxController::selected() const {
    return m_page.conv.state().nodes.Selected_index;
}

void KvxController::wireConverterBox() {
    KvxPage& p = m_page;
    onLogger(p.btnKVXConvEditMode, &KvxController::btnKVXConvEditModeClick);
    // Each apply button sends its line edit's text to the register number paired with it.
    const std::array<std::pair<QPushButton*, std::pair<int, QLineEdit*>>, 4> registers{
        {{p.btn232BaudrateApply, {242, p.edt233Baudrate}},
         {p.btn232IntApply, {243, p.edtAutoInterval}},
         {p.btnCANSpeedApply, {244, p.edtCANSpeed}},
         {p.btnCANAutoMeasureINTApply, {246, p.edtAutoMeasureInt}}}};
    for (const auto& [send, field] : registers) {
        const auto [reg, edit] = field;
        onLogger(send, [this, reg, edit] {
            KVXBusRegisterSend(m_page.conv, selected(), reg, edit->text());
        });
    }
    onLogger(p.btnCANAutoMeasureApply, [this] {
        KVXAutoMeasureSend(m_page.conv, selected(), m_page.cbbAutoMeasure->currentText());
    });
}

void KvxController::wireTable() {
    QTableView* view = m_page.stgKVXInformation;
    SensorTable& table = m_page.conv.table();
    connect(view, &QTableView::clicked, this, [&table](const QModelIndex& index) {
        // Clicks on the selection column are left to its check box; a click on any other cell
        // selects and checks the row.
        if (index.column() != SensorTable::ColSelect) table.clickRow(index.row());
    });
    // The header of the selection column is the "select all" box.
    connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this, [&table](int section) {
        if (section != SensorTable::ColSelect) return;
        const QList<int> checked = table.checkedRows();
        // If fewer rows are checked than filled, every filled row becomes checked; otherwise all
        // are unchecked. For example, 3 of 5 checked gives 5 checked.
        table.setAllSelected(checked.size() < table.filledRows());
    });
}

void KvxController::wireGroupPanel() {
    KvxStepPanel* panel = m_page.pnlKVXStep1;
    Converter& conv = m_page.conv;
    connect(panel->btnKVXGroupClose, &QPushButton::clicked, panel, &QWidget::hide);
    onLogger(panel->btnKVXGroupApply, &KvxController::btnKVXGroupApplyClick);
    connect(panel->cbbKVXType, &QComboBox::currentTextChanged, panel, [panel](const QString& text) {
        // Choosing a type without "Tunnel" unchecks ckbTunnelAutoH.
        if (!text.contains(QLatin1String("Tunnel"))) panel->ckbTunnelAutoH->setChecked(false);
    });
    connect(panel->cbbKVXLength, &QComboBox::currentTextChanged, panel,
            [panel, &conv](const QString& text) {
                if (text != QLatin1String("Other")) return;
                // Choosing "Other" replaces the text with 0 and asks for a length to be typed.
                panel->cbbKVXLength->setEditText(QStringLiteral("0"));
                conv.message(true, texts::kEnterLength);
            });
    connect(panel->ckbTunnelAutoH, &QCheckBox::clicked, panel, [panel, &conv] {
        // ckbTunnelAutoH may only stay checked with a tunnel type; otherwise it is unchecked again
        // with a message.
        if (panel->cbbKVXType->currentText().contains(QLatin1String("Tunnel"))) return;
        conv.message(true, texts::kCheckType);
        panel->ckbTunnelAutoH->setChecked(false);
    });
}

void KvxController::setBusyCursor(bool busy) {
    // A repeated signal with the same state is ignored, so each setOverrideCursor is matched by
    // exactly one restore.
    if (busy == m_cursorSet) return;
    m_cursorSet = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void KvxController::powerClick(bool on) {
    Converter& conv = m_page.conv;
    const int slot = conv.slotOf(selected());
    // The connection is checked before the power command runs. Only a converter that was connected
    // before it has its write mode reset afterwards.
    const bool wasConnected = slot >= 0 && conv.connected(slot);
    NXLCANPowerButton(conv, selected(), on);
    // A converter that lost its power wakes in read mode.
    if (wasConnected) conv.setWriteMode(slot, false);
}

void KvxController::btnConverterInfoClick() {
    ConverterInformation(m_page.conv, selected());
}

void KvxController::btnKVXConvEditModeClick() {
    if (!KVXConvEditMode(m_page.conv, selected())) return;
    // The send buttons are enabled only once KVXConvEditMode succeeds.
    for (QPushButton* send : m_page.sendButtons())
        send->setEnabled(true);
}

void KvxController::btnKVXSensorScanClick() {
    m_page.pnlKVXStep1->hide();
    KVXSensorScan(m_page.conv, selected());
}

void KvxController::btnKVXCheckSetClick() {
    m_page.pnlKVXStep1->hide();
    KVXCheckSet(m_page.conv, selected());
}

void KvxController::btnKVXGroupApplyClick() {
    KVXGroupApply(m_page.conv, selected(), m_page.pnlKVXStep1->request());
}

void KvxController::btnKVXProgClick() {
    auto* wizard = m_page.window()->findChild<wizard::ui::TfProgWizard*>();
    // The wizard, if found, is shown before the lines are made; lines are appended only when it
    // exists and KVXProg returned some.
    if (wizard) wizard->showBeside(m_page.window());
    const QStringList lines = KVXProg(m_page.conv, selected(), m_page.rdbKVX2Axis->isChecked(),
                                      m_page.rdbKVXmm->isChecked());
    if (wizard && !lines.isEmpty()) wizard->appendLines(lines);
}

void KvxController::btnKVXViewerClick() {
    const int node = selected();
    const auto& nodes = m_page.conv.state().nodes;
    // A negative or out-of-range node does nothing, and so does a page window without a chart
    // child.
    if (node < 0 || node >= int(nodes.DeviceInfo.size())) return;
    auto* chart = m_page.window()->findChild<TfKVXChart*>();
    if (!chart) return;
    chart->show();
    chart->raise();
    chart->setTitlePanel(QStringLiteral("KVX Chart[") +
                         nodes.DeviceInfo[size_t(node)].DeviceSet.DeviceName + QLatin1Char(']'));
}

} // namespace lgx::kvx::ui
