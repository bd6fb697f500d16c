#pragma once
#include "kvx/ScanParser.h"

#include <optional>

namespace lgx::kvx {

class Converter;

// The bus scan of the NXL-CAN logger of node `nIndex` ("#scan" + LogID until "END"), with the
// logger's terminal mode ended before and after. The IDs found, or nullopt when the scan got no
// "END" ("센서 스캔 실패" with the flag).
std::optional<ScanIds> TCP_NXLSensorSCAN(Converter& kvx, int nIndex, bool nShowMsgFlg);

// The "센서스캔" button: asks whether the old table goes; scans; then reads registers 1..7 of every
// sensor into the table. A scan that fails leaves the table as it was; a register without reply
// ends the reads with "센서 스캔 실패" and leaves that cell unread. " 센서 스캔 완료" only when all
// was read. With "No" a row that holds the same sensor as before keeps its values until read.
bool KVXSensorScan(Converter& kvx, int nIndex);

// Clears registers 1, 2, 4..7 of the `nQtn` checked sensors of the table (rule-A hex ID).
// `nIDList` (their IDs joined by ",") is for the caller's record. True when every write was
// accepted.
bool fSettingClear(Converter& kvx, int nIndex, int nQtn, const QString& nIDList);
// The "센서 초기화" button: the common checks, then fSettingClear of the checked rows.
bool KVXCheckClear(Converter& kvx, int nIndex);

// The "설정저장" button: write mode, "#kvx_saveall", "#configsave", back to read mode.
// "모든 설정값이 저장되었습니다." only when every save step was confirmed.
bool KVXSensorSave(Converter& kvx, int nIndex);

} // namespace lgx::kvx
