/*
 * Keeps each logger slot's write-mode flag, the progress value and a busy counter, and emits a
 * signal only when one of them actually changes. It also passes the operations' needs through to
 * RunState: slot lookup, transactions, status text, dialogs and stop flags. Every method that
 * takes a slot checks slotInRange first, so an out-of-range slot reads as not in write mode and
 * gives an empty last line and a false run or send. run and sendOnly empty the slot's ClientBuff
 * before anything goes out, so lastLine afterwards holds only the new reply.
 */
#include "kvx/Converter.h"

#include "app/RunState.h"
#include "common/Dialogs.h"
#include "link/Transaction.h"

#include <algorithm>

namespace lgx::kvx {

using app::RunState;

namespace {
// The KVX tab's position on the main window: lines received while it runs go to `mmoKVX_RX`.
constexpr int kKvxRoute = 3;
} // namespace

Converter::Converter(RunState& state, QObject* parent) : QObject(parent), m_state(state) {}

bool Converter::writeMode(int slot) const {
    return RunState::slotInRange(slot) && m_writeMode[slot];
}

void Converter::setWriteMode(int slot, bool on) {
    // An out-of-range slot is ignored, and an unchanged value emits nothing.
    if (!RunState::slotInRange(slot) || m_writeMode[slot] == on) return;
    m_writeMode[slot] = on;
    emit writeModeChanged(slot, on);
}

void Converter::forgetWriteModes() {
    // Going through setWriteMode means only the slots that were on emit writeModeChanged(slot,
    // false).
    for (int slot = 0; slot < config::kSlotCount; ++slot)
        setWriteMode(slot, false);
}

void Converter::setProgress(int percent) {
    // The value is clamped before the comparison, so 150 followed by 120 both become 100 and the
    // second call emits nothing.
    percent = std::clamp(percent, 0, 100);
    if (percent == m_progress) return;
    m_progress = percent;
    emit progressChanged(percent);
}

int Converter::slotOf(int nodeIndex) const {
    const int slot = m_state.clientSlot(nodeIndex);
    return RunState::slotInRange(slot) ? slot : -1;
}

QString Converter::logId(int nodeIndex) const {
    return link::nodeLogId(m_state, nodeIndex);
}

bool Converter::connected(int slot) const {
    return m_state.slotConnected(slot);
}

bool Converter::run(int slot, const link::CommandSpec& command) {
    if (!RunState::slotInRange(slot)) return false;
    // Emptying the buffer first means lastLine shows this transaction's reply and not a leftover
    // one.
    m_state.clients.ClientBuff[slot].clear();
    return link::runTransaction(m_state, slot, command);
}

QString Converter::lastLine(int slot) const {
    return RunState::slotInRange(slot) ? m_state.clients.ClientBuff[slot] : QString();
}

bool Converter::sendOnly(int slot, const QString& line) {
    if (!RunState::slotInRange(slot)) return false;
    m_state.clients.ClientBuff[slot].clear();
    const bool sent = link::sendLine(m_state, slot, line);
    // The line is shown only when it was actually sent, and it passes through the same masking as
    // every other status text.
    if (sent) status(3, line);
    return sent;
}

void Converter::start() {
    m_state.Start_flg();
}

void Converter::routeToTab() {
    m_state.exchange.RxTypeIndex = kKvxRoute;
}

void Converter::pause(int ms) {
    m_state.delay(ms);
}

void Converter::status(int panel, const QString& text) {
    m_state.setStatus(panel, maskSecrets(text));
}

common::LineList& Converter::replies() {
    return m_state.panes.mmoKVX_RX;
}

void Converter::message(bool allowed, const QString& text) {
    if (allowed) common::Dialogs::current().message(text);
}

bool Converter::ask(const QString& text) {
    return common::Dialogs::current().question(text);
}

int Converter::beginButton(int nodeIndex, const QString& notConnectedText) {
    const int slot = m_state.clientSlot(nodeIndex);
    // Slot 0 is turned away silently, just like an out-of-range slot, with no message.
    if (slot <= 0 || !RunState::slotInRange(slot)) return -1;
    if (!m_state.slotConnected(slot)) {
        message(true, notConnectedText);
        return -1;
    }
    // The stop flags and the reply route change only after both checks pass, so a refused button
    // leaves the run state as it was.
    start();
    routeToTab();
    return slot;
}

void Converter::setBusy(int delta) {
    // busyChanged fires only on the change between zero and a positive count. With nested Busy
    // scopes the counts go 0→1 (emits true), 1→2, 2→1, then 1→0 (emits false). std::max keeps the
    // count from going below zero.
    const bool before = m_busy > 0;
    m_busy = std::max(0, m_busy + delta);
    if (before != (m_busy > 0)) emit busyChanged(m_busy > 0);
}

} // namespace lgx::kvx
