#pragma once
#include "sim/BehaviourScript.h"
#include "sim/CommandCounter.h"
#include "sim/LoggerDevice.h"

namespace lgx::sim {

// What a link sends back for one received line: the lines (each goes out with CR LF), after how
// long, and whether the connection drops once they are out; then, for an answer that stalls
// part-way, further parts, each after its delay counted from the part before.
struct ResponsePart {
    QStringList lines;
    int delayMs = 0;
    bool drop = false;
    bool openEnd = false; // the last line goes out without CR LF
};
struct Response {
    QStringList lines;
    int delayMs = 0;
    bool drop = false;
    bool openEnd = false; // the last line of the whole answer goes out without CR LF
    QList<ResponsePart> then;
};

// One logger as its link sees it: the device, its behaviour script and the counters of what it
// received. Still pure: a line in, a Response out; the links do the timing.
class LoggerSession {
public:
    explicit LoggerSession(const QString& id = QStringLiteral("00"));

    LoggerDevice& device() { return m_device; }
    BehaviourScript& script() { return m_script; }
    CommandCounter& counter() { return m_counter; }

    int receivedCommandCount(const QString& prefix) const { return m_counter.count(prefix); }
    int receivedCommandTotal() const { return m_counter.total(); }
    int receivedLineCount(const QString& line) const { return m_counter.countOf(line); }

    Response receive(const QString& line);

    static QStringList noise(int count); // "E62 ...", "E00 ...", alternating

private:
    QStringList answerAs(const Behaviour& behaviour, const QString& line);
    void splitAnswer(Response& response, const Behaviour& behaviour) const;

    LoggerDevice m_device;
    BehaviourScript m_script;
    CommandCounter m_counter;
    QString m_ignored; // the line a second-send-only behaviour let pass by
};

} // namespace lgx::sim
