#include "link/SerialLineAssembler.h"

#include "app/RunState.h"
#include "common/CodePage.h"
#include "link/ReceiveRules.h"

namespace lgx::link {
namespace {

// Bytes of the code page: a byte from 0x81 up leads a two-byte character. CR and LF are never a
// trail byte, so a line end can be found without decoding.
bool isLeadByte(char b) {
    return static_cast<unsigned char>(b) >= 0x81;
}

// Length of the part of `bytes` that ends on a whole character.
qsizetype wholeCharacters(const QByteArray& bytes) {
    qsizetype i = 0;
    while (i < bytes.size()) {
        const qsizetype len = isLeadByte(bytes[i]) ? 2 : 1;
        if (i + len > bytes.size()) break;
        i += len;
    }
    return i;
}

} // namespace

SerialLineAssembler::SerialLineAssembler(app::RunState& state, int lineCap)
    : m_state(state), m_lineCap(qMax(1, lineCap)) {}

QStringList SerialLineAssembler::feed(const QByteArray& bytes) {
    m_state.clients.FileSize[0] += bytes.size();
    QStringList lines;
    QByteArray run = m_pendingLead;
    m_pendingLead.clear();
    const auto flushRun = [this, &run, &lines]() {
        for (QChar c : common::CodePage::decode(run))
            appendCharacter(c, lines);
        run.clear();
    };
    for (char b : bytes) {
        if (b == '\n') continue;
        if (b != '\r') {
            run.append(b);
            continue;
        }
        flushRun();
        lines << completeLine();
    }
    // Keep a lead byte whose trail byte has not arrived yet for the next read.
    const qsizetype whole = wholeCharacters(run);
    m_pendingLead = run.mid(whole);
    run.truncate(whole);
    flushRun();
    return lines;
}

void SerialLineAssembler::appendCharacter(QChar c, QStringList& lines) {
    QString& temp = m_state.exchange.BuffTemp;
    temp.append(c);
    // Every "08-" of the line becomes the PC's year; earlier ones were replaced when their '-'
    // arrived, so only the end of the line can hold a new one.
    if (m_state.NowYear != QLatin1String("08") && temp.endsWith(QLatin1String("08-")))
        temp.replace(temp.size() - 3, 3, m_state.NowYear + QLatin1Char('-'));
    if (temp.size() >= m_lineCap) {
        m_state.logEvent(QStringLiteral("시리얼 수신 줄 %1자에서 자름").arg(m_lineCap));
        lines << completeLine();
    }
}

QString SerialLineAssembler::completeLine() {
    const QString line = ReceiveRules::repairYear(m_state.exchange.BuffTemp, m_state.NowYear);
    m_state.exchange.Buff = line;
    if (!line.isEmpty()) m_state.panes.mmoRxTemp.append(line);
    m_state.exchange.BuffTemp.clear();
    return line;
}

} // namespace lgx::link
