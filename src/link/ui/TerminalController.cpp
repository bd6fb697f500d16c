/*
 * Drives the terminal tab: fills its choice boxes, connects its buttons and sends the composed or
 * typed lines through TerminalSender. A send goes to the serial port when the COM radio button is
 * checked, to the selected logger's TCP connection when the TCP one is, and nowhere otherwise. The
 * count and interval field texts are copied into the sender before every send, so each run uses
 * the current values. The nine send lines are saved and loaded through TerminalStore, reached from
 * the window's hooks.
 */
#include "link/ui/TerminalController.h"

#include "app/RunState.h"
#include "app/ui/MainWindow.h"
#include "common/Text.h"
#include "link/SerialLink.h"
#include "link/TerminalCommands.h"
#include "link/TerminalSender.h"
#include "link/TerminalStore.h"
#include "link/ui/TerminalPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace lgx::link::ui {

namespace {
void fill(QComboBox* box, const QStringList& items, const QString& text) {
    // Blocks currentTextChanged while the list is replaced, so filling the sensor type does not
    // run its VW-mode handler.
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    // Sets the shown text, which need not be an item: the wait time shows "3S" and the VW mode an
    // empty text.
    box->setEditText(text);
}
} // namespace

TerminalController::TerminalController(app::ui::TfLGX710_Main& window, TerminalPage& page,
                                       app::RunState& state, SerialLink& serial,
                                       TerminalSender& sender)
    : QObject(&window), w(window), m_page(page), m_state(state), m_serial(serial),
      m_sender(sender) {
    using TC = TerminalCommands;
    fill(m_page.cbbChNo, TC::cbbChNo(), QStringLiteral("1"));
    fill(m_page.cbbMulti, TC::cbbMulti(), QStringLiteral("D"));
    fill(m_page.cbbSensorType, TC::cbbSensorType(), TC::cbbSensorType().value(0));
    fill(m_page.cbbWaitTime, TC::cbbWaitTime(), TC::kDefaultWaitTime);
    fill(m_page.cbbVWMode, TC::cbbVWMode(), QString());
    fill(m_page.cbbRUVOcommand, TC::cbbRUVOcommand(), TC::cbbRUVOcommand().value(0));
    fill(m_page.cbbSendKVXID, TC::cbbSendKVXID(), TC::cbbSendKVXID().value(0));
    fill(m_page.cbbSDCardCmd, TC::cbbSDCardCmd(), TC::cbbSDCardCmd().value(0));

    connect(m_page.btnComSearch, &QToolButton::clicked, this, &TerminalController::ComPortSearch);
    connect(m_page.btnComOpen, &QPushButton::clicked, this, &TerminalController::btnComOpenClick);
    connect(m_page.SpeedButton15, &QPushButton::clicked, this,
            [this] { m_state.panes.mmoRxTemp.clear(); });
    for (int n = 1; n <= 9; ++n)
        connect(m_page.btnTMLSend[n - 1], &QPushButton::clicked, this, [this, n] { sendLine(n); });
    connect(m_page.Button11, &QPushButton::clicked, this, &TerminalController::Button11Click);
    connect(m_page.Button12, &QPushButton::clicked, this, &TerminalController::Button12Click);
    connect(m_page.Button13, &QPushButton::clicked, this, &TerminalController::Button13Click);
    connect(m_page.cbbSensorType, &QComboBox::currentTextChanged, this,
            [this](const QString& type) {
                // Choosing a type other than "VW" empties the VW mode; a "VW" type keeps the
                // current mode.
                m_page.cbbVWMode->setEditText(
                    TerminalCommands::vwModeFor(type, m_page.cbbVWMode->currentText()));
            });
    connect(&m_sender, &TerminalSender::senderCountChanged, this, [this](int count, int total) {
        // Shows the sender's count as "count/total", for example "2/5" during the second of five
        // sends.
        m_page.LB_SenderCount->setText(QStringLiteral("%1/%2").arg(count).arg(total));
    });
    connect(&m_serial, &SerialLink::portLost, this,
            [this] { m_page.btnComOpen->setText(QStringLiteral("ComOpen")); });
    w.hooks.openTerminal = [this] { OpenTerminal(); };
    w.hooks.saveTerminal = [this] { SaveTerminal(); };
}

QString TerminalController::selectedLogId() const {
    const int i = m_state.nodes.Selected_index;
    // Any index outside the node table gives an empty id to the builders.
    return i >= 0 && i < config::kNodeCount ? m_state.nodes.DeviceInfo[i].DeviceSet.LogID
                                            : QString();
}

