/*
 * Reads and edits an INI text held as its list of lines, so saving writes back every line it did
 * not change. Lookups take the first matching section header, then the first matching key before
 * the next header.
 */
#include "update/IniFile.h"

#include "common/CodePage.h"

namespace lgx::update {
namespace {
// Example: "[ Net ] x" is a section line naming "Net"; the name ends at the first ']'.
bool isSectionLine(const QString& line, QString* name = nullptr) {
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')) || !t.contains(QLatin1Char(']'))) return false;
    if (name) *name = t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
    return true;
}

// Splits at the first '=', so a value may itself contain '='.
bool keyOf(const QString& line, QString* key) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) return false;
    *key = line.left(eq).trimmed();
    return true;
}

QString unquoted(QString v) {
    v = v.trimmed();
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
        v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

IniFile IniFile::fromBytes(const QByteArray& bytes) {
    IniFile ini;
    QString text = common::CodePage::decode(bytes);
    // Dropping every CR before splitting at LF reads CR LF files and LF files alike.
    text.remove(QLatin1Char('\r'));
    ini.m_lines = text.split(QLatin1Char('\n'));
    // A final line break leaves one empty last entry; toBytes restores that break by ending every
    // line with CR LF.
    if (!ini.m_lines.isEmpty() && ini.m_lines.constLast().isEmpty()) ini.m_lines.removeLast();
    return ini;
}

QByteArray IniFile::toBytes() const {
    QString text;
    for (const QString& line : m_lines)
        text += line + QStringLiteral("\r\n");
    return common::CodePage::encode(text);
}

qsizetype IniFile::findSection(const QString& section) const {
    QString name;
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        if (isSectionLine(m_lines[i], &name) && sameName(name, section)) return i;
    return -1;
}

qsizetype IniFile::sectionEnd(qsizetype header) const {
    qsizetype i = header + 1;
    while (i < m_lines.size() && !isSectionLine(m_lines[i]))
        ++i;
    return i;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    const qsizetype header = findSection(section);
    if (header < 0) return std::nullopt;
    QString k;
    for (qsizetype i = header + 1, end = sectionEnd(header); i < end; ++i)
        if (keyOf(m_lines[i], &k) && sameName(k, key))
            return unquoted(m_lines[i].mid(m_lines[i].indexOf(QLatin1Char('=')) + 1));
    return std::nullopt;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    qsizetype header = findSection(section);
    if (header < 0) {
        // A new section goes to the end, apart from the one before it by a blank line.
        if (!m_lines.isEmpty() && !m_lines.constLast().trimmed().isEmpty()) m_lines << QString();
        m_lines << QLatin1Char('[') + section + QLatin1Char(']') << key + QLatin1Char('=') + value;
        return;
    }
    const qsizetype end = sectionEnd(header);
    qsizetype lastKey = header;
    QString k;
    for (qsizetype i = header + 1; i < end; ++i) {
        if (!keyOf(m_lines[i], &k)) continue;
        if (sameName(k, key)) {
            // The key is written as the file spells it, trimmed, and the blanks around '=' are
            // dropped.
            m_lines[i] = k + QLatin1Char('=') + value;
            return;
        }
        lastKey = i;
    }
    // Goes after the section's last key line, or right after the header when there is none, so
    // blank lines that end the section stay below it.
    m_lines.insert(lastKey + 1, key + QLatin1Char('=') + value);
}

bool IniFile::wellFormed() const {
    QString k;
    for (const QString& line : m_lines) {
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || isSectionLine(t)) continue;
        // Example: "junk" or "=5" makes the text ill-formed.
        if (!keyOf(t, &k) || k.isEmpty()) return false;
    }
    return true;
}

} // namespace lgx::update
