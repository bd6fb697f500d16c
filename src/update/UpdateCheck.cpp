/*
 * Runs the start-up update check as a chain of steps in the event loop. FormShow reads the
 * installed version file, which gives the download address, and DowloadNewVerInfo starts a single
 * GET. The time limit, the size limit and cancel each set a flag and abort the reply. onFinished,
 * which every started download reaches, turns the flags and the reply into an Outcome. A body that
 * passes is stored, read back and compared, and only an agreed difference ends in handOver; finish
 * clears the running flag and emits finished.
 */
#include "update/UpdateCheck.h"

#include "app/RunState.h"
#include "common/Dialogs.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "common/TimeSource.h"
#include "config/SettingsBackup.h"
#include "update/VersionCipher.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QProcess>
#include <QSslError>
#include <QUrl>

namespace lgx::update {
using common::Dialogs;
using common::ProgramFolder;
using common::TimeSource;

namespace {
// Errors that mean the server could not be reached at all (as opposed to a server that answered).
bool unreachable(QNetworkReply::NetworkError e) {
    switch (e) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return true;
    default:
        return false;
    }
}

// Enciphered values of a downloaded file must be whole digit pairs: an odd count means a cut.
bool wholeDigitPairs(const IniFile& ini) {
    // A missing key reads as the empty fallback and so passes this test; example: a value of 7
    // digits fails and one of 8 passes.
    const QString addrs[][2] = {{QStringLiteral("NewVerDownAddr"), QStringLiteral("Addr")},
                                {QStringLiteral("File1"), QStringLiteral("FileAddr")},
                                {QStringLiteral("File3"), QStringLiteral("FileAddr")}};
    for (const auto& a : addrs)
        if (ini.value(a[0], a[1], {}).size() % 2 != 0) return false;
    return true;
}

void toArrays(const VersionValues& v, std::array<QString, 3>& name, std::array<QString, 3>& ver,
              std::array<QString, 3>& addr) {
    // Index 1 stays empty in all three arrays, so only "File1" and "File3" take part in the
    // comparison.
    name = {v.File1.FileName, QString(), v.File3.FileName};
    ver = {v.File1.FileVer, QString(), v.File3.FileVer};
    addr = {v.File1.FileAddr, QString(), v.File3.FileAddr};
}
} // namespace

UpdateCheck::UpdateCheck(app::RunState& state, QObject* parent) : QObject(parent), m_state(state) {
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, &UpdateCheck::onTimeLimit);
    // No cache: every check asks the server itself.
    m_net.setCache(nullptr);
}

UpdateCheck::~UpdateCheck() {
    // Disconnected before the abort, so the finished signal that abort raises does not reach
    // onFinished while this object is being destroyed.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void UpdateCheck::FormShow() {
    // The older upgrader is not used any more.
    for (const QString& old :
         {QStringLiteral("AutoUpdate_TCP.exe"), QStringLiteral("AutoUpdate_TCP")})
        if (QFile::exists(ProgramFolder::file(old))) QFile::remove(ProgramFolder::file(old));
    IniOldOpen();
}

void UpdateCheck::IniOldOpen() {
    VersionValues v = VersionValues::installedDefaults();
    const QString error =
        readVersionFile(programFile(kInstalledVersionFile), v, VersionValues::installedDefaults());
    if (!error.isEmpty()) m_state.AppException(error);
    NewVersion_Addr = v.Addr;
    toArrays(v, OldFileName, OldFileVer, OldFileAddr);
    mmoOldVersion.setLines(versionLines(v));
}

