#pragma once
#include <QByteArrayView>
#include <QString>

namespace lgx::common {

// Decimal text to integer the way the loggers' tooling reads it: optional blanks, optional sign,
// digits only; anything else gives `fallback`.
int StrToIntDef(const QString& text, int fallback);

// Hexadecimal text to integer: "0".."9" and upper-case "A".."F" only; empty gives 0. Any other
// character makes the text invalid and gives `fallback` (0 by default).
int Hex(const QString& text, int fallback = 0);

// Decimal text (period as separator, optional blanks and sign) to a number; anything else gives
// `fallback`.
double StrToFloatDef(const QString& text, double fallback);
double StrToFloatDef(QByteArrayView text, double fallback);

// A number in a Delphi-style pattern of '0' (digit always shown) and '#' (digit shown when not a
// trailing zero) with one optional '.', e.g. "0.0##" or "0.000#". Rounds half away from zero on the
// number's 15 significant digits, as the files' writer did; a value that rounds to zero has no
// sign.
QString FormatFloat(const QString& pattern, double value);

// Writes `text` to `path` atomically: a temporary file in the same folder, then rename.
bool writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace lgx::common
