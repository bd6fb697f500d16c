/*
 * Turns panel choices into lines of measurement program text. ruvoLine builds one logger or
 * multiplexer line, and ruvoInsert places it before a trailing "INT"/"END" pair that it adds when
 * missing. kvxInsert builds a whole program for a range of sensor IDs. Results come back as
 * structs carrying the lines plus a message for the user or an error text, and the caller decides
 * what to show.
 */
#include "wizard/ProgramLines.h"

#include "common/Text.h"

namespace lgx::wizard {
namespace {

using common::StrToIntDef;

// Lies outside 0..15 and 1..10, so it never passes for a valid ID or channel.
constexpr int kNotNumber = -1;

// A logger or multiplexer ID 0..15, or kNotNumber.
int idValue(const QString& text) {
    const int v = StrToIntDef(text, kNotNumber);
    return v >= 0 && v <= 15 ? v : kNotNumber;
}

QString oneDigit(int id) {
    // The caller keeps id in 0..15: 9 gives "9", 12 gives "C".
    return QString(QChar(id < 10 ? '0' + id : 'A' + id - 10));
}

QString notNumber(const QString& what, const QString& text) {
    return QStringLiteral("%1 is not a number: %2").arg(what, text);
}

} // namespace

bool modeEnabledForSensor(const QString& sensor) {
    static const QStringList fixed{QStringLiteral("MV"), QStringLiteral("ST"), QStringLiteral("SU"),
                                   QStringLiteral("TH"), QStringLiteral("RX"), QStringLiteral("RT"),
                                   QStringLiteral("LM")};
    return !fixed.contains(sensor);
}

LineOrError ruvoLine(const RuvoChoice& c) {
    LineOrError r;
    const int channel = StrToIntDef(c.channel, kNotNumber);
    if (channel < 1 || channel > 10) {
        r.error = notNumber(QStringLiteral("Ch"), c.channel);
        return r;
    }
    const int logger = idValue(c.loggerId);
    if (logger == kNotNumber) {
        r.error = notNumber(QStringLiteral("ID"), c.loggerId);
        return r;
    }
    // When both boxes are checked, this logger form wins. Example: ID text "05" on channel 3 gives
    // "#R053", built from the text itself; on channel 10 it gives "#R060".
    if (c.logger) {
        // Channel 10 is channel 0 of the next logger ID.
        if (channel == 10)
            r.line = QStringLiteral("#R%1").arg(logger + 1, 2, 10, QLatin1Char('0')) + QLatin1Char('0');
        else
            r.line = QStringLiteral("#R") + c.loggerId.trimmed() + QString::number(channel);
    } else {
        // Reached only with the logger box unchecked; ruvoInsert refuses the case where neither
        // box is checked.
        const int mux = idValue(c.muxId);
        if (mux == kNotNumber) {
            r.error = notNumber(QStringLiteral("Mux ID"), c.muxId);
            return r;
        }
        // Example: logger 12, mux 3, channel 10 gives "#SC3A".
        r.line = QStringLiteral("#S") + oneDigit(logger) + oneDigit(mux) +
                 (channel == 10 ? QStringLiteral("A") : QString::number(channel));
    }
    r.line += QLatin1Char(' ') + (c.modeEnabled ? c.mode : QStringLiteral("D"));
    r.line += QLatin1Char(' ') + c.sensor + QLatin1Char(' ') + c.delay + QLatin1Char(';');
    return r;
}

RuvoInsert ruvoInsert(const QStringList& text, const RuvoChoice& choice) {
    RuvoInsert r;
    r.lines = text;
    if (!choice.logger && !choice.mux) {
        r.message = QStringLiteral("Check Logger or Mux.");
        return r;
    }
    const qsizetype n = text.size();
    // Only the last two lines are examined. With an empty text both are added, so the result is
    // the new line, "INT 60M;" and "END", in that order.
    const bool hasInt = n >= 2 && text[n - 2].contains(QLatin1String("INT"));
    const bool hasEnd = n >= 1 && text[n - 1].contains(QLatin1String("END"));
    if (!hasInt) r.lines << QStringLiteral("INT ") + choice.interval + QStringLiteral("M;");
    if (!hasEnd) r.lines << QStringLiteral("END");
    const LineOrError line = ruvoLine(choice);
    if (!line.error.isEmpty()) {
        r.error = line.error;
        return r;
    }
    // When ruvoLine fails, the INT and END lines added above stay in r.lines.
    r.lines.insert(r.lines.size() - 2, line.line);
    return r;
}

QStringList kvxIdItems() {
    QStringList items;
    // toUpper runs before the second arg, so only the hexadecimal part is affected: 10 gives "0A
    // (10)".
    for (int id = 1; id <= 255; ++id)
        items << QStringLiteral("%1 (%2)").arg(id, 2, 16, QLatin1Char('0')).toUpper().arg(id);
    return items;
}

std::optional<int> kvxId(const QString& text) {
    const qsizetype paren = text.indexOf(QLatin1Char('('));
    const QString digits = (paren < 0 ? text : text.left(paren)).trimmed();
    // At most two digits, so any accepted ID lies in 0..255.
    if (digits.isEmpty() || digits.size() > 2) return std::nullopt;
    const int v = common::Hex(digits, -1);
    if (v < 0) return std::nullopt;
    return v;
}

QString loggerDigit(const QString& logId) {
    // Non-numbers read as 99, which falls outside 0..15, so such text is returned unchanged.
    const int v = StrToIntDef(logId, 99);
    if (v >= 0 && v <= 15) return oneDigit(v);
    return logId;
}

KvxInsert kvxInsert(const KvxChoice& c) {
    KvxInsert r;
    r.lines << QStringLiteral(";ProjectName");
    const std::optional<int> s = kvxId(c.startId);
    const std::optional<int> e = kvxId(c.endId);
    // An end below the start (or an unreadable ID) is no range at all.
    if (!s || !e || *e - *s + 1 <= 0) {
        r.message = QStringLiteral("No Sensor");
        return r;
    }
    const QString head = QStringLiteral("#C") + loggerDigit(c.logId);
    const auto hh = [](int id) {
        return QStringLiteral("%1").arg(id, 2, 16, QLatin1Char('0')).toUpper();
    };
    const auto pass = [&](const QString& code) {
        for (int id = *s; id <= *e; ++id)
            r.lines << head + hh(id) + QStringLiteral(" kvx_") + code + QLatin1Char(' ') + c.delay;
    };
    // Degrees takes precedence over the end correction.
    const QString end = c.degrees  ? QStringLiteral("a")
                        : c.endFix ? QStringLiteral("ld")
                                   : QStringLiteral("d");
    // Example: IDs 0A..0B in mm without correction give kvx_pd lines for 0A and 0B, then kvx_te
    // for both, then the two closing lines for 0B.
    pass(QLatin1Char('p') + end);
    // Only types containing "-D" get the second-axis pass.
    if (c.type.contains(QLatin1String("-D"))) pass(QLatin1Char('r') + end);
    pass(QStringLiteral("te"));
    r.lines << head + hh(*e) + QStringLiteral(" kvx_te 0s;");
    r.lines << head + hh(*e) + QStringLiteral(" kvx_pv 0s;");
    r.lines << QStringLiteral("INT 60M;") << QStringLiteral("END");
    return r;
}

} // namespace lgx::wizard
