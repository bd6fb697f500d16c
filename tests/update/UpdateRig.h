#pragma once
#include "app/RunState.h"
#include "support/FakeDialogs.h"
#include "support/HttpTestServer.h"
#include "support/ProgramFolderFixture.h"
#include "update/UpdateCheck.h"
#include "update/VersionFile.h"

#include <QFile>
#include <QStringList>

namespace lgx::test {

// Files of an update check in a program folder: the installed version file pointing at a loopback
// HTTP server, the published new-version file and, when asked for, a stand-in upgrader that
// records how it was started.
struct UpdateFiles {
    static inline const QString kPath = QStringLiteral("/lgx/version_new_tcp.txt");
    static inline const QString kStartRecord = QStringLiteral("upgrader-started.txt");

    UpdateFiles(ProgramFolderFixture& h, HttpTestServer& s) : home(h), server(s) {}

    static update::VersionValues versions(const QString& ver1, const QString& ver3,
                                          const QString& name1 = QStringLiteral("LGX710_TCP.exe")) {
        return {{},
                {name1, ver1, QStringLiteral("http://127.0.0.1/LGX710_TCP.zip")},
                {QStringLiteral("AutoUpgrade_TCP.exe"), ver3,
                 QStringLiteral("http://127.0.0.1/AutoUpgrade_TCP.zip")}};
    }
    // The installed file names `url` (the server's file unless told otherwise).
    void install(update::VersionValues v, const QString& url = {}) {
        v.Addr = url.isNull() ? server.url(kPath) : url;
        home.write(update::kInstalledVersionFile, update::versionFileBytes(v));
    }
    QByteArray published(update::VersionValues v) const {
        v.Addr = server.url(kPath);
        return update::versionFileBytes(v);
    }
    void publish(const update::VersionValues& v) { server.answer(kPath, {200, published(v)}); }

    // A shell script in place of the upgrader: records its argument count, its folder and whether
    // the settings backup was there when it started.
    void addUpgrader() {
        const QString path = home.path(update::UpdateCheck::kUpgrader);
        home.write(update::UpdateCheck::kUpgrader,
                   "#!/bin/sh\n{ echo \"args=$#\"; echo \"cwd=$(pwd)\";"
                   " [ -f Setting_BackUp.csv ] && echo backup; } > " +
                       kStartRecord.toUtf8() + ".tmp && mv " + kStartRecord.toUtf8() + ".tmp " +
                       kStartRecord.toUtf8() + "\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QStringList startRecord() const {
        return QString::fromUtf8(home.read(kStartRecord)).split('\n', Qt::SkipEmptyParts);
    }
    bool newVersionFileThere() const {
        return !update::caseVariants(home.dir.path(), update::kDownloadedVersionFile).isEmpty();
    }
    QString logFile() const { return QString::fromUtf8(home.read(QStringLiteral("LogFile.Log"))); }

    ProgramFolderFixture& home;
    HttpTestServer& server;
};

struct UpdateRigParts {
    explicit UpdateRigParts(double timeScale) : home(timeScale) {}
    ProgramFolderFixture home;
    FakeDialogs dialogs;
    app::RunState state;
    HttpTestServer server;
};

// The files above with their own program folder (waits scaled), dialogs, run state and server.
struct UpdateRig : UpdateRigParts, UpdateFiles {
    explicit UpdateRig(double timeScale = 0.01)
        : UpdateRigParts(timeScale), UpdateFiles(UpdateRigParts::home, UpdateRigParts::server) {}
    using UpdateRigParts::home;
    using UpdateRigParts::server;
};

} // namespace lgx::test
