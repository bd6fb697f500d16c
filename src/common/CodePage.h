#pragma once
#include <QByteArray>
#include <QString>

namespace lgx::common {

// Converts between QString and the PC's ANSI code page (CP949 by default, as on Korean Windows).
// glibc iconv is used because Qt's "CP949" converter is IBM-949 and differs byte for byte.
class CodePage {
public:
    static QByteArray encode(const QString& text);
    static QString decode(const QByteArray& bytes);
    // Encodes and cuts to at most `capacity` bytes without splitting a double-byte character.
    static QByteArray encodeCut(const QString& text, int capacity);
    // Cuts already-encoded bytes to `capacity` without splitting a double-byte character.
    static QByteArray cutBytes(const QByteArray& bytes, int capacity);
    // The text as stored in a field of `capacity` bytes, decoded again.
    static QString fit(const QString& text, int capacity);
    static void setName(const QByteArray& iconvName); // "CP949" unless changed
    static QByteArray name();
};

} // namespace lgx::common
