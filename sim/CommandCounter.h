#pragma once
#include <QHash>
#include <QString>

namespace lgx::sim {

// Counts the command lines a logger received, in total and per line, so tests can check how often
// the program sent (or resent) a command.
class CommandCounter {
public:
    void record(const QString& line);
    void clear();

    int total() const { return m_total; }
    int countOf(const QString& line) const { return m_lines.value(line); }
    // Lines that start with `prefix` (letter case as sent).
    int count(const QString& prefix) const;

    // Distinct lines kept per session; further new lines count in the total only, so a long
    // fleet run cannot grow the table without bound.
    static constexpr int kDistinctLines = 10000;

private:
    QHash<QString, int> m_lines;
    int m_total = 0;
};

} // namespace lgx::sim
