/*
 * Holds a list of lines and signals each change: append reports the index of the new line through
 * appended, while clear and setLines replace everything and emit reset.
 */
#include "common/LineList.h"

namespace lgx::common {

LineList::LineList(const QString& name, QObject* parent) : QObject(parent) {
    setObjectName(name);
}

void LineList::append(const QString& line) {
    m_lines.append(line);
    // The index is taken after the append, so the first line ever added reports 0.
    emit appended(int(m_lines.size()) - 1);
}

void LineList::clear() {
    m_lines.clear();
    emit reset();
}

void LineList::setLines(const QStringList& lines) {
    m_lines = lines;
    emit reset();
}

} // namespace lgx::common
