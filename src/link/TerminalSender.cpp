/*
 * Sends one line several times, a set interval apart, either to the selected node's TCP client
 * slot or to the serial port. Both public sends build a reply-clearing step and a send step and
 * hand them to repeat, which encodes the line once, counts repetitions and emits the running count
 * for the label. A stop flag or a failed send ends the run early.
 */
#include "link/TerminalSender.h"

#include "app/RunState.h"
#include "common/CodePage.h"
#include "common/Text.h"
#include "link/SerialLink.h"
#include "link/Transaction.h"
#include "link/Transport.h"

namespace lgx::link {

TerminalSender::TerminalSender(app::RunState& state, SerialLink* serial, QObject* parent)
    : QObject(parent), m_state(state), m_serial(serial) {}

int TerminalSender::sendCount(const QString& countText) {
    // Example: "3" gives 3; "abc" or "" gives 1. A count of 0 or below makes repeat send nothing.
    return common::StrToIntDef(countText, 1);
}

int TerminalSender::sendInterval(const QString& intervalText) {
    return common::StrToIntDef(intervalText, 500);
}

QByteArray TerminalSender::lineBytes(const QString& text, bool cr, bool lf) {
    // Example: "AB" with both flags gives the four bytes 'A', 'B', CR, LF.
    QByteArray bytes = common::CodePage::encode(text);
    if (cr) bytes.append('\r');
    if (lf) bytes.append('\n');
    return bytes;
}

int TerminalSender::TCPSendmessage(const QString& text, bool cr, bool lf) {
    m_state.exchange.RxTypeIndex = 4;
    const int slot = m_state.clientSlot(m_state.nodes.Selected_index);
    // The slot may be outside the valid range; the clear then does nothing, and sendBytes fails,
    // so the loop stops before counting a send.
    const auto clearReply = [this, slot]() {
        if (app::RunState::slotInRange(slot)) m_state.clients.ClientBuff[slot].clear();
    };
    return repeat(text, cr, lf, clearReply, [this, slot](const QByteArray& bytes) {
        return sendBytes(m_state, slot, bytes);
    });
}

int TerminalSender::TerminalSendmessage(const QString& text, bool cr, bool lf) {
    // A closed or missing port returns 0 without touching the count label.
    if (!m_serial || !m_serial->isOpen()) return 0;
    const auto clearReply = [this]() { m_state.exchange.Buff.clear(); };
    return repeat(text, cr, lf, clearReply,
                  [this](const QByteArray& bytes) { return m_serial && m_serial->write(bytes); });
}

int TerminalSender::repeat(const QString& text, bool cr, bool lf,
                           const std::function<void()>& clearReply,
                           const std::function<bool(const QByteArray&)>& send) {
    // Local: a send started during one of our waits must not change this run's total.
    const int total = sendCount(ED_SenderCount);
    // Shows "0/total" before the first send.
    setCount(0, total);
    m_state.Start_flg();
    const QByteArray bytes = lineBytes(text, cr, lf);
    int sent = 0;
    // The stop flag is checked only here, so a stop during a wait ends the run after that wait,
    // before the next send.
    for (int i = 1; i <= total && !m_state.wait.Stop_Flag; ++i) {
        clearReply();
        setCount(i, total);
        if (!send(bytes)) break; // the link is gone: nothing more can be sent
        ++sent;
        m_state.setStatus(3, text);
        // The interval text is read again at each repetition, and a wait follows the last send
        // too: 3 sends at 500 ms take about 1500 ms.
        m_state.delay(sendInterval(Ed_Interval));
    }
    return sent;
}

void TerminalSender::setCount(int count, int total) {
    m_count = count;
    m_total = total;
    emit senderCountChanged(m_count, m_total);
}

} // namespace lgx::link
