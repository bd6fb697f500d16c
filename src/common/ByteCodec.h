#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>
#include <cstddef>
#include <span>

namespace lgx::common {

// Bounds-checked little-endian reads from a byte image. A read that would pass the end is refused:
// it returns false, leaves the output untouched and sets the failed flag, which stays set.
class ByteReader {
public:
    explicit ByteReader(QByteArrayView bytes)
        : m_bytes(reinterpret_cast<const std::byte*>(bytes.data()), size_t(bytes.size())) {}
    explicit ByteReader(std::span<const std::byte> bytes) : m_bytes(bytes) {}

    qsizetype size() const { return qsizetype(m_bytes.size()); }
    qsizetype pos() const { return m_pos; }
    bool failed() const { return m_failed; }

    bool seek(qsizetype pos) {
        if (pos < 0 || pos > size()) return fail();
        m_pos = pos;
        return true;
    }
    bool readInt32(qint32& out) {
        if (!available(4)) return fail();
        quint32 v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | quint32(byteAt(m_pos + i));
        out = qint32(v);
        m_pos += 4;
        return true;
    }
    // One byte, 0 = false; any other value reads as true.
    bool readBool(bool& out) {
        if (!available(1)) return fail();
        out = byteAt(m_pos++) != 0;
        return true;
    }
    // string[capacity]: a length byte, then `capacity` bytes of which the first `length` count.
    // A length byte above the capacity is clamped to it (`lengthByte` gives the stored value), so
    // the read never leaves the field. The cursor always moves past the whole field.
    bool readString(int capacity, QByteArray& out, int* lengthByte = nullptr) {
        if (capacity < 0 || !available(1 + qsizetype(capacity))) return fail();
        int length = byteAt(m_pos);
        if (lengthByte) *lengthByte = length;
        length = qMin(length, capacity);
        out = QByteArray(reinterpret_cast<const char*>(m_bytes.data()) + m_pos + 1, length);
        m_pos += 1 + capacity;
        return true;
    }

private:
    bool available(qsizetype n) const { return n >= 0 && n <= size() - m_pos; }
    int byteAt(qsizetype i) const {
        return int(std::to_integer<unsigned char>(m_bytes[size_t(i)]));
    }
    bool fail() {
        m_failed = true;
        return false;
    }

    std::span<const std::byte> m_bytes;
    qsizetype m_pos = 0;
    bool m_failed = false;
};

// Little-endian writes into a byte image of fixed size; writes never grow it. A write that would
// pass the end is refused (false, failed flag set) and changes nothing.
class ByteWriter {
public:
    explicit ByteWriter(QByteArray& bytes) : m_bytes(bytes) {}

    qsizetype pos() const { return m_pos; }
    bool failed() const { return m_failed; }

    bool seek(qsizetype pos) {
        if (pos < 0 || pos > m_bytes.size()) return fail();
        m_pos = pos;
        return true;
    }
    bool writeInt32(qint32 value) {
        if (!available(4)) return fail();
        auto v = quint32(value);
        for (int i = 0; i < 4; ++i, v >>= 8)
            m_bytes[m_pos + i] = char(v & 0xFF);
        m_pos += 4;
        return true;
    }
    bool writeBool(bool value) {
        if (!available(1)) return fail();
        m_bytes[m_pos++] = value ? char(1) : char(0);
        return true;
    }
    // string[capacity]: length byte, the text bytes (cut to the capacity), zeros up to the
    // capacity. Cutting here is by bytes; callers cut encoded text on a character boundary first.
    bool writeString(int capacity, QByteArrayView text) {
        if (capacity < 0 || capacity > 255 || !available(1 + qsizetype(capacity))) return fail();
        const qsizetype length = qMin<qsizetype>(text.size(), capacity);
        m_bytes[m_pos] = char(length);
        for (qsizetype i = 0; i < capacity; ++i)
            m_bytes[m_pos + 1 + i] = i < length ? text[i] : char(0);
        m_pos += 1 + capacity;
        return true;
    }

private:
    bool available(qsizetype n) const { return n >= 0 && n <= m_bytes.size() - m_pos; }
    bool fail() {
        m_failed = true;
        return false;
    }

    QByteArray& m_bytes;
    qsizetype m_pos = 0;
    bool m_failed = false;
};

} // namespace lgx::common
