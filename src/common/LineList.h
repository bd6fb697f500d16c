#pragma once
#include <QObject>
#include <QStringList>

namespace lgx::common {

// A text pane's content as a model: received lines are routed here by the logic; a view shows them
// and batches its repaint, so a long download does no widget work per line.
class LineList : public QObject {
    Q_OBJECT
public:
    explicit LineList(const QString& name = {}, QObject* parent = nullptr);
    void append(const QString& line);
    void clear();
    void setLines(const QStringList& lines);
    const QStringList& lines() const { return m_lines; }
    int count() const { return int(m_lines.size()); }
    QString text() const { return m_lines.join(QLatin1Char('\n')); }

signals:
    void appended(int firstNewLine);
    void reset();

private:
    QStringList m_lines;
};

} // namespace lgx::common
