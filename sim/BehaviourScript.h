#pragma once
#include "sim/Behaviour.h"

#include <QList>

namespace lgx::sim {

// The behaviour of each received line: the one set for the longest matching command prefix (any
// letter case), else the global one. Also the script-wide settings: the time scale applied to every
// delay (tests run 1 s delays in 10 ms) and the drop after a number of commands.
class BehaviourScript {
public:
    Behaviour& global() { return m_global; }
    void setGlobal(const Behaviour& behaviour) { m_global = behaviour; }
    void setFor(const QString& prefix, const Behaviour& behaviour);
    void clearFor(const QString& prefix);
    Behaviour forLine(const QString& line) const;

    double timeScale() const { return m_scale; }
    void setTimeScale(double scale) { m_scale = scale < 0 ? 0 : scale; }
    int scaled(int ms) const;

    // The connection drops once, right after the reply to the command with this number
    // (counted from 1 over the session); 0: never.
    int dropAfterCommands() const { return m_dropAfter; }
    void setDropAfterCommands(int count) { m_dropAfter = count; }

private:
    Behaviour m_global;
    QList<std::pair<QString, Behaviour>> m_byPrefix;
    double m_scale = 1.0;
    int m_dropAfter = 0;
};

} // namespace lgx::sim