void UpdateCheck::DowloadNewVerInfo() {
    // A second call while a check runs, the open question included, does nothing.
    if (m_running) return; // one check at a time
    m_running = true;
    Memo1.clear();
    // Cleared for each check, because judgeReply reads these flags only after the reply has
    // finished.
    m_cancelled = m_timedOut = m_tooLarge = false;
    m_sslErrors.clear();
    // A file of an earlier run is never compared.
    removeProgramFile(kDownloadedVersionFile);

    // StrictMode rejects invalid characters rather than correcting them; only http or https with a
    // host goes on, and anything else ends as NotStored without a request.
    const QUrl url(NewVersion_Addr.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        finish(Outcome::NotStored,
               QStringLiteral("no valid http(s) address of the new-version file"));
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    m_reply = m_net.get(request);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &UpdateCheck::onProgress);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateCheck::onFinished);
    // Certificate errors are only collected, not ignored, so such a reply fails and the collected
    // text is added to the logged reason.
    connect(m_reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) {
        for (const QSslError& e : errors)
            m_sslErrors += e.errorString() + QLatin1Char(';');
    });
    m_limit.start(TimeSource::scaled(kTimeLimitMs));
}

void UpdateCheck::cancel() {
    if (!m_reply) return;
    // Set before abort because abort emits finished at once, and judgeReply must already see the
    // flag.
    m_cancelled = true;
    m_reply->abort(); // finished follows at once
}

void UpdateCheck::onTimeLimit() {
    if (!m_reply) return;
    m_timedOut = true;
    m_reply->abort();
}

void UpdateCheck::onProgress(qint64 received, qint64 expected) {
    if (!m_reply) return;
    // The bytes received so far or the announced size, whichever passes 64 KiB first, stops the
    // download; expected is -1 when the server sends no length, and that shows as 0 below.
    if (received > kMaxBytes || expected > kMaxBytes) {
        m_tooLarge = true;
        m_reply->abort();
        return;
    }
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString text = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    const qint64 total = qMax<qint64>(expected, 0);
    Memo1.append(
        QStringLiteral("[ %1]: %2 - %3/%4").arg(status).arg(text).arg(received).arg(total));
    emit progress(received, total);
}

void UpdateCheck::onFinished() {
    // The reply is taken and m_reply is cleared first, so the progress, time-limit and cancel
    // handlers find no reply afterwards; deleteLater keeps the reply readable until this handler
    // returns.
    QNetworkReply* reply = m_reply;
    if (!reply) return;
    m_limit.stop();
    m_reply = nullptr;
    reply->deleteLater();
    QString why;
    if (const std::optional<Outcome> failed = judgeReply(*reply, &why)) {
        finish(*failed, why);
        return;
    }
    const Outcome outcome = storeAndCompare(reply->readAll(), &why);
    finish(outcome, why);
}

std::optional<UpdateCheck::Outcome> UpdateCheck::judgeReply(QNetworkReply& reply, QString* why) {
    const QString url = reply.url().toDisplayString();
    // The flags come before the network error, because each of these aborts reports a cancelled
    // operation that would otherwise read as an ordinary failure.
    if (m_cancelled) return *why = QStringLiteral("cancelled"), Outcome::Cancelled;
    if (m_timedOut)
        return *why = url + QStringLiteral(" did not answer in time"), Outcome::NotConnected;
    if (m_tooLarge) return *why = url + QStringLiteral(" sent too much"), Outcome::NotStored;
    const auto error = reply.error();
    if (unreachable(error))
        return *why = url + QStringLiteral(": ") + reply.errorString(), Outcome::NotConnected;
    // The status is 0 when no HTTP answer arrived, and then the network error text is logged
    // instead.
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (error != QNetworkReply::NoError || status != 200) {
        *why = url + QStringLiteral(": ") +
               (status ? QStringLiteral("HTTP %1").arg(status) : reply.errorString()) +
               (m_sslErrors.isEmpty() ? QString() : QStringLiteral(" (") + m_sslErrors + ')');
        return Outcome::NotStored;
    }
    return std::nullopt;
}

