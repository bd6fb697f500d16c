/*
 * Converts text between QString and a byte code page through iconv. Pure-ASCII input takes a
 * Latin-1 shortcut in both directions. The code page name is one mutex-guarded global that is read
 * again on every conversion. encodeCut and fit chain encode, cutBytes and decode, so that a field
 * of fixed byte capacity keeps only whole double-byte characters.
 */
#include "common/CodePage.h"

#include <QMutex>
#include <QMutexLocker>
#include <cerrno>
#include <iconv.h>

namespace lgx::common {
namespace {

// The iconv name used by encode and decode; setName may replace it from any thread, so every read
// and write holds g_mutex.
QByteArray g_name = "CP949";
QMutex g_mutex;

// Runs iconv over the whole input; an unconvertible sequence is replaced by '?' and skipped.
QByteArray convert(const char* to, const char* from, const QByteArray& in, int unitSize) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    QByteArray out;
    // The first guess is twice the input plus 16 bytes; E2BIG doubles it as often as needed.
    out.resize(in.size() * 2 + 16);
    char* inPtr = const_cast<char*>(in.constData());
    size_t inLeft = static_cast<size_t>(in.size());
    char* outPtr = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    while (inLeft > 0) {
        size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        // A result other than -1 means iconv consumed all remaining input.
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            // The offset is saved before resize because resize may move the buffer and leave
            // outPtr dangling.
            const qsizetype used = outPtr - out.data();
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = static_cast<size_t>(out.size() - used);
        } else { // EILSEQ / EINVAL: mark and skip one input unit
            // Makes room for the widest mark, two bytes, before writing it.
            if (outLeft < 2) {
                const qsizetype used = outPtr - out.data();
                out.resize(out.size() + 16);
                outPtr = out.data() + used;
                outLeft = static_cast<size_t>(out.size() - used);
            }
            if (unitSize == 2) { // output is UTF-16LE
                *outPtr++ = '?';
                *outPtr++ = 0;
                outLeft -= 2;
            } else {
                *outPtr++ = '?';
                --outLeft;
            }
            // The bad unit is one code-page byte when decoding (unitSize 2) and one two-byte
            // UTF-16 unit when encoding; min keeps a truncated tail from overrunning inLeft.
            const size_t skip =
                std::min<size_t>(static_cast<size_t>(unitSize == 2 ? 1 : 2), inLeft);
            inPtr += skip;
            inLeft -= skip;
        }
    }
    // Trims the spare capacity, leaving only the bytes actually written.
    out.resize(outPtr - out.data());
    iconv_close(cd);
    return out;
}

bool isAscii(const QByteArray& b) {
    for (char c : b)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

} // namespace

void CodePage::setName(const QByteArray& iconvName) {
    QMutexLocker lock(&g_mutex);
    g_name = iconvName;
}

QByteArray CodePage::name() {
    QMutexLocker lock(&g_mutex);
    return g_name;
}

QByteArray CodePage::encode(const QString& text) {
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    // With every code unit below 0x80, Latin-1 bytes equal the code page's ASCII bytes, so iconv
    // is not needed.
    if (ascii) return text.toLatin1();
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return convert(name().constData(), "UTF-16LE", utf16, 1);
}

QString CodePage::decode(const QByteArray& bytes) {
    if (isAscii(bytes)) return QString::fromLatin1(bytes);
    const QByteArray utf16 = convert("UTF-16LE", name().constData(), bytes, 2);
    // Two output bytes make one QChar, so the byte count is halved.
    return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}

QByteArray CodePage::cutBytes(const QByteArray& bytes, int capacity) {
    if (capacity <= 0) return {};
    if (bytes.size() <= capacity) return bytes;
    // Walk character by character: a lead byte >= 0x81 starts a two-byte character.
    int i = 0;
    // For example, with capacity 2 and bytes 41 B0 A1, i becomes 1 after the 41; the two-byte B0
    // A1 would end at 3 > 2, so the result is just 41 rather than half a character.
    while (i < capacity) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const int len = b >= 0x81 ? 2 : 1;
        if (i + len > capacity) break;
        i += len;
    }
    return bytes.left(i);
}

QByteArray CodePage::encodeCut(const QString& text, int capacity) {
    return cutBytes(encode(text), capacity);
}

QString CodePage::fit(const QString& text, int capacity) {
    // Returns the text a capacity-limited field would really hold after encoding, cutting and
    // decoding.
    return decode(encodeCut(text, capacity));
}

} // namespace lgx::common
