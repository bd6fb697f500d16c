#pragma once
#include <QString>

namespace lgx::common {

// Decimal text to integer the way the loggers' tooling reads it: optional blanks, optional sign,
// digits only; anything else gives `fallback`.
int StrToIntDef(const QString& text, int fallback);

// Hexadecimal text to integer: "0".."9" and upper-case "A".."F" only; empty gives 0. Any other
// character makes the text invalid and gives `fallback` (0 by default).
int Hex(const QString& text, int fallback = 0);

// Writes `text` to `path` atomically: a temporary file in the same folder, then rename.
bool writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace lgx::common
