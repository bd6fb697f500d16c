/*
 * Converts one logger's table of sixteen groups to and from its fixed-size file image, loads and
 * saves that file, names it after the device, and checks the groups in use before any calculation.
 * One pair of templates, walkGroup and walkSensor, gives every field's byte offset. Encoder and
 * Decoder are visitors passed to them, so writing and reading share one layout. Encoding starts
 * from an all-zero image. Decoding and loading reset the table first, so a field that is not read
 * keeps its default.
 */
#include "kvx/KVXGroups.h"

#include "common/ByteCodec.h"
#include "common/CodePage.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"

#include <QFile>
#include <bit>

namespace lgx::kvx {
namespace {

using common::CodePage;

// The one description of the record layout; encoder and decoder both walk it. Bytes not named here
// (group 1..3, sensor 19 and 49..51) are padding.
template <class Visitor, class S> void walkSensor(Visitor& v, qsizetype base, S& s) {
    // A text takes one length byte plus its capacity. HexID at 4 therefore spans bytes 4..8,
    // GroupNo starts at 9, and Mode (16..18) leaves byte 19 as padding.
    v.integer(base + 0, s.ID);
    v.text(base + 4, 4, s.HexID);
    v.text(base + 9, 2, s.GroupNo);
    v.integer(base + 12, s.Option);
    v.text(base + 16, 2, s.Mode);
    v.integer(base + 20, s.Length);
    v.real(base + 24, s.P1_Offset);
    v.real(base + 28, s.P2_Offset);
    v.real(base + 32, s.P_Offset);
    v.real(base + 36, s.R1_Offset);
    v.real(base + 40, s.R2_Offset);
    v.real(base + 44, s.R_Offset);
    v.flag(base + 48, s.Tortion_flg);
}

// Use_flg fills byte 0 only, leaving 1..3 as padding. InitDateTime at 16 with capacity 19 spans
// 16..35, so XStartCh sits at 36.
template <class Visitor, class G> void walkGroup(Visitor& v, qsizetype base, G& g) {
    v.flag(base + 0, g.Use_flg);
    v.integer(base + 4, g.ResultUnit);
    v.integer(base + 8, g.Mode);
    v.integer(base + 12, g.SensorType);
    v.text(base + 16, 19, g.InitDateTime);
    v.integer(base + 36, g.XStartCh);
    v.integer(base + 40, g.YStartCh);
    v.integer(base + 44, g.SensorQtn);
    v.integer(base + 48, g.SensorLength);
    // Sensor k starts 52 + k*52 bytes into its group. For example, group index 1, sensor index 2
    // starts at 13312 + 52 + 104 = 13468.
    for (int k = 0; k < kSensorCount; ++k)
        walkSensor(v, base + 52 + qsizetype(k) * kSensorRecordSize, g.SensorInfo[size_t(k)]);
}

class Encoder {
public:
    explicit Encoder(QByteArray& image) : m_w(image) {}
    // Each writer seeks first. A failed seek skips the field, so its bytes stay zero.
    void integer(qsizetype at, const qint32& value) {
        if (m_w.seek(at)) m_w.writeInt32(value);
    }
    void real(qsizetype at, const float& value) {
        // The float's raw bits are stored as an int32, so a value survives a round trip exactly.
        if (m_w.seek(at)) m_w.writeInt32(std::bit_cast<qint32>(value));
    }
    void flag(qsizetype at, const bool& value) {
        if (m_w.seek(at)) m_w.writeBool(value);
    }
    void text(qsizetype at, int capacity, const QString& value) {
        if (m_w.seek(at)) m_w.writeString(capacity, CodePage::encodeCut(value, capacity));
    }

private:
    common::ByteWriter m_w;
};

class Decoder {
public:
    explicit Decoder(QByteArrayView image) : m_r(image) {}
    // A failed seek or read leaves the field at its reset value.
    void integer(qsizetype at, qint32& value) {
        if (m_r.seek(at)) m_r.readInt32(value);
    }
    void real(qsizetype at, float& value) {
        qint32 bits = 0;
        // The bits are applied only when all four bytes were read.
        if (m_r.seek(at) && m_r.readInt32(bits)) value = std::bit_cast<float>(bits);
    }
    void flag(qsizetype at, bool& value) {
        if (m_r.seek(at)) m_r.readBool(value);
    }
    void text(qsizetype at, int capacity, QString& value) {
        QByteArray bytes;
        int length = 0;
        if (!m_r.seek(at) || !m_r.readString(capacity, bytes, &length)) return;
        // A clamped field may end inside a double-byte character: cut on a character boundary.
        if (length > capacity) bytes = CodePage::cutBytes(bytes + '\0', capacity);
        value = CodePage::decode(bytes);
    }

private:
    common::ByteReader m_r;
};

} // namespace

QByteArray encodeGroupList(const KVXGroupList& groups) {
    // Zero-filled, so padding and any skipped field stay zero in the file.
    QByteArray image(kGroupFileSize, '\0');
    Encoder e(image);
    for (int g = 0; g < kGroupCount; ++g)
        walkGroup(e, qsizetype(g) * kGroupRecordSize, groups[size_t(g)]);
    return image;
}

void decodeGroupList(QByteArrayView image, KVXGroupList& groups) {
    // Reset first: a field the decoder cannot read keeps the default of an unused group.
    resetGroupList(groups);
    // Bytes past the table's size are ignored.
    Decoder d(image.first(qMin<qsizetype>(image.size(), kGroupFileSize)));
    for (int g = 0; g < kGroupCount; ++g)
        walkGroup(d, qsizetype(g) * kGroupRecordSize, groups[size_t(g)]);
}

void resetGroupList(KVXGroupList& groups) {
    for (auto& g : groups)
        g = KVXGroupInfo{};
}

GroupFileState SettingKVXOpen(const QString& path, KVXGroupList& groups) {
    resetGroupList(groups);
    QFile file(path);
    if (!file.exists()) return GroupFileState::Missing;
    if (!file.open(QIODevice::ReadOnly)) return GroupFileState::Unreadable;
    // At most one table's worth is read; any remainder of a longer file is ignored.
    const QByteArray image = file.read(kGroupFileSize);
    // A cut-off file came from an interrupted or foreign write: half a table is never computed.
    if (image.size() < kGroupFileSize) return GroupFileState::Short;
    decodeGroupList(image, groups);
    return GroupFileState::Loaded;
}

bool SettingKVXSave(const QString& path, const KVXGroupList& groups) {
    return common::writeFileAtomically(path, encodeGroupList(groups));
}

QString groupFileName(const QString& deviceName) {
    QString name = deviceName;
    // Each separator becomes '_'. For example, "A/B\C" gives "sKVX_A_B_C.dat".
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return QStringLiteral("sKVX_") + name + QStringLiteral(".dat");
}

QString groupFilePath(const QString& deviceName) {
    return common::ProgramFolder::file(groupFileName(deviceName));
}

bool anyGroupInUse(const KVXGroupList& groups) {
    for (const auto& g : groups)
        if (g.Use_flg) return true;
    return false;
}

std::optional<QString> groupsRefusal(const KVXGroupList& groups) {
    for (int i = 0; i < kGroupCount; ++i) {
        const KVXGroupInfo& g = groups[size_t(i)];
        if (!g.Use_flg) continue;
        // Group numbers shown to the operator are 1-based, so index 0 is reported as "Group1: ".
        const QString name = QStringLiteral("Group%1: ").arg(i + 1);
        // Groups are checked in order, and only the first broken rule of the first bad group is
        // returned.
        if (g.SensorQtn < 0 || g.SensorQtn > kSensorCount)
            return name + QStringLiteral("센서 수량 %1은 0..255 밖입니다.").arg(g.SensorQtn);
        if (g.SensorLength <= 0)
            return name + QStringLiteral("L(mm) %1은 0보다 커야 합니다.").arg(g.SensorLength);
        if (g.SensorType < KvxH || g.SensorType > IpiD)
            return name + QStringLiteral("센서 타입 %1을 알 수 없습니다.").arg(g.SensorType);
        if (g.Mode != 1 && g.Mode != 2)
            return name + QStringLiteral("계산 모드 %1을 알 수 없습니다.").arg(g.Mode);
        // The Y start is checked only for the two "-D" types. For other types, YStartCh is never
        // checked.
        const bool twoAxis = g.SensorType == KvxVD || g.SensorType == IpiD;
        if (g.XStartCh < 0 || (twoAxis && g.YStartCh < 0))
            return name + QStringLiteral("시작위치가 음수입니다.");
    }
    return std::nullopt;
}

} // namespace lgx::kvx
