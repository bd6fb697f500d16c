#pragma once
#include "kvx/ChartSettings.h"

#include <QByteArray>
#include <QStringList>

namespace lgx::kvx {

// "KVXChartSetting.dat" in the program folder: 256 device records of 34336 bytes, little-endian, no
// header. Held in memory for the whole run; written through a temporary file and a rename, and only
// when its content differs from what was last read or written.
class ChartSettingsFile {
public:
    ChartSettingsFile();

    ChartSettingTable& table() { return *m_table; }
    const ChartSettingTable& table() const { return *m_table; }

    static QString path();
    static QByteArray encode(const ChartSettingTable& table);
    // Whole records only; a shorter or longer image leaves the missing records empty.
    static void decode(QByteArrayView image, ChartSettingTable& table);
    static QByteArray encodeGroupInfo(const GroupInfo& info);
    static GroupInfo decodeGroupInfo(QByteArrayView record);

    // `_KVXChartSettingOpen`: a missing file leaves the table empty. Problems (unreadable file, odd
    // size) are returned as texts for the event log.
    QStringList KVXChartSettingOpen();
    enum class SaveResult { Written, Unchanged, Failed };
    // `_KVXChartSettingSave`.
    SaveResult KVXChartSettingSave();

private:
    std::unique_ptr<ChartSettingTable> m_table;
    QByteArray m_stored; // image last read or written: a save that would write it again is skipped
};

} // namespace lgx::kvx
