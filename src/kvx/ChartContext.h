#pragma once
#include <QString>
#include <functional>

namespace lgx::kvx {

// What the chart window reads from the rest of the program, handed in by whoever creates it, so
// the window never reaches into the main window.
struct ChartContext {
    std::function<int()> selectedIndex;       // `Selected_index`: device record, -1 when none
    std::function<bool()> groupListClickFlag; // `groupListClick_flg` of the KVX group panel
    std::function<void(const QString&)> reportError; // the program's error handler (event log)
};

} // namespace lgx::kvx