UpdateCheck::Outcome UpdateCheck::storeAndCompare(const QByteArray& body, QString* why) {
    const IniFile ini = IniFile::fromBytes(body);
    VersionValues parsed = VersionValues::downloadedDefaults();
    // Every test runs on the body in memory, so a body that fails leaves no downloaded version
    // file, since the one from an earlier run was removed at the start.
    if (!ini.wellFormed() || !hasAllVersionKeys(ini) || !wholeDigitPairs(ini) ||
        !readVersion(ini, parsed, VersionValues::downloadedDefaults()).isEmpty()) {
        *why = QStringLiteral("the download is not a complete version file");
        return Outcome::NotStored;
    }
    // Stored first, then IniNewOpen reads it back, so the values compared are those of the stored
    // file.
    if (!common::writeFileAtomically(ProgramFolder::file(kDownloadedVersionFile), body)) {
        *why = QStringLiteral("the new-version file could not be written");
        return Outcome::StoreError;
    }
    IniNewOpen();
    return VersionCheck();
}

void UpdateCheck::IniNewOpen() {
    VersionValues v = VersionValues::downloadedDefaults();
    const QString error = readVersionFile(programFile(kDownloadedVersionFile), v,
                                          VersionValues::downloadedDefaults());
    if (!error.isEmpty()) m_state.AppException(error);
    NewVersion_Addr = v.Addr;
    toArrays(v, NewFileName, NewFileVer, NewFileAddr);
    mmoNewVersion.setLines(versionLines(v));
}

UpdateCheck::Outcome UpdateCheck::VersionCheck() {
    QStringList offered;
    // Offered only when both files give the same name and the versions differ at all; example:
    // "1.2" against "1.3" is offered, as is "1.3" against "1.2", while a file that was renamed
    // never is.
    for (int i : {0, 2})
        if (NewFileName[i] == OldFileName[i] && NewFileVer[i] != OldFileVer[i])
            offered
                << QStringLiteral("%1: %2 → %3").arg(OldFileName[i], OldFileVer[i], NewFileVer[i]);
    if (offered.isEmpty()) {
        removeProgramFile(kDownloadedVersionFile);
        return Outcome::NoUpgrade;
    }
    const QString question =
        QStringLiteral("Do you want to download the new vertion?\n") + offered.join('\n');
    if (!Dialogs::current().question(question, QPoint(300, 100))) {
        removeProgramFile(kDownloadedVersionFile);
        return Outcome::Declined;
    }
    return handOver();
}

UpdateCheck::Outcome UpdateCheck::handOver() {
    const QString upgrader = ProgramFolder::file(kUpgrader);
    if (!QFileInfo(upgrader).isFile()) {
        Dialogs::current().message(QStringLiteral("Can not find AutoUpgrade_TCP.exe"));
        return Outcome::UpgraderMissing;
    }
    // The backup comes before the start; if it fails, nothing is started.
    if (!config::SettingBackUp(m_state.nodes.DeviceInfo)) {
        m_state.AppException(QStringLiteral("Settings backup failed: the upgrader is not started"));
        return Outcome::HandOverFailed;
    }
    qint64 pid = 0;
    // Detached, with no arguments and the program folder as working directory; the pid only goes
    // into the log.
    if (!QProcess::startDetached(upgrader, {}, ProgramFolder::path(), &pid)) {
        m_state.AppException(upgrader + QStringLiteral(" could not be started"));
        return Outcome::HandOverFailed;
    }
    log(QStringLiteral("Upgrader started (process %1)").arg(pid));
    return Outcome::HandedOver;
}

void UpdateCheck::finish(Outcome outcome, const QString& why) {
    m_running = false;
    if (!why.isEmpty()) log(QStringLiteral("Update check: ") + why);
    // Only these two outcomes bring a message box here; the other outcomes reach the operator only
    // through the log line and the finished signal.
    if (outcome == Outcome::NotConnected)
        Dialogs::current().message(QStringLiteral("Internet is not connected."));
    else if (outcome == Outcome::StoreError)
        Dialogs::current().message(QStringLiteral("Download error."));
    emit finished(outcome);
}

void UpdateCheck::log(const QString& text) {
    m_state.logEvent(text + QStringLiteral(" - ") + TimeSource::logStamp());
}

} // namespace lgx::update
