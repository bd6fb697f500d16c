#pragma once
#include "download/Visit.h"

#include <QString>

namespace lgx::journal {

// What the operator reads of a visit: the journal stores the outcome and the reason in plain
// English words (stable values for queries and other tools); the window and the event log show
// them in Korean.
struct VisitTexts {
    // "저장", "응답 없음", "연결 끊김", "저장 실패", "건너뜀".
    static QString outcome(download::Visit::Outcome o);
    // The reason with its known wording in Korean; a text it does not know (a file system error)
    // is shown as it is.
    static QString reason(const QString& stored);
    // The event-log line of a visit that brought nothing: "수집 실패: <logger> [<id>] 포트 <port>
    // <outcome> (<reason>) - <time>".
    static QString failureLine(const download::Visit& visit);
    // A visit worth a line in the event log: the logger did not answer, was lost, or its data
    // could not be saved (nothing new, stopped or saved is not a failure).
    static bool failed(const download::Visit& visit);
};

} // namespace lgx::journal
