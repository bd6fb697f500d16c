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
    fill(w.tabTerminal->cbbChNo, TC::cbbChNo(), QStringLiteral("1"));
    fill(w.tabTerminal->cbbMulti, TC::cbbMulti(), QStringLiteral("D"));
    fill(w.tabTerminal->cbbSensorType, TC::cbbSensorType(), TC::cbbSensorType().value(0));
    fill(w.tabTerminal->cbbWaitTime, TC::cbbWaitTime(), TC::kDefaultWaitTime);
    fill(w.tabTerminal->cbbVWMode, TC::cbbVWMode(), QString());
    fill(w.tabTerminal->cbbRUVOcommand, TC::cbbRUVOcommand(), TC::cbbRUVOcommand().value(0));
    fill(w.tabTerminal->cbbSendKVXID, TC::cbbSendKVXID(), TC::cbbSendKVXID().value(0));
    fill(w.tabTerminal->cbbSDCardCmd, TC::cbbSDCardCmd(), TC::cbbSDCardCmd().value(0));

    connect(w.tabTerminal->btnComSearch, &QToolButton::clicked, this,
            &TerminalController::ComPortSearch);
    connect(w.tabTerminal->btnComOpen, &QPushButton::clicked, this,
            &TerminalController::btnComOpenClick);
    connect(w.tabTerminal->SpeedButton15, &QPushButton::clicked, this,
            [this] { m_state.panes.mmoRxTemp.clear(); });
    for (int n = 1; n <= 9; ++n)
        connect(w.tabTerminal->btnTMLSend[n - 1], &QPushButton::clicked, this,
                [this, n] { sendLine(n); });
    connect(w.tabTerminal->Button11, &QPushButton::clicked, this,
            &TerminalController::Button11Click);
    connect(w.tabTerminal->Button12, &QPushButton::clicked, this,
            &TerminalController::Button12Click);
    connect(w.tabTerminal->Button13, &QPushButton::clicked, this,
            &TerminalController::Button13Click);
    connect(w.tabTerminal->cbbSensorType, &QComboBox::currentTextChanged, this,
            [this](const QString& type) {
                w.tabTerminal->cbbVWMode->setEditText(
                    TerminalCommands::vwModeFor(type, w.tabTerminal->cbbVWMode->currentText()));
            });
    connect(&m_sender, &TerminalSender::senderCountChanged, this, [this](int count, int total) {
        w.tabTerminal->LB_SenderCount->setText(QStringLiteral("%1/%2").arg(count).arg(total));
    });
    connect(&m_serial, &SerialLink::portLost, this,
            [this] { w.tabTerminal->btnComOpen->setText(QStringLiteral("ComOpen")); });
    w.hooks.openTerminal = [this] { OpenTerminal(); };
    w.hooks.saveTerminal = [this] { SaveTerminal(); };
}

QString TerminalController::selectedLogId() const {
    const int i = m_state.nodes.Selected_index;
    return i >= 0 && i < config::kNodeCount ? m_state.nodes.DeviceInfo[i].DeviceSet.LogID
                                            : QString();
}

void TerminalController::ComPortSearch() {
    w.tabTerminal->cbbPortno->clear();
    w.tabTerminal->cbbPortno->addItems(SerialLink::ComPortSearch());
    w.tabTerminal->cbbPortno->setCurrentIndex(0);
}

void TerminalController::btnComOpenClick() {
    if (m_serial.isOpen()) {
        m_serial.close();
        w.tabTerminal->btnComOpen->setText(QStringLiteral("ComOpen"));
        return;
    }
    const int rate = common::StrToIntDef(w.tabTerminal->cbbBaudrate->currentText(), -1);
    if (rate < 0) return;
    if (!m_serial.TCP_ComportOpen(w.tabTerminal->cbbPortno->currentText(), rate)) return;
    w.tabTerminal->rdbComTerminal->setChecked(true);
    w.tabTerminal->btnComOpen->setText(QStringLiteral("ComClose"));
}

void TerminalController::sendLine(int n) {
    if (refusedNow()) return;
    m_state.Start_flg();
    m_state.exchange.RxTypeIndex = w.PageControl1->currentIndex();
    const QString text = w.tabTerminal->edtSend[n - 1]->text();
    const bool crlf = w.tabTerminal->ckbCRLF[n - 1]->isChecked();
    m_sender.ED_SenderCount = w.tabTerminal->ED_SenderCount->text();
    m_sender.Ed_Interval = w.tabTerminal->Ed_Interval->text();
    if (w.tabTerminal->rdbComTerminal->isChecked())
        m_sender.TerminalSendmessage(text, crlf, crlf);
    else if (w.tabTerminal->rdbTCPTerminal->isChecked())
        m_sender.TCPSendmessage(text, crlf, crlf);
}

void TerminalController::sendBuilt(const QString& line) {
    m_sender.ED_SenderCount = w.tabTerminal->ED_SenderCount->text();
    m_sender.Ed_Interval = w.tabTerminal->Ed_Interval->text();
    if (w.tabTerminal->rdbComTerminal->isChecked())
        m_sender.TerminalSendmessage(line, true, true);
    else if (w.tabTerminal->rdbTCPTerminal->isChecked())
        m_sender.TCPSendmessage(line, true, true);
}

void TerminalController::Button11Click() {
    if (refusedNow()) return;
    m_state.Start_flg();
    m_state.exchange.RxTypeIndex = w.PageControl1->currentIndex();
    sendBuilt(TerminalCommands::channelRequest(
        selectedLogId(), w.tabTerminal->cbbChNo->currentText(),
        w.tabTerminal->cbbMulti->currentText(), w.tabTerminal->cbbSensorType->currentText(),
        w.tabTerminal->cbbWaitTime->currentText(), w.tabTerminal->cbbVWMode->currentText()));
}

void TerminalController::Button12Click() {
    if (refusedNow()) return;
    m_state.Start_flg();
    m_state.exchange.RxTypeIndex = w.PageControl1->currentIndex();
    sendBuilt(TerminalCommands::loggerCommand(w.tabTerminal->cbbRUVOcommand->currentText(),
                                              selectedLogId()));
}

void TerminalController::Button13Click() {
    if (refusedNow()) return;
    m_state.Start_flg();
    m_state.exchange.RxTypeIndex = w.PageControl1->currentIndex();
    sendBuilt(TerminalCommands::kvxSensorRequest(selectedLogId(),
                                                 w.tabTerminal->cbbSendKVXID->currentText(),
                                                 w.tabTerminal->cbbSDCardCmd->currentText()));
}

void TerminalController::SaveTerminal() {
    QStringList lines;
    for (QLineEdit* e : w.tabTerminal->edtSend)
        lines << e->text();
    TerminalStore::SaveTerminal(lines);
}

void TerminalController::OpenTerminal() {
    m_state.panes.mmoRxTemp.clear();
    const QStringList lines = TerminalStore::OpenTerminal();
    for (int i = 0; i < lines.size() && i < 9; ++i)
        w.tabTerminal->edtSend[i]->setText(lines.at(i));
    m_state.panes.mmoRxTemp.clear();
}

} // namespace lgx::link::ui
