/*
 * `receive` turns one line into a Response. It skips blank lines, records the line, takes the
 * Behaviour the script gives for it and derives the delay and the drop. `answerAs` builds the
 * lines from the device or a scripted replacement and adds decorations. `splitAnswer` then
 * truncates them or moves the rest into a later part. `m_ignored` keeps state between calls for
 * behaviours that answer only a second send.
 */
#include "sim/LoggerSession.h"

#include "sim/ClockCommands.h"

namespace lgx::sim {

LoggerSession::LoggerSession(const QString& id) : m_device(id) {}

// Example: count 3 gives E62, E00, E62.
QStringList LoggerSession::noise(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << (i % 2 == 0 ? QStringLiteral("E62 COMM TIMEOUT")
                             : QStringLiteral("E00 NO ANSWER"));
    return lines;
}

Response LoggerSession::receive(const QString& line) {
    // Blank or whitespace-only lines are neither counted nor answered.
    if (line.trimmed().isEmpty()) return {};
    m_counter.record(line);
    const Behaviour behaviour = m_script.forLine(line);
    Response response;
    response.delayMs = m_script.scaled(behaviour.replyDelayMs);
    // The line is counted first, so with drop-after 3 it is exactly the third command that drops.
    // This also applies when the behaviour is silent.
    response.drop = behaviour.dropOnCommand || m_counter.total() == m_script.dropAfterCommands();
    if (behaviour.dropOnCommand || behaviour.silent) return response;
    if (behaviour.secondSendOnly) {
        // The first send is remembered and goes unanswered, and the same line sent again is
        // answered. A different line in between replaces the remembered one.
        if (line != m_ignored) {
            m_ignored = line;
            return response;
        }
        m_ignored.clear(); // a third send counts as a first one again
    }
    response.lines = answerAs(behaviour, line);
    response.openEnd = behaviour.lastLineOpen;
    splitAnswer(response, behaviour);
    return response;
}

void LoggerSession::splitAnswer(Response& response, const Behaviour& behaviour) const {
    QStringList& lines = response.lines;
    // Example: 5 lines with drop-after 2 send 2 and then drop; 0 sends nothing but drops; a
    // negative value disables it.
    if (behaviour.dropAfterLines >= 0 && lines.size() > behaviour.dropAfterLines) {
        lines = lines.first(behaviour.dropAfterLines);
        response.drop = true;
    }
    const int pauseAfter = behaviour.pauseAfterLines;
    // Example: 5 lines with a pause after 2 send 2 now and 3 after `pauseMs`. The drop and the
    // open end move to that last part, because they belong to the end of the whole answer.
    if (pauseAfter < 0 || lines.size() <= pauseAfter) return;
    response.then = {ResponsePart{lines.mid(pauseAfter), m_script.scaled(behaviour.pauseMs),
                                  response.drop, response.openEnd}};
    lines = lines.first(pauseAfter);
    response.drop = false;
    response.openEnd = false;
}

QStringList LoggerSession::answerAs(const Behaviour& behaviour, const QString& line) {
    // With a scripted reply the device is not asked at all, so its state, measurement catch-up
    // included, stays as it was.
    QStringList lines =
        behaviour.replyInstead.isEmpty() ? m_device.answer(line) : behaviour.replyInstead;
    if (behaviour.year08) {
        for (QString& reply : lines)
            reply = ClockCommands::withYear08(reply);
    }
    if (behaviour.noiseLines > 0) lines = noise(behaviour.noiseLines) + lines; // no copy of a file
    // The final order is echo, noise, answer, prompt. `splitAnswer` counts all of these lines.
    if (behaviour.echo) lines.prepend(line);
    if (!behaviour.trailingPrompt.isEmpty()) lines << behaviour.trailingPrompt;
    return lines;
}

} // namespace lgx::sim
