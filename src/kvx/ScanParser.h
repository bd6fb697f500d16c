#pragma once
#include <QStringList>

namespace lgx::kvx {

// The sensor IDs in the reply lines of a bus scan.
struct ScanIds {
    QStringList ids;      // two upper-case hexadecimal digits each, in order, no repeats
    QStringList rejected; // items that are no sensor ID 01..FF
    int repeats = 0;      // IDs seen more than once
    int beyondLimit = 0;  // IDs past the table's 255 rows
};

// The reply lines that carry IDs are those with a ","; they are joined with "," (a line without a
// trailing comma keeps its last ID), split at commas and blanks, and empty items dropped. Items
// with "_" are status words of the logger, not IDs. Every other item must be 1..2 hexadecimal
// digits naming a sensor 01..FF; at most 255 IDs are kept.
ScanIds parseScanReply(const QStringList& lines);

} // namespace lgx::kvx
