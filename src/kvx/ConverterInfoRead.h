#pragma once
#include <QString>

namespace lgx::kvx {

class Converter;
struct UseGroupItem;

// The group list line of group `g` from its type and mode registers as read: "Group5[Not Used]"
// (unchecked) unless the type is "01".."03", else "Group5[V] Mode 2" (checked). A mode other than
// "01".."04" is shown as " Mode(<value>)", which no program-line rule takes for a known mode.
UseGroupItem useGroupItem(int g, const QString& type, const QString& mode);
bool isUsedGroupType(const QString& type);

// Reads registers 242..246 and the sixteen group registers of the converter behind node
// `nIndex` into the converter box (kvx.info()), with `pgbKVX` 30, 50, 70, 80, 90, 100 and back to
// 0. A register without reply ends the read; what was filled stays. True when everything was read.
bool TCP_ReadKVX_ConvInfo(Converter& kvx, int nIndex, bool ShowmessageFlg);
// The "컨버터정보" button: the common checks, terminal mode off, then the read with messages.
bool ConverterInformation(Converter& kvx, int nIndex);

} // namespace lgx::kvx
