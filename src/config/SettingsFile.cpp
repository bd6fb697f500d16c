/*
 * Converts between Setup values and the fixed 1956-byte records of Setting.dat. walkRecord gives
 * every field its offset once; Encoder writes through a ByteWriter into a zeroed image and Decoder
 * reads through a ByteReader, so both share one layout. SettingOpen reads at most the full file
 * size, loads whole records only, marks the other slots unused and lists each repair in a
 * LoadReport. SettingSave writes the encoded table atomically.
 */
#include "config/SettingsFile.h"

#include "common/ByteCodec.h"
#include "common/CodePage.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"

#include <QFile>

namespace lgx::config {
namespace {

using common::CodePage;

// The one description of the record layout; the encoder and the decoder both walk it. Bytes not
// named here (145..147, 429..431, 441..443, 1955) are padding.
template <class Visitor, class S> void walkRecord(Visitor& v, S& s) {
    auto& d = s.DeviceSet;
    v.integer(0, d.TreeLevel);
    v.integer(4, d.TreeIndex);
    v.integer(8, d.TreeParentsIndex);
    // Each text field takes capacity + 1 bytes: DeviceName starts at 12 with capacity 100, and
    // LogID starts at 113.
    v.text(12, 100, d.DeviceName, "DeviceName");
    v.text(113, 2, d.LogID, "LogID");
    v.integer(116, d.Communication);
    auto& p = s.PortSet;
    v.integer(120, p.COMPORT);
    v.text(124, 10, p.Baudrate, "Baudrate");
    v.text(135, 5, p.Parity, "Parity");
    v.text(141, 3, p.StopBits, "StopBits");
    auto& m = s.ModemSet;
    v.text(148, 50, m.ModemNo, "ModemNo");
    v.text(199, 50, m.ModemType, "ModemType");
    v.text(250, 50, m.Command, "Command");
    v.text(301, 50, m.CallCMD, "CallCMD");
    v.text(352, 50, m.DiscntCMD, "DiscntCMD");
    v.text(403, 15, s.TCPIPSet.IP, "IP");
    v.text(419, 4, s.TCPIPSet.Port, "Port");
    auto& c = s.ScheduleSet;
    v.flag(424, c.SchDown);
    v.flag(425, c.SensorNoCheck);
    v.flag(426, c.CheckSum);
    v.flag(427, c.DeleteDATAAfter);
    v.flag(428, c.AppendData);
    v.integer(432, c.intervalMin);
    v.integer(436, c.DelayMin);
    v.flag(440, c.KVXCal);
    auto& f = s.SaveFileSet;
    v.text(444, 250, f.SavePath, "SavePath");
    v.text(695, 250, f.FileName1, "FileName1");
    v.text(946, 250, f.FileName2, "FileName2");
    v.text(1197, 250, f.KVXSavePath, "KVXSavePath");
    v.text(1448, 250, f.KVXFileName, "KVXFileName");
    v.text(1699, 255, s.KVXSetPath, "KVXSetPath");
}

class Encoder {
public:
    explicit Encoder(QByteArray& image) : m_w(image) {}
    void integer(int offset, const int& value) {
        // A failed seek skips the field, which then stays zero in the image.
        if (m_w.seek(offset)) m_w.writeInt32(value);
    }
    void flag(int offset, const bool& value) {
        if (m_w.seek(offset)) m_w.writeBool(value);
    }
    void text(int offset, int capacity, const QString& value, const char*) {
        if (m_w.seek(offset)) m_w.writeString(capacity, CodePage::encodeCut(value, capacity));
    }

private:
    common::ByteWriter m_w;
};

class Decoder {
public:
    Decoder(QByteArrayView image, QStringList* clamped) : m_r(image), m_clamped(clamped) {}
    void integer(int offset, int& value) {
        if (m_r.seek(offset)) m_r.readInt32(value);
    }
    void flag(int offset, bool& value) {
        if (m_r.seek(offset)) m_r.readBool(value);
    }
    void text(int offset, int capacity, QString& value, const char* name) {
        QByteArray bytes;
        int length = 0;
        // A field that cannot be reached or read keeps the fresh Setup's default.
        if (!m_r.seek(offset) || !m_r.readString(capacity, bytes, &length)) return;
        // A clamped field may end inside a double-byte character: cut on a character boundary
        // (one byte more than the field makes cutBytes walk the characters up to its end).
        if (length > capacity) {
            // For example, a DeviceName length of 130 is cut to capacity 100 on a character
            // boundary and listed as DeviceName 130 > 100.
            bytes = CodePage::cutBytes(bytes + '\0', capacity);
            if (m_clamped)
                *m_clamped << QStringLiteral("%1 %2 > %3")
                                  .arg(QLatin1String(name))
                                  .arg(length)
                                  .arg(capacity);
        }
        value = CodePage::decode(bytes);
    }

private:
    common::ByteReader m_r;
    QStringList* m_clamped;
};

QString sizeProblem(qint64 size, int wholeRecords) {
    // A longer file was cut to its first bytes; a shorter one lost its partial last record, so
    // that message counts the whole records instead.
    if (size > kSettingsFileSize)
        return QStringLiteral("Setting.dat 크기 %1 바이트 (정상 %2): 앞의 %2 바이트만 읽었습니다.")
            .arg(size)
            .arg(kSettingsFileSize);
    return QStringLiteral("Setting.dat 크기 %1 바이트 (정상 %2): 온전한 레코드 %3개만 읽고 "
                          "나머지 슬롯은 빈 슬롯으로 두었습니다.")
        .arg(size)
        .arg(kSettingsFileSize)
        .arg(wholeRecords);
}

} // namespace

QByteArray encodeRecord(const Setup& setup) {
    QByteArray image(kRecordSize, '\0');
    Encoder e(image);
    walkRecord(e, setup);
    return image;
}

Setup decodeRecord(QByteArrayView bytes) {
    return decodeRecord(bytes, nullptr);
}

Setup decodeRecord(QByteArrayView bytes, QStringList* clampedFields) {
    Setup s;
    // Bytes past one record are ignored; with fewer bytes, seeks past the end fail and those
    // fields keep their defaults.
    Decoder d(bytes.first(qMin<qsizetype>(bytes.size(), kRecordSize)), clampedFields);
    walkRecord(d, s);
    return s;
}

Setup fitToRecord(const Setup& setup) {
    // The round trip cuts each text to what its field can hold: a DeviceName longer than 100 bytes
    // comes back cut to 100 bytes or less.
    return decodeRecord(encodeRecord(setup));
}

Setup unusedRecord(const Setup& previous) {
    Setup s;
    s.ScheduleSet.intervalMin = 60;
    s.ScheduleSet.DelayMin = 5;
    s.SaveFileSet.KVXSavePath = previous.SaveFileSet.KVXSavePath;
    s.SaveFileSet.KVXFileName = previous.SaveFileSet.KVXFileName;
    return s;
}

QString settingsPath() {
    return common::ProgramFolder::file(QStringLiteral("Setting.dat"));
}

QByteArray encodeTable(const DeviceTable& table) {
    QByteArray image;
    // 255 records of 1956 bytes give exactly kSettingsFileSize bytes.
    image.reserve(kSettingsFileSize);
    for (const Setup& s : table)
        image += encodeRecord(s);
    return image;
}

QStringList loadLogEntries(const LoadReport& report) {
    QStringList entries;
    for (const QString& problem : report.problems)
        entries << QStringLiteral("설정 파일 손상 복구: ") + problem;
    return entries;
}

LoadReport SettingOpen(DeviceTable& table) {
    LoadReport report;
    QFile file(settingsPath());
    // A missing file is no damage: exists stays false, no problem is listed and the table is not
    // touched.
    if (!file.exists()) return report;
    report.exists = true;
    report.size = file.size();
    if (!file.open(QIODevice::ReadOnly)) {
        report.problems
            << QStringLiteral("Setting.dat을 열 수 없습니다: %1").arg(file.errorString());
        return report;
    }
    // Never more than the full size is read, so a longer file's extra bytes are ignored.
    const QByteArray image = file.read(kSettingsFileSize);
    // A record cut short came from an interrupted write; its missing tail would be taken as empty
    // paths, so only whole records are loaded.
    const int whole = int(image.size() / kRecordSize);
    if (report.size != kSettingsFileSize) report.problems << sizeProblem(report.size, whole);
    // Example: a 4000-byte file gives whole = 2 (3912 bytes); the 88 bytes of record 2 are dropped
    // and slots 2 to 254 become unused.
    for (int k = 0; k < kNodeCount; ++k) {
        if (k >= whole) {
            // The slot's previous record supplies the KVX result fields that unusedRecord keeps.
            table[k] = unusedRecord(table[k]);
            continue;
        }
        QStringList clamped;
        table[k] = decodeRecord(
            QByteArrayView(image).sliced(qsizetype(k) * kRecordSize, kRecordSize), &clamped);
        // Each clamped field becomes one problem line naming its slot.
        for (const QString& field : clamped)
            report.problems << QStringLiteral(
                                   "슬롯 %1 %2: 길이 바이트가 용량보다 커서 용량만큼 읽었습니다.")
                                   .arg(k)
                                   .arg(field);
    }
    return report;
}

bool SettingSave(const DeviceTable& table) {
    return common::writeFileAtomically(settingsPath(), encodeTable(table));
}

} // namespace lgx::config
