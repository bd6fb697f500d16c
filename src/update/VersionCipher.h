#pragma once
#include <QString>
#include <optional>

namespace lgx::update {

// Web addresses inside the version files are kept enciphered with a 16-bit stream cipher and
// written as upper-case hexadecimal text, two digits per cipher byte.
inline constexpr quint16 kAddrKey = 0xE6D9;     // "NewVerDownAddr"/"Addr"
inline constexpr quint16 kFileAddrKey = 0xB5F3; // "FileAddr" of every file section

// Each character (its low 8 bits) as two upper-case hexadecimal digits, high digit first.
QString ValueToHex(const QString& text);
// One character per pair of digits from the start; an odd last digit is ignored. A pair that is
// not hexadecimal makes the whole text invalid (no value).
std::optional<QString> HexToValue(const QString& hex);

// Both directions feed the cipher byte into the key update, so Decrypt(Encrypt(S, k), k) == S for
// every text whose characters are below 256. The whole text is processed: installations that cut
// the length modulo 256 produced the same bytes for every text of up to 255 characters.
QString Encrypt(const QString& S, quint16 key);
std::optional<QString> Decrypt(const QString& S, quint16 key);

} // namespace lgx::update
