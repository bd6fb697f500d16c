#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>
#include <vector>

namespace lgx::kvx {

// The lines of a result data file ("yy-mm-dd,hh:mm:ss,v1,v2,..." in the ANSI code page). The
// bytes are kept whole and indexed by line; fields are cut only where they are read, so a file of
// 100,000 lines of 250 values loads in about the time it takes to read it.
class ChartData {
public:
    // Loads a file; false with `error` set when it cannot be read (the lines stay as they were).
    bool load(const QString& path, QString* error = nullptr);
    void setBytes(QByteArray bytes);
    void clear() { setBytes({}); }

    int lineCount() const { return int(m_lines.size()); }
    bool isEmpty() const { return m_lines.empty(); }
    QByteArrayView lineBytes(int i) const;
    QString lineText(int i) const; // decoded from the ANSI code page
    // The first `count` lines as one text for display (CR LF between lines becomes "\n").
    QString text(int count) const;

    // Fields of a line: commas and blanks separate them; blanks are never part of a field.
    static QVector<QByteArrayView> fields(QByteArrayView line);
    // field 0 + "," + field 1; nullopt when the line has fewer than two fields.
    std::optional<QString> dateTimeKey(int i) const;

    // Lines whose first 17 characters equal `entry` (an entry of the date-time list).
    const QVector<int>& linesOf(const QString& entry) const;

private:
    QByteArray m_bytes;
    struct Span {
        qsizetype start;
        qsizetype length;
    };
    std::vector<Span> m_lines;
    mutable QHash<QByteArray, QVector<int>> m_byPrefix; // built at the first lookup
    mutable bool m_indexed = false;
};

// Reads "yy-mm-dd" (year-month-day, a two- or four-digit year); a two-digit year lies in the
// hundred years that begin 50 years before `currentYear`.
std::optional<QDate> readDate(QByteArrayView text, int currentYear);

struct DateListResult {
    QStringList entries;
    QString error; // the first line that could not be read stops the listing
};
// Every line's field 0 + "," + field 1, in file order.
DateListResult allEntries(const ChartData& data);
// Only the lines whose date lies from `from` through `to` (both days included).
DateListResult entriesBetween(const ChartData& data, QDate from, QDate to, int currentYear);

} // namespace lgx::kvx
