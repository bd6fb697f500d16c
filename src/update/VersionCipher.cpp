/*
 * Turns texts into hex digit pairs and back, with a byte-wise stream cipher on top. Each character
 * is cut to its low byte and XORed with the high byte of a 16-bit key. The next key is computed
 * from the cipher byte, so both directions walk through the same keys.
 */
#include "update/VersionCipher.h"

namespace lgx::update {
namespace {
constexpr quint16 kMultiplier = 0xD3A7;
constexpr quint16 kAddend = 0xF4B6;

quint16 nextKey(quint8 cipherByte, quint16 key) {
    return quint16((quint32(cipherByte) + key) * kMultiplier + kAddend); // modulo 65536
}

int digitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    return -1;
}
} // namespace

QString ValueToHex(const QString& text) {
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        // Characters above 0xFF keep only their low byte, so each character always gives two
        // upper-case digits.
        const quint8 b = quint8(c.unicode() & 0xFF);
        out += QLatin1Char(digits[b >> 4]);
        out += QLatin1Char(digits[b & 0x0F]);
    }
    return out;
}

std::optional<QString> HexToValue(const QString& hex) {
    QString out;
    out.reserve(hex.size() / 2);
    // Stops at the last whole pair, so a lone trailing digit is dropped; any character that is not
    // a hex digit fails the whole value.
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        const int hi = digitValue(hex[i]);
        const int lo = digitValue(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += QChar(char16_t(hi * 16 + lo));
    }
    return out;
}

QString Encrypt(const QString& S, quint16 key) {
    QString cipher;
    cipher.reserve(S.size());
    for (QChar ch : S) {
        const quint8 c = quint8((ch.unicode() & 0xFF) ^ (key >> 8));
        cipher += QChar(char16_t(c));
        key = nextKey(c, key);
    }
    return ValueToHex(cipher);
}

std::optional<QString> Decrypt(const QString& S, quint16 key) {
    const std::optional<QString> cipher = HexToValue(S);
    if (!cipher) return std::nullopt;
    QString plain;
    plain.reserve(cipher->size());
    for (QChar ch : *cipher) {
        const quint8 c = quint8(ch.unicode() & 0xFF);
        plain += QChar(char16_t(c ^ (key >> 8)));
        key = nextKey(c, key);
    }
    return plain;
}

} // namespace lgx::update
