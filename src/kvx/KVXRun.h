#pragma once
#include "config/Setup.h"
#include "kvx/KVXCalc.h"
#include "kvx/KVXGroups.h"

#include <QString>
#include <optional>

namespace lgx::kvx {

// The files one logger's calculation touches.
struct LoggerPaths {
    QString raw;          // SavePath/FileName1.TXT: the data file the download appends to
    QString rawBackup;    // SavePath/FileName2.TXT: its backup, never consumed
    QString result;       // KVXSavePath/KVXFileName.TXT
    QString resultBackup; // KVXSavePath/_KVXFileName_BackUp.TXT
    QString claim;        // the raw file renamed while it is converted (raw + ".kvxclaim")
    QString mark;         // how far a kept raw file was converted (raw + ".kvxmark")
};
LoggerPaths loggerPaths(const config::Setup& device);

QString joinPath(const QString& folder, const QString& name);
// Absolute, cleaned, with the existing part of the folder resolved (links, "..").
QString normalisedPath(const QString& path);

inline const QString kWrongResultLocation = QStringLiteral("저장파일 위치가 잘못 되었습니다.");
inline const QString kEmptyResultLocation =
    QStringLiteral("결과데이터 저장 디렉토리와 파일명을 입력하세요.");

// Why the result files cannot be written where the device says: an empty folder or name
// (kEmptyResultLocation), or a result file that is one of the logger's data files
// (kWrongResultLocation). nullopt: the location is sound.
std::optional<QString> resultLocationRefusal(const config::Setup& device);

// Appends `text` to the result file and then to its backup, all or nothing: when a write fails,
// both files are cut back to their sizes before the call. Creates the result folder (one level).
bool appendResults(const LoggerPaths& paths, const QByteArray& text, QString* error);

struct RunOutcome {
    bool ok = true; // false: refused or failed; `message` says why, nothing was consumed
    QString message;
    ConversionCounts counts;
    bool wrote = false; // result lines were appended
    bool more = false;  // the slice ended before the raw data: call again for the rest
};

// Raw bytes one call converts at most (whole lines): about 50 ms of work, so a timer tick or a
// button keeps the window responsive and goes on with the rest at its next call.
inline constexpr qint64 kSliceBytes = 1 << 20;

// One run for a logger (the "계산" button and every tick of the automatic calculation) with its
// own copy of the groups. What is new in the raw data file is converted and appended to both
// result files; then the consumed lines are gone from the raw side: the raw file is claimed by a
// rename before it is read and the claimed file deleted after both result files are whole, or,
// with `keepRawFile`, the raw file stays and the mark file remembers how far it was converted.
// A failure leaves the claimed file for the next run. No group in use: nothing happens.
// At most about `sliceBytes` of raw data are converted per call (`more` tells there is more).
// Runs on the thread that appends to raw files, so a claim never races an append.
RunOutcome runLogger(const config::Setup& device, const KVXGroupList& groups, bool keepRawFile,
                     qint64 sliceBytes = kSliceBytes);

} // namespace lgx::kvx
