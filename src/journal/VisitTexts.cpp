/*
 * Turns the journal's stored English outcome and reason texts into the Korean wording shown to the
 * operator, and builds the event-log line of a failed visit. reason tries the entries of kReasons
 * in order and keeps whatever follows a matched beginning, so figures and file names pass through;
 * text it does not match is returned unchanged.
 */
#include "journal/VisitTexts.h"

#include "common/TimeSource.h"

#include <array>
#include <utility>

namespace lgx::journal {

namespace {

using Outcome = download::Visit::Outcome;

// Whole reasons and reason beginnings (a file name or figures follow) as the collection writes
// them, longest first where one begins another.
const std::array<std::pair<const char*, const char*>, 14> kReasons = {{
    {"files kept: no answer to the size check", "로거 파일 보존: 크기 확인 응답 없음"},
    {"files kept: measured while read", "로거 파일 보존: 읽는 중 측정됨"},
    {"manual download: files kept on the logger", "수동 다운로드: 로거 파일 보존"},
    {"files kept on the logger", "로거 파일 보존"},
    {"disconnected before its data was saved", "저장 전에 연결 끊김"},
    {"nothing new on the logger", "로거에 새 자료 없음"},
    {"logger not connected", "로거가 연결되어 있지 않음"},
    {"terminal mode off", "터미널 모드 끄기 응답 없음"},
    {"terminal mode on", "터미널 모드 켜기 응답 없음"},
    {"read incomplete: ", "읽기 미완료: "},
    {"not read: ", "읽지 못함: "},
    {"not saved", "저장되지 않음"},
    {"stopped", "중지됨"},
    {"FSIZE ", "파일 크기 응답 없음: "},
}};

} // namespace

// Skipped, and any value not listed in the switch, falls through to the last text.
QString VisitTexts::outcome(Outcome o) {
    switch (o) {
    case Outcome::Saved:
        return QStringLiteral("저장");
    case Outcome::NoAnswer:
        return QStringLiteral("응답 없음");
    case Outcome::LinkLost:
        return QStringLiteral("연결 끊김");
    case Outcome::SaveFailed:
        return QStringLiteral("저장 실패");
    case Outcome::Skipped:
        break;
    }
    return QStringLiteral("건너뜀");
}

QString VisitTexts::reason(const QString& stored) {
    // "dir" is compared as a whole value before the prefix table is searched.
    if (stored == QLatin1String("dir")) return QStringLiteral("파일 목록 응답 없음");
    // The first matching entry wins, which is why a longer text must come before a shorter one it
    // begins with.
    for (const auto& [english, korean] : kReasons) {
        const QLatin1String prefix(english);
        if (!stored.startsWith(prefix)) continue;
        // Whole-reason entries leave this empty; for "read incomplete: a.dat 12 of 40 bytes" the
        // rest is "a.dat 12 of 40 bytes", shown as "a.dat 12 / 40 바이트".
        QString rest = stored.mid(prefix.size());
        // "<file> 12 of 40 bytes" of an incomplete read.
        if (prefix == QLatin1String("read incomplete: ")) {
            rest.replace(QStringLiteral(" of "), QStringLiteral(" / "));
            rest.replace(QStringLiteral(" bytes"), QStringLiteral(" 바이트"));
        }
        return QString::fromUtf8(korean) + rest;
    }
    return stored;
}

bool VisitTexts::failed(const download::Visit& visit) {
    return visit.outcome == Outcome::NoAnswer || visit.outcome == Outcome::LinkLost ||
           visit.outcome == Outcome::SaveFailed;
}

QString VisitTexts::failureLine(const download::Visit& v) {
    // Logger and id are filled by one arg call, so a "%" inside either is not replaced by the port
    // or outcome that follow.
    QString line = QStringLiteral("수집 실패: %1 [%2] 포트 %3 %4")
                       .arg(v.logger, v.logId)
                       .arg(v.port)
                       .arg(outcome(v.outcome));
    if (!v.reason.isEmpty()) line += QStringLiteral(" (") + reason(v.reason) + QLatin1Char(')');
    return line + QStringLiteral(" - ") + common::TimeSource::logStamp();
}

} // namespace lgx::journal
