/*
 * Keeps a result data file as one byte buffer plus a list of line spans, and cuts fields,
 * date-time keys and dates out of those spans only when asked. setBytes rebuilds the spans and
 * drops the prefix index; linesOf rebuilds that index on its first call afterwards. Both the spans
 * and the index point into the buffer, so the buffer changes only through setBytes. allEntries and
 * entriesBetween pass every line through dateTimeKey to build the date-time list, and linesOf
 * later looks up those entries.
 */
#include "kvx/ChartData.h"

#include "common/CodePage.h"

#include <QFile>
#include <cstring>

namespace lgx::kvx {
namespace {

constexpr qsizetype kKeyLength = 17; // "yy-mm-dd,hh:mm:ss"

bool isSeparator(char c) {
    return c == ',' || c == ' ' || c == '\t';
}

// ASCII text needs no code-page work; anything else goes through the code page.
QString decode(QByteArrayView bytes) {
    for (char c : bytes)
        if (uchar(c) >= 0x80) return common::CodePage::decode(bytes.toByteArray());
    return QString::fromLatin1(bytes);
}

// Accepts one to four decimal digits with no sign or blanks, so values run from 0 to 9999.
std::optional<int> number(QByteArrayView t) {
    if (t.isEmpty() || t.size() > 4) return std::nullopt;
    int v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// The line number counts non-blank lines from 1, since blank lines get no span.
QString lineError(int line, const QString& what) {
    return QStringLiteral("%1번째 줄: %2").arg(line + 1).arg(what);
}

} // namespace

bool ChartData::load(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error =
                QStringLiteral("데이터 파일을 열 수 없습니다: %1 (%2)").arg(path, f.errorString());
        return false;
    }
    setBytes(f.readAll());
    return true;
}

void ChartData::setBytes(QByteArray bytes) {
    m_bytes = std::move(bytes);
    m_lines.clear();
    m_byPrefix.clear();
    m_indexed = false;
    const char* data = m_bytes.constData();
    const qsizetype size = m_bytes.size();
    m_lines.reserve(size_t(size / 64 + 1));
    qsizetype pos = 0;
    while (pos < size) {
        const void* nl = std::memchr(data + pos, '\n', size_t(size - pos));
        const qsizetype end = nl ? static_cast<const char*>(nl) - data : size;
        qsizetype length = end - pos;
        // Only a CR right before the LF or the buffer's end is dropped, so CR LF and LF endings
        // give the same span.
        if (length > 0 && data[pos + length - 1] == '\r') --length;
        // Blank lines carry no data; they are not lines of the file's table.
        bool blank = true;
        for (qsizetype i = pos; i < pos + length && blank; ++i)
            blank = data[i] == ' ' || data[i] == '\t';
        if (!blank) m_lines.push_back({pos, length});
        // A last line without an LF ends at the buffer's end, and pos then passes size, which ends
        // the loop.
        pos = end + 1;
    }
}

QByteArrayView ChartData::lineBytes(int i) const {
    const Span& s = m_lines[size_t(i)];
    return QByteArrayView(m_bytes.constData() + s.start, s.length);
}

QString ChartData::lineText(int i) const {
    return decode(lineBytes(i));
}

QString ChartData::text(int count) const {
    count = qMin(count, lineCount());
    if (count <= 0) return {};
    const Span& last = m_lines[size_t(count - 1)];
    // The byte range runs from the first line to the end of line count-1, so blank lines between
    // them and their line endings are kept. Example: "a\r\n\r\nb" with count 2 gives "a\n\nb".
    QByteArray bytes =
        m_bytes.mid(m_lines.front().start, last.start + last.length - m_lines.front().start);
    bytes.replace("\r\n", "\n");
    return decode(bytes);
}

QVector<QByteArrayView> ChartData::fields(QByteArrayView line) {
    QVector<QByteArrayView> out;
    qsizetype start = 0;
    while (true) {
        const qsizetype comma = line.indexOf(',', start);
        const qsizetype end = comma < 0 ? line.size() : comma;
        const QByteArrayView part = line.sliced(start, end - start);
        // Blanks inside a comma-separated part separate fields too.
        const qsizetype before = out.size();
        qsizetype i = 0;
        while (i < part.size()) {
            while (i < part.size() && (part[i] == ' ' || part[i] == '\t'))
                ++i;
            const qsizetype from = i;
            while (i < part.size() && part[i] != ' ' && part[i] != '\t')
                ++i;
            if (i > from) out.append(part.sliced(from, i - from));
        }
        // An empty comma part still yields one empty field, so later fields keep their numbers:
        // "a, b,,c d" gives a, b, empty, c, d.
        if (out.size() == before) out.append(part.first(0));
        if (comma < 0) break;
        start = comma + 1;
    }
    return out;
}

std::optional<QString> ChartData::dateTimeKey(int i) const {
    const QByteArrayView line = lineBytes(i);
    // The common form: 17 characters, comma at 8, nothing blank, a comma or the end after them.
    if (line.size() >= kKeyLength && line.at(8) == ',' &&
        (line.size() == kKeyLength || line.at(kKeyLength) == ',')) {
        const QByteArrayView key = line.first(kKeyLength);
        // When those 17 bytes hold no blank and only the one comma, they equal field 0 + "," +
        // field 1, so the field split is skipped.
        if (key.indexOf(' ') < 0 && key.indexOf('\t') < 0 && key.indexOf(',') == 8)
            return decode(key);
    }
    const QVector<QByteArrayView> f = fields(line);
    if (f.size() < 2) return std::nullopt;
    return decode(f[0]) + QLatin1Char(',') + decode(f[1]);
}

const QVector<int>& ChartData::linesOf(const QString& entry) const {
    if (!m_indexed) {
        m_byPrefix.reserve(lineCount());
        // Lines shorter than 17 bytes are keyed by the whole line. An entry matches only lines
        // whose key bytes equal the entry encoded in the code page.
        for (int i = 0; i < lineCount(); ++i)
            m_byPrefix[lineBytes(i).first(qMin(lineBytes(i).size(), kKeyLength)).toByteArray()]
                .append(i);
        m_indexed = true;
    }
    // An unknown entry gets a reference to one shared empty list. Returned lists stay valid until
    // setBytes clears the index.
    static const QVector<int> none;
    const auto it = m_byPrefix.constFind(common::CodePage::encode(entry));
    return it == m_byPrefix.cend() ? none : *it;
}

std::optional<QDate> readDate(QByteArrayView text, int currentYear) {
    text = text.trimmed();
    const qsizetype a = text.indexOf('-');
    const qsizetype b = a < 0 ? -1 : text.indexOf('-', a + 1);
    if (a < 0 || b < 0) return std::nullopt;
    const auto y = number(text.first(a));
    const auto m = number(text.sliced(a + 1, b - a - 1));
    const auto d = number(text.sliced(b + 1));
    if (!y || !m || !d || a > 4 || m > 99 || d > 99) return std::nullopt;
    int year = *y;
    if (a <= 2) { // two-digit year: the window of 100 years starting 50 years back
        // Example with currentYear 2024: the window starts at 1974, so "80" becomes 1980. "24"
        // first becomes 1924, which is below the start, and then 2024. A one-digit year is handled
        // the same way.
        const int windowStart = currentYear - 50;
        year += windowStart - windowStart % 100;
        if (year < windowStart) year += 100;
    }
    const QDate date(year, *m, *d);
    if (!date.isValid()) return std::nullopt;
    return date;
}

namespace {
// accept returns nullopt for an unreadable line, false to skip it and true to list it. The first
// unreadable line, or the first line without a key, stops the listing and keeps the entries found
// before it.
template <class Accept> DateListResult listEntries(const ChartData& data, Accept accept) {
    DateListResult r;
    r.entries.reserve(data.lineCount());
    for (int i = 0; i < data.lineCount(); ++i) {
        const std::optional<QString> key = data.dateTimeKey(i);
        if (!key) {
            r.error = lineError(i, QStringLiteral("날짜와 시간 필드가 없습니다."));
            return r;
        }
        const std::optional<bool> ok = accept(i);
        if (!ok) {
            r.error = lineError(i, QStringLiteral("날짜를 읽을 수 없습니다: %1").arg(*key));
            return r;
        }
        if (*ok) r.entries.append(*key);
    }
    return r;
}
} // namespace

DateListResult allEntries(const ChartData& data) {
    return listEntries(data, [](int) { return std::optional<bool>(true); });
}

DateListResult entriesBetween(const ChartData& data, QDate from, QDate to, int currentYear) {
    return listEntries(data, [&](int i) -> std::optional<bool> {
        const QByteArrayView line = data.lineBytes(i);
        // The date field is the bytes before the first comma, blank or tab.
        qsizetype end = 0;
        while (end < line.size() && !isSeparator(line.at(end)))
            ++end;
        const std::optional<QDate> date = readDate(line.first(end), currentYear);
        if (!date) return std::nullopt;
        return *date >= from && *date <= to;
    });
}

} // namespace lgx::kvx
