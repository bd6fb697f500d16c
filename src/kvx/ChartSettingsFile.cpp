/*
 * Keeps the table of 256 device chart settings and stores it as a fixed-size binary file. Each
 * device takes 34336 bytes, with its 16 groups at 544 + g * 2112. encode and decode turn the table
 * into the file image and back, field by field at fixed offsets, through Writer and Reader. The
 * image of the table as last read or written is kept, so saving an unchanged table writes nothing.
 */
#include "kvx/ChartSettingsFile.h"

#include "common/ByteCodec.h"
#include "common/CodePage.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"

#include <QFile>
#include <bit>

namespace lgx::kvx {
namespace {

using common::CodePage;

// Field offsets of a device record and of a group record inside it.
constexpr int kFilePath = 260, kSensorType = 516, kGroups = 544;
constexpr int kXStart = 4, kYStart = 8, kQtn = 12, kLength = 16, kXOffset = 20, kYOffset = 1044,
              kOffsetTime = 2068, kViewStart = 2096, kViewEnd = 2104;

// The byte codec knows 32-bit integers; floats travel as their bit patterns, a float64 as two
// little-endian halves.
class Writer {
public:
    // Each write is made only when its seek succeeds.
    explicit Writer(QByteArray& image) : m_w(image) {}
    void int32(qsizetype at, qint32 v) {
        if (m_w.seek(at)) m_w.writeInt32(v);
    }
    void flag(qsizetype at, bool v) {
        if (m_w.seek(at)) m_w.writeBool(v);
    }
    void text(qsizetype at, int capacity, const QString& v) {
        if (m_w.seek(at)) m_w.writeString(capacity, CodePage::encodeCut(v, capacity));
    }
    void float32(qsizetype at, float v) { int32(at, std::bit_cast<qint32>(v)); }
    // The low 32 bits go at `at` and the high 32 bits at `at + 4`; Reader's float64 joins them
    // back in the same order.
    void float64(qsizetype at, double v) {
        const auto bits = std::bit_cast<quint64>(v);
        int32(at, qint32(quint32(bits & 0xFFFFFFFFu)));
        int32(at + 4, qint32(quint32(bits >> 32)));
    }

private:
    common::ByteWriter m_w;
};

class Reader {
public:
    explicit Reader(QByteArrayView image) : m_r(image) {}
    // A failed seek or read yields 0, false or empty text.
    qint32 int32(qsizetype at) {
        qint32 v = 0;
        if (m_r.seek(at)) m_r.readInt32(v);
        return v;
    }
    bool flag(qsizetype at) {
        bool v = false;
        if (m_r.seek(at)) m_r.readBool(v);
        return v;
    }
    QString text(qsizetype at, int capacity) {
        QByteArray bytes;
        int length = 0;
        if (!m_r.seek(at) || !m_r.readString(capacity, bytes, &length)) return {};
        // A clamped length may end inside a double-byte character.
        if (length > capacity) bytes = CodePage::cutBytes(bytes + '\0', capacity);
        return CodePage::decode(bytes);
    }
    float float32(qsizetype at) { return std::bit_cast<float>(int32(at)); }
    double float64(qsizetype at) {
        const quint64 low = quint32(int32(at));
        const quint64 high = quint32(int32(at + 4));
        return std::bit_cast<double>(low | (high << 32));
    }

private:
    common::ByteReader m_r;
};

void writeChartSet(Writer& w, qsizetype base, const ChartSet& c) {
    w.flag(base, c.Use_flg);
    w.int32(base + kXStart, c.XStartNo);
    w.int32(base + kYStart, c.YStartNo);
    w.int32(base + kQtn, c.Qtn);
    w.int32(base + kLength, c.Length);
    for (int k = 0; k < kChartOffsetCount; ++k) {
        w.float32(base + kXOffset + 4 * k, c.XOffset[size_t(k)]);
        w.float32(base + kYOffset + 4 * k, c.YOffset[size_t(k)]);
    }
    w.text(base + kOffsetTime, 20, c.OffsetTime);
    w.float64(base + kViewStart, c.ViewStartTime);
    w.float64(base + kViewEnd, c.ViewEndTime);
}

ChartSet readChartSet(Reader& r, qsizetype base) {
    ChartSet c;
    c.Use_flg = r.flag(base);
    c.XStartNo = r.int32(base + kXStart);
    c.YStartNo = r.int32(base + kYStart);
    c.Qtn = r.int32(base + kQtn);
    c.Length = r.int32(base + kLength);
    for (int k = 0; k < kChartOffsetCount; ++k) {
        c.XOffset[size_t(k)] = r.float32(base + kXOffset + 4 * k);
        c.YOffset[size_t(k)] = r.float32(base + kYOffset + 4 * k);
    }
    c.OffsetTime = r.text(base + kOffsetTime, 20);
    c.ViewStartTime = r.float64(base + kViewStart);
    c.ViewEndTime = r.float64(base + kViewEnd);
    return c;
}

} // namespace

ChartSettingsFile::ChartSettingsFile() : m_table(std::make_unique<ChartSettingTable>()) {
    // m_stored starts as the image of the default table, so saving before any change writes
    // nothing.
    m_stored = encode(*m_table);
}

QString ChartSettingsFile::path() {
    return common::ProgramFolder::file(QStringLiteral("KVXChartSetting.dat"));
}

QByteArray ChartSettingsFile::encodeGroupInfo(const GroupInfo& info) {
    // The record is zero-filled first, so any bytes that no field covers are written as zeros.
    QByteArray record(kGroupInfoSize, '\0');
    Writer w(record);
    w.text(0, 255, info.DeviceName);
    w.int32(256, info.DeviceIndex);
    w.text(kFilePath, 255, info.FilePath);
    w.text(kSensorType, 20, info.SensorType);
    // Group g starts at 544 + g * 2112, so the 16 groups end exactly at 34336.
    for (int g = 0; g < kChartGroupCount; ++g)
        writeChartSet(w, kGroups + qsizetype(g) * kChartSetSize, info.ChartSet[size_t(g)]);
    return record;
}

GroupInfo ChartSettingsFile::decodeGroupInfo(QByteArrayView record) {
    GroupInfo info;
    Reader r(record);
    info.DeviceName = r.text(0, 255);
    info.DeviceIndex = r.int32(256);
    info.FilePath = r.text(kFilePath, 255);
    info.SensorType = r.text(kSensorType, 20);
    for (int g = 0; g < kChartGroupCount; ++g)
        info.ChartSet[size_t(g)] = readChartSet(r, kGroups + qsizetype(g) * kChartSetSize);
    return info;
}

QByteArray ChartSettingsFile::encode(const ChartSettingTable& table) {
    QByteArray image;
    image.reserve(kChartSettingFileSize);
    for (const GroupInfo& info : table)
        image += encodeGroupInfo(info);
    return image;
}

void ChartSettingsFile::decode(QByteArrayView image, ChartSettingTable& table) {
    for (int d = 0; d < kChartDeviceCount; ++d) {
        const qsizetype at = qsizetype(d) * kGroupInfoSize;
        // Only complete records are read. An image of 3 records plus 100 bytes fills devices 0 to
        // 2 and resets all the others to defaults.
        table[size_t(d)] = at + kGroupInfoSize <= image.size()
                               ? decodeGroupInfo(image.sliced(at, kGroupInfoSize))
                               : GroupInfo{};
    }
}

QStringList ChartSettingsFile::KVXChartSettingOpen() {
    QStringList problems;
    QFile file(path());
    // A missing file is not reported as a problem, and the table stays as it was.
    if (!file.exists()) return problems;
    if (!file.open(QIODevice::ReadOnly)) {
        problems
            << QStringLiteral("KVXChartSetting.dat을 열 수 없습니다: %1").arg(file.errorString());
        return problems;
    }
    // Reading one byte more than the expected size shows whether the file is longer; the extra
    // bytes are ignored.
    const QByteArray image = file.read(kChartSettingFileSize + 1);
    if (image.size() != kChartSettingFileSize)
        problems << QStringLiteral("KVXChartSetting.dat 크기 %1 바이트 (정상 %2): 온전한 레코드만 "
                                   "읽었습니다.")
                        .arg(file.size())
                        .arg(kChartSettingFileSize);
    decode(QByteArrayView(image).first(qMin<qsizetype>(image.size(), kChartSettingFileSize)),
           *m_table);
    // m_stored is re-encoded from the decoded table rather than the raw bytes, so a short or long
    // file is rewritten only after a setting changes.
    m_stored = encode(*m_table);
    return problems;
}

ChartSettingsFile::SaveResult ChartSettingsFile::KVXChartSettingSave() {
    QByteArray image = encode(*m_table);
    if (image == m_stored) return SaveResult::Unchanged;
    // On failure m_stored keeps its old image, so the next save tries again.
    if (!common::writeFileAtomically(path(), image)) return SaveResult::Failed;
    m_stored = std::move(image);
    return SaveResult::Written;
}

} // namespace lgx::kvx
