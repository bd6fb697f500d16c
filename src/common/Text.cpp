#include "common/Text.h"

#include <QSaveFile>

namespace lgx::common {

int StrToIntDef(const QString& text, int fallback) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return fallback;
    bool ok = false;
    qlonglong v = 0;
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    if (!ok || v < INT_MIN || v > INT_MAX) return fallback;
    return static_cast<int>(v);
}

int Hex(const QString& text, int fallback) {
    long long value = 0;
    for (QChar c : text) {
        int digit = -1;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = c.unicode() - '0';
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            digit = c.unicode() - 'A' + 10;
        if (digit < 0) return fallback;
        value = value * 16 + digit;
        if (value > INT_MAX) return fallback;
    }
    return static_cast<int>(value);
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

} // namespace lgx::common
