#include "link/ui/TerminalController.h"

#include "app/RunState.h"
#include "app/ui/MainWindow.h"
#include "common/Text.h"
#include "link/SerialLink.h"
#include "link/TerminalCommands.h"
#include "link/TerminalSender.h"
#include "link/TerminalStore.h"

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
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    box->setEditText(text);
}
} // namespace

TerminalController::TerminalController(app::ui::TfLGX710_Main& window, app::RunState& state,
                                       SerialLink& serial, TerminalSender& sender)
    : QObject(&window), w(window), m_state(state), m_serial(serial), m_sender(sender) {
    using TC = TerminalCommands;
    fill(w.cbbChNo, TC::cbbChNo(), QStringLiteral("1"));
    fill(w.cbbMulti, TC::cbbMulti(), QStringLiteral("D"));
    fill(w.cbbSensorType, TC::cbbSensorType(), TC::cbbSensorType().value(0));
    fill(w.cbbWaitTime, TC::cbbWaitTime(), TC::kDefaultWaitTime);
    fill(w.cbbVWMode, TC::cbbVWMode(), QString());
    fill(w.cbbRUVOcommand, TC::cbbRUVOcommand(), TC::cbbRUVOcommand().value(0));
    fill(w.cbbSendKVXID, TC::cbbSendKVXID(), TC::cbbSendKVXID().value(0));
    fill(w.cbbSDCardCmd, TC::cbbSDCardCmd(), TC::cbbSDCardCmd().value(0));

    connect(w.btnComSearch, &QToolButton::clicked, this, &TerminalController::ComPortSearch);
    connect(w.btnComOpen, &QPushButton::clicked, this, &TerminalController::btnComOpenClick);
    connect(w.SpeedButton15, &QPushButton::clicked, this,
            [this] { m_state.panes.mmoRxTemp.clear(); });
    for (int n = 1; n <= 9; ++n)
        connect(w.btnTMLSend[n - 1], &QPushButton::clicked, this, [this, n] { sendLine(n); });
    connect(w.Button11, &QPushButton::clicked, this, &TerminalController::Button11Click);
    connect(w.Button12, &QPushButton::clicked, this, &TerminalController::Button12Click);
    connect(w.Button13, &QPushButton::clicked, this, &TerminalController::Button13Click);
    connect(w.cbbSensorType, &QComboBox::currentTextChanged, this, [this](const QString& type) {
        w.cbbVWMode->setEditText(TerminalCommands::vwModeFor(type, w.cbbVWMode->currentText()));
    });
    connect(&m_sender, &TerminalSender::senderCountChanged, this, [this](int count, int total) {
        w.LB_SenderCount->setText(QStringLiteral("%1/%2").arg(count).arg(total));
    });
    connect(&m_serial, &SerialLink::portLost, this,
            [this] { w.btnComOpen->setText(QStringLiteral("ComOpen")); });
    w.hooks.openTerminal = [this] { OpenTerminal(); };
    w.hooks.saveTerminal = [this] { SaveTerminal(); };
}

QString TerminalController::selectedLogId() const {
    const int i = m_state.nodes.Selected_index;
    return i >= 0 && i < config::kNodeCount ? m_state.nodes.DeviceInfo[i].DeviceSet.LogID
                                            : QString();
}

void TerminalController::ComPortSearch() {
    w.cbbPortno->clear();
    w.cbbPortno->addItems(SerialLink::ComPortSearch());
    w.cbbPortno->setCurrentIndex(0);
}

void TerminalController::btnComOpenClick() {
    if (m_serial.isOpen()) {
        m_serial.close();
        w.btnComOpen->setText(QStringLiteral("ComOpen"));
        return;
    }
    const int rate = common::StrToIntDef(w.cbbBaudrate->currentText(), -1);
    if (rate < 0) return;
    if (!m_serial.TCP_ComportOpen(w.cbbPortno->currentText(), rate)) return;
    w.rdbComTerminal->setChecked(true);
    w.btnComOpen->setText(QStringLiteral("ComClose"));
}

void TerminalController::sendLine(int n) {
    m_state.Start_flg();
    m_state.exchange.RxTypeIndex = w.PageControl1->currentIndex();
    const QString text = w.edtSend[n - 1]->text();
    const bool crlf = w.ckbCRLF[n - 1]->isChecked();
    m_sender.ED_SenderCount = w.ED_SenderCount->text();
    m_sender.Ed_Interval = w.Ed_Interval->text();
    if (w.rdbComTerminal->isChecked())
        m_sender.TerminalSendmessage(text, crlf, crlf);
    else if (w.rdbTCPTerminal->isChecked())
        m_sender.TCPSendmessage(text, crlf, crlf);
}

void TerminalController::sendBuilt(const QString& line) {
    m_sender.ED_SenderCount = w.ED_SenderCount->text();
    m_sender.Ed_Interval = w.Ed_Interval->text();
    if (w.rdbComTerminal->isChecked())
        m_sender.TerminalSendmessage(line, true, true);
    else if (w.rdbTCPTerminal->isChecked())
        m_sender.TCPSendmessage(line, true, true);
}

void TerminalController::Button11Click() {
    m_state.Start_flg();
    m_state.exchange.RxTypeIndex = w.PageControl1->currentIndex();
    sendBuilt(TerminalCommands::channelRequest(
        selectedLogId(), w.cbbChNo->currentText(), w.cbbMulti->currentText(),
        w.cbbSensorType->currentText(), w.cbbWaitTime->currentText(), w.cbbVWMode->currentText()));
}

void TerminalController::Button12Click() {
    m_state.Start_flg();
    m_state.exchange.RxTypeIndex = w.PageControl1->currentIndex();
    sendBuilt(TerminalCommands::loggerCommand(w.cbbRUVOcommand->currentText(), selectedLogId()));
}

void TerminalController::Button13Click() {
    m_state.Start_flg();
    m_state.exchange.RxTypeIndex = w.PageControl1->currentIndex();
    sendBuilt(TerminalCommands::kvxSensorRequest(selectedLogId(), w.cbbSendKVXID->currentText(),
                                                 w.cbbSDCardCmd->currentText()));
}

void TerminalController::SaveTerminal() {
    QStringList lines;
    for (QLineEdit* e : w.edtSend)
        lines << e->text();
    TerminalStore::SaveTerminal(lines);
}

void TerminalController::OpenTerminal() {
    m_state.panes.mmoRxTemp.clear();
    const QStringList lines = TerminalStore::OpenTerminal();
    for (int i = 0; i < lines.size() && i < 9; ++i)
        w.edtSend[i]->setText(lines.at(i));
    m_state.panes.mmoRxTemp.clear();
}

} // namespace lgx::link::ui
