#pragma once
#include <QByteArray>
#include <QStringList>
#include <optional>

namespace lgx::update {

// A Windows profile (INI) text: "[Section]" lines, then "Key=Value" lines. Section and key names
// match without regard to letter case; values are read trimmed of blanks (and of one pair of
// enclosing quotes), as the Windows profile functions read them. Writing keeps every other line
// of the file as it was. Files are in the ANSI code page with CR LF line ends.
class IniFile {
public:
    IniFile() = default;
    static IniFile fromBytes(const QByteArray& bytes);
    QByteArray toBytes() const;

    std::optional<QString> value(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& fallback) const {
        return value(section, key).value_or(fallback);
    }
    void setValue(const QString& section, const QString& key, const QString& value);
    // True when every line that is not blank is a section line, a comment (';') or a key line.
    bool wellFormed() const;
    const QStringList& lines() const { return m_lines; }

private:
    qsizetype findSection(const QString& section) const; // index of its header line, or -1
    qsizetype sectionEnd(qsizetype header) const;        // index of the next header, or size

    QStringList m_lines;
};

} // namespace lgx::update
