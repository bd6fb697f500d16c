#pragma once
#include "config/Setup.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <array>

namespace lgx::config {

// "Setting.dat": 255 records of 1956 bytes, record k at byte k * 1956, no header.
inline constexpr int kRecordSize = 1956;
inline constexpr int kSettingsFileSize = 498780;
static_assert(kRecordSize * kNodeCount == kSettingsFileSize);

using DeviceTable = std::array<Setup, kNodeCount>;

// The record image of `setup`: every field at its offset, texts in the ANSI code page cut to their
// capacity without splitting a character; padding and the unused tail of each text field are zero.
QByteArray encodeRecord(const Setup& setup);
// Reads a record image. Fields that lie past the end of `bytes` keep their default; a length byte
// above its field's capacity is clamped, so nothing outside a field is read.
Setup decodeRecord(QByteArrayView bytes);
// As above; appends one description per clamped length byte ("DeviceName 130 > 100").
Setup decodeRecord(QByteArrayView bytes, QStringList* clampedFields);
// `setup` as its record stores it: every text cut to its field's capacity.
Setup fitToRecord(const Setup& setup);

// An unused slot: empty name and texts, levels 0, flags false, interval 60, delay 5; the KVX result
// fields (KVXSavePath, KVXFileName) stay those of `previous`, since they belong to the slot.
Setup unusedRecord(const Setup& previous = {});

// Program folder + "Setting.dat".
QString settingsPath();

struct LoadReport {
    bool exists = false;
    qint64 size = 0;
    QStringList problems; // one line per damage found and mended
};

// The event-log entries of a load: one per damage found and mended, none for a sound file.
QStringList loadLogEntries(const LoadReport& report);

// Loads "Setting.dat" into `table`. A missing file leaves the table unchanged. Damage is mended:
// - shorter than 498780 bytes: the whole records present are loaded, a cut-off last record is
//   dropped, and every slot without a whole record becomes unused (KVX result fields kept);
// - longer: only the first 498780 bytes are read, the rest is ignored;
// - a length byte above its capacity: clamped to the capacity.
// Level and empty-name damage is mended when the tree is built (buildTreeFromTable).
LoadReport SettingOpen(DeviceTable& table);
// Writes the whole table to "Setting.dat" through a temporary file in the same folder that is then
// renamed into place: a failed save leaves the previous file as it was.
bool SettingSave(const DeviceTable& table);

// The 498780-byte image of the table.
QByteArray encodeTable(const DeviceTable& table);

} // namespace lgx::config
