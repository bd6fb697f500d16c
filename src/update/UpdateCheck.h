#pragma once
#include "common/LineList.h"
#include "update/VersionFile.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <array>
#include <optional>

namespace lgx::app {
class RunState;
}

namespace lgx::update {

// The update check at start: reads the installed version file, downloads the new-version file it
// names, compares the two and, when the operator agrees, backs up the settings and hands over to
// the upgrader. The download never blocks: it runs in the event loop with a time limit, and
// "cancel" ends it at once. A download is compared only when the server answered 200 and the body
// is a complete version file; anything else ends the check with a line in the event log.
class UpdateCheck : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        NoUpgrade,       // same versions, or other names: the new-version file is deleted
        Declined,        // the operator said No: the new-version file is deleted
        HandedOver,      // settings backed up, upgrader started: the program closes
        UpgraderMissing, // "Can not find AutoUpgrade_TCP.exe"
        HandOverFailed,  // backup or start failed: logged, the program goes on
        NotConnected,    // no answer within the time limit: "Internet is not connected."
        NotStored,       // no address, not 200, refused certificate or not a version file: logged
        Cancelled,       // "cancel"
        StoreError,      // the checked file could not be stored: "Download error."
    };
    Q_ENUM(Outcome)

    static constexpr int kTimeLimitMs = 10000;     // through the time source
    static constexpr qint64 kMaxBytes = 64 * 1024; // a version file is a few hundred bytes
    // The upgrader: always this fixed file of the program folder, never a name from a download.
    static inline const QString kUpgrader = QStringLiteral("AutoUpgrade_TCP");

    explicit UpdateCheck(app::RunState& state, QObject* parent = nullptr);
    ~UpdateCheck() override;

    // Window shown: removes the older upgrader and reads the installed version file.
    void FormShow();
    void IniOldOpen();
    // Starts the download of the new-version file; the outcome comes with `finished`.
    void DowloadNewVerInfo();
    void cancel();
    // From the start of a download until its outcome (the question included).
    bool running() const { return m_running; }

    // Index 0: the program ("File1"), index 2: the upgrader ("File3"); index 1 is not used.
    QString NewVersion_Addr;
    std::array<QString, 3> OldFileName, OldFileVer, OldFileAddr;
    std::array<QString, 3> NewFileName, NewFileVer, NewFileAddr;

    common::LineList mmoOldVersion{QStringLiteral("mmoOldVersion")};
    common::LineList mmoNewVersion{QStringLiteral("mmoNewVersion")};
    common::LineList Memo1{QStringLiteral("Memo1")};

signals:
    void progress(qint64 received, qint64 expected);
    void finished(lgx::update::UpdateCheck::Outcome outcome);

private:
    void onProgress(qint64 received, qint64 expected);
    void onFinished();
    void onTimeLimit();
    // The outcome of a download that failed; none when the body is worth reading.
    std::optional<Outcome> judgeReply(QNetworkReply& reply, QString* why);
    Outcome storeAndCompare(const QByteArray& body, QString* why);
    void IniNewOpen();
    Outcome VersionCheck();
    Outcome handOver();
    void finish(Outcome outcome, const QString& why = {});
    void log(const QString& text);

    app::RunState& m_state;
    QNetworkAccessManager m_net;
    QPointer<QNetworkReply> m_reply;
    QTimer m_limit;
    bool m_running = false;
    bool m_cancelled = false;
    bool m_timedOut = false;
    bool m_tooLarge = false;
    QString m_sslErrors;
};

} // namespace lgx::update