void TerminalController::ComPortSearch() {
    m_page.cbbPortno->clear();
    m_page.cbbPortno->addItems(SerialLink::ComPortSearch());
    m_page.cbbPortno->setCurrentIndex(0);
}

void TerminalController::btnComOpenClick() {
    // The button toggles: a click on an open port closes it.
    if (m_serial.isOpen()) {
        m_serial.close();
        m_page.btnComOpen->setText(QStringLiteral("ComOpen"));
        return;
    }
    const int rate = common::StrToIntDef(m_page.cbbBaudrate->currentText(), -1);
    // A baud rate text that is not a number leaves the port closed and the button unchanged.
    if (rate < 0) return;
    if (!m_serial.TCP_ComportOpen(m_page.cbbPortno->currentText(), rate)) return;
    // An opened port switches the sending target to the COM port.
    m_page.rdbComTerminal->setChecked(true);
    m_page.btnComOpen->setText(QStringLiteral("ComClose"));
}

void TerminalController::sendLine(int n) {
    // When refusedNow() holds, nothing is sent and the state is unchanged.
    if (refusedNow()) return;
    m_state.Start_flg();
    // Replies are routed to the current page; a TCP send replaces this with 4.
    m_state.exchange.RxTypeIndex = w.PageControl1->currentIndex();
    const QString text = m_page.edtSend[n - 1]->text();
    // One check box sets both CR and LF for that line.
    const bool crlf = m_page.ckbCRLF[n - 1]->isChecked();
    m_sender.ED_SenderCount = m_page.ED_SenderCount->text();
    m_sender.Ed_Interval = m_page.Ed_Interval->text();
    if (m_page.rdbComTerminal->isChecked())
        m_sender.TerminalSendmessage(text, crlf, crlf);
    else if (m_page.rdbTCPTerminal->isChecked())
        m_sender.TCPSendmessage(text, crlf, crlf);
}

// Callers do the refusedNow check and set the route; a built line always ends in CR LF, and an
// empty one still goes out as a bare CR LF.
void TerminalController::sendBuilt(const QString& line) {
    m_sender.ED_SenderCount = m_page.ED_SenderCount->text();
    m_sender.Ed_Interval = m_page.Ed_Interval->text();
    if (m_page.rdbComTerminal->isChecked())
        m_sender.TerminalSendmessage(line, true, true);
    else if (m_page.rdbTCPTerminal->isChecked())
        m_sender.TCPSendmessage(line, true, true);
}

void TerminalController::Button11Click() {
    if (refusedNow()) return;
    m_state.Start_flg();
    m_state.exchange.RxTypeIndex = w.PageControl1->currentIndex();
    sendBuilt(TerminalCommands::channelRequest(
        selectedLogId(), m_page.cbbChNo->currentText(), m_page.cbbMulti->currentText(),
        m_page.cbbSensorType->currentText(), m_page.cbbWaitTime->currentText(),
        m_page.cbbVWMode->currentText()));
}

void TerminalController::Button12Click() {
    if (refusedNow()) return;
    m_state.Start_flg();
    m_state.exchange.RxTypeIndex = w.PageControl1->currentIndex();
    sendBuilt(
        TerminalCommands::loggerCommand(m_page.cbbRUVOcommand->currentText(), selectedLogId()));
}

void TerminalController::Button13Click() {
    if (refusedNow()) return;
    m_state.Start_flg();
    m_state.exchange.RxTypeIndex = w.PageControl1->currentIndex();
    sendBuilt(TerminalCommands::kvxSensorRequest(
        selectedLogId(), m_page.cbbSendKVXID->currentText(), m_page.cbbSDCardCmd->currentText()));
}

void TerminalController::SaveTerminal() {
    QStringList lines;
    for (QLineEdit* e : m_page.edtSend)
        lines << e->text();
    // The store always writes nine lines, in the order of edtSend.
    TerminalStore::SaveTerminal(lines);
}

void TerminalController::OpenTerminal() {
    m_state.panes.mmoRxTemp.clear();
    const QStringList lines = TerminalStore::OpenTerminal();
    // A file with fewer lines leaves the remaining boxes as they were.
    for (int i = 0; i < lines.size() && i < 9; ++i)
        m_page.edtSend[i]->setText(lines.at(i));
    m_state.panes.mmoRxTemp.clear();
}

} // namespace lgx::link::ui
