#pragma once
#include "config/DeviceTree.h"
#include "config/SettingsFile.h"

#include <QByteArray>
#include <QString>

namespace lgx::config {

// "Setting_BackUp.csv": a header and one line per slot (255), ANSI code page, CR LF after every
// line, no quoting. SchDown is written "True"/"False", the other flags "-1"/"0".
QByteArray SettingBackUpText(const DeviceTable& table);
// Writes the backup text to program folder + "Setting_BackUp.csv" (temporary file, then rename).
bool SettingBackUp(const DeviceTable& table);
QString backupPath();

struct RestoreResult {
    bool ok = false;
    int badLine = 0; // line number in the file (the header is line 1), 0 when none
    QString message; // for the operator; empty when ok
    QString detail;  // why the line was refused, for the log
    bool treeRebuilt = false; // the tree was built anew from the table
};

// Reads a backup (ANSI, or Unicode with a byte-order mark) into `table`: the line after the header
// fills slot 0, and so on, at most 255 lines; slots without a line keep their record and every
// slot keeps its KVXSavePath and KVXFileName. Texts are cut to their capacities.
// A record line must have exactly 29 fields (a text holding a comma shifts every later column),
// integers must be decimal numbers and flags a truth word or a number. If any line fails, nothing
// in the table changes and the message names the line. Empty lines at the end are ignored.
// The event-log entry of a refused restore: the operator's message and why the line was refused.
QString restoreLogEntry(const RestoreResult& result);

RestoreResult parseBackup(const QByteArray& fileBytes, DeviceTable& table);

// The restore: reads `path` into the table; when that succeeded, rebuilds the tree from the table
// and saves "Setting.dat". An empty path (a cancelled dialog) reads nothing but still rebuilds
// and saves the current records.
RestoreResult SettingBackup_open(const QString& path, DeviceTree& tree, DeviceTable& table);

} // namespace lgx::config
