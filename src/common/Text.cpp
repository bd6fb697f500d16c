/*
 * Provides lenient text-to-number parsers that return a fallback on any bad input, a pattern-based
 * decimal formatter that rounds on 15 significant digits, and an atomic file write through
 * QSaveFile.
 */
#include "common/Text.h"

#include <QSaveFile>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace lgx::common {

int StrToIntDef(const QString& text, int fallback) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return fallback;
    bool ok = false;
    qlonglong v = 0;
    // A leading '$' selects hexadecimal, so "$1F" gives 31.
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    // A value outside int, such as "3000000000", gives the fallback rather than a wrapped number.
    if (!ok || v < INT_MIN || v > INT_MAX) return fallback;
    return static_cast<int>(v);
}

// Empty text gives 0 because the loop never runs; lower-case letters are rejected.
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
        // The check runs after each digit, so value never grows past INT_MAX * 16 + 15 and cannot
        // overflow long long.
        if (value > INT_MAX) return fallback;
    }
    return static_cast<int>(value);
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    // On a short write, cancelWriting discards the temporary file and leaves any existing file at
    // path untouched.
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

} // namespace lgx::common

namespace lgx::common {

double StrToFloatDef(QByteArrayView text, double fallback) {
    text = text.trimmed();
    // The '+' is removed by hand because from_chars accepts only a leading '-'.
    if (text.startsWith('+')) text = text.sliced(1);
    if (text.isEmpty()) return fallback;
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    // The fixed format rejects exponents, and ptr != end rejects trailing text, so "1.5x" gives
    // the fallback.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return fallback;
    return value;
}

double StrToFloatDef(const QString& text, double fallback) {
    // toLatin1 turns non-Latin-1 characters into bytes that from_chars rejects.
    return StrToFloatDef(QByteArrayView(text.trimmed().toLatin1()), fallback);
}

namespace {
// |value| rounded to `decimals` places, as a string of digits scaled by 10^decimals: the number is
// first cut to 15 significant digits, then rounded half away from zero in decimal.
QByteArray scaledDigits(double value, int decimals) {
    char buf[40];
    // For example, 2.675 prints as 2.67500000000000e+00, giving the mantissa "267500000000000" and
    // exponent 0. With two decimals keep is 3, so digits starts as "267" and the next digit, '5',
    // rounds it to "268".
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value)); // d.dddddddddddddde+XX
    QByteArray mantissa = QByteArray(buf, 1) + QByteArray(buf + 2, 14);
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    const int keep = exponent + 1 + decimals; // mantissa digits that stay
    // When keep is 0, digits is empty and only the rounding digit decides: 0.006 with two decimals
    // becomes "1" (0.01), and 0.004 becomes "0".
    if (keep < 0) return QByteArray("0");
    QByteArray digits = mantissa.left(keep);
    if (keep > mantissa.size()) digits += QByteArray(keep - mantissa.size(), '0');
    if (keep < mantissa.size() && mantissa.at(keep) >= '5') {
        qsizetype i = digits.size() - 1;
        for (; i >= 0 && digits.at(i) == '9'; --i)
            digits[i] = '0';
        if (i < 0)
            digits.prepend('1');
        else
            digits[i] = char(digits.at(i) + 1);
    }
    return digits.isEmpty() ? QByteArray("0") : digits;
}
} // namespace

QString FormatFloat(const QString& pattern, double value) {
    // Infinity and NaN bypass the pattern and use QString::number.
    if (!std::isfinite(value)) return QString::number(value);
    const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? pattern : pattern.left(dot);
    const QString frac = dot < 0 ? QString() : pattern.mid(dot + 1);
    const int minWhole = int(whole.count(QLatin1Char('0')));
    const int minFrac = int(frac.count(QLatin1Char('0')));
    const int maxFrac = int(frac.size());

    QByteArray digits = scaledDigits(value, maxFrac);
    // Pads so that at least one integer digit precedes the maxFrac fraction digits, e.g. "5" with
    // maxFrac 2 becomes "005".
    if (digits.size() <= maxFrac) digits.prepend(QByteArray(maxFrac + 1 - digits.size(), '0'));
    QByteArray intPart = digits.left(digits.size() - maxFrac);
    QByteArray fracPart = digits.right(maxFrac);
    while (intPart.size() > 1 && intPart.startsWith('0'))
        intPart.remove(0, 1);
    // Zero is decided before trailing zeros are trimmed, so "-0.0004" in "0.0##" prints "0.0" with
    // no sign.
    const bool zero = intPart == "0" && fracPart.count('0') == fracPart.size();
    while (fracPart.size() > minFrac && fracPart.endsWith('0'))
        fracPart.chop(1);
    // Pattern "#.##" with 0.5 gives ".5", because no '0' in the whole part forces a leading digit.
    if (intPart == "0" && minWhole == 0) intPart.clear();
    while (intPart.size() < minWhole)
        intPart.prepend('0');
    QString result = QString::fromLatin1(intPart);
    if (!fracPart.isEmpty()) result += QLatin1Char('.') + QString::fromLatin1(fracPart);
    if (value < 0 && !zero) result.prepend(QLatin1Char('-'));
    return result;
}

} // namespace lgx::common
