/*
 * Tests the update check end to end against a loopback HTTP or HTTPS server. Each case installs a
 * version file that points at the server, publishes or breaks the new one, scripts the operator's
 * answers, and runs the check as the update window does. It then asserts the single outcome, the
 * questions and messages, whether the downloaded file remains, and whether the shell-script
 * upgrader started. Waits run scaled by the rig unless a case asks for real time.
 */
#include "UpdateRig.h"

#include <QElapsedTimer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpServer>
#include <QtTest>

using namespace lgx;
using update::UpdateCheck;
using Outcome = UpdateCheck::Outcome;
using test::UpdateRig;

// Registers the outcome type so it can serve as a data-table column and be compared inside QList.
Q_DECLARE_METATYPE(UpdateCheck::Outcome)

namespace {
// The loopback HTTPS server's configuration: a self-signed certificate for localhost, made for
// these tests only (data/loopback-test-*.pem).
QSslConfiguration loopbackTls() {
    QFile cert(QFINDTESTDATA("update/data/loopback-test-cert.pem"));
    QFile key(QFINDTESTDATA("update/data/loopback-test-key.pem"));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // If either PEM file cannot be opened, the configuration comes back without a certificate or
    // key, which the HTTPS test checks before using it.
    if (cert.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly)) {
        tls.setLocalCertificate(QSslCertificate(&cert, QSsl::Pem));
        tls.setPrivateKey(QSslKey(&key, QSsl::Rsa, QSsl::Pem));
    }
    return tls;
}

// Runs the check as the update window does (show, then the download) and waits for its outcome.
struct Run {
    explicit Run(UpdateRig& rig) : check(rig.state) {
        // Every finished signal is recorded, so a test can tell whether the check finished once,
        // more than once or never.
        QObject::connect(&check, &UpdateCheck::finished, [this](Outcome o) { outcomes << o; });
    }
    bool go(int ms = 5000) {
        // Called in the window's order: the show step reads the installed version file, then the
        // download fetches from its address.
        check.FormShow();
        check.DowloadNewVerInfo();
        // Returns false when no outcome arrives within ms.
        return QTest::qWaitFor([this] { return !outcomes.isEmpty(); }, ms);
    }
    UpdateCheck check;
    QList<Outcome> outcomes;
};
} // namespace

class tst_UpdateCheck : public QObject {
    Q_OBJECT
private slots:
    // name1 and ver1 are the published program entry and ver3 the published upgrader version.
    // answer is the scripted reply and upgrader says whether the script upgrader exists. asked is
    // the expected version line, empty when nothing is asked. fileStays says whether the
    // downloaded file remains.
    void theComparisonDecidesWhatIsAskedDeletedAndStarted_data() {
        QTest::addColumn<QString>("name1");
        QTest::addColumn<QString>("ver1");
        QTest::addColumn<QString>("ver3");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("upgrader");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<bool>("fileStays");
        // installed: LGX710_TCP.exe 1.5.0, AutoUpgrade_TCP.exe 2.0
        const QString prog = QStringLiteral("LGX710_TCP.exe: 1.5.0 → %1");
        // The installed side is always 1.5.0 and 2.0, so each row's published values decide what
        // happens. A newer program accepted with the upgrader present is handed over and its
        // downloaded file kept.
        QTest::newRow("newer program, accepted")
            << "LGX710_TCP.exe"
            << "1.6.0"
            << "2.0" << true << true << prog.arg("1.6.0") << Outcome::HandedOver << true;
        // An older published program is still offered; declining it removes the downloaded file.
        QTest::newRow("older program, still asked, declined")
            << "LGX710_TCP.exe"
            << "1.4.0"
            << "2.0" << false << true << prog.arg("1.4.0") << Outcome::Declined << false;
        QTest::newRow("same versions")
            << "LGX710_TCP.exe"
            << "1.5.0"
            << "2.0" << true << true << QString() << Outcome::NoUpgrade << false;
        // A different program name is never compared, even with a higher version, so nothing is
        // asked.
        QTest::newRow("other program name")
            << "Other.exe"
            << "1.6.0"
            << "2.0" << true << true << QString() << Outcome::NoUpgrade << false;
        // Only the upgrader entry is newer here; accepting it without the upgrader file reports
        // the upgrader missing and keeps the download.
        QTest::newRow("newer upgrader, accepted, upgrader missing")
            << "LGX710_TCP.exe"
            << "1.5.0"
            << "2.1" << true << false << "AutoUpgrade_TCP.exe: 2.0 → 2.1"
            << Outcome::UpgraderMissing << true;
    }
    void theComparisonDecidesWhatIsAskedDeletedAndStarted() {
        QFETCH(QString, name1);
        QFETCH(QString, ver1);
        QFETCH(QString, ver3);
        QFETCH(bool, answer);
        QFETCH(bool, upgrader);
        QFETCH(QString, asked);
        QFETCH(Outcome, outcome);
        QFETCH(bool, fileStays);
        UpdateRig rig;
        rig.install(UpdateRig::versions("1.5.0", "2.0"));
        rig.publish(UpdateRig::versions(ver1, ver3, name1));
        if (upgrader) rig.addUpgrader();
        // One scripted answer; a row that asks no question leaves it unused.
        rig.dialogs.answers << answer;
        Run run(rig);

        QVERIFY(run.go());
        QCOMPARE(run.outcomes, QList<Outcome>{outcome});
        // Exactly one request reaches the server per run, whatever the outcome.
        QCOMPARE(rig.server.requests(UpdateRig::kPath), 1);
        if (asked.isEmpty()) {
            QVERIFY(rig.dialogs.questions.isEmpty());
        } else {
            QCOMPARE(rig.dialogs.questions,
                     QStringList{"Do you want to download the new vertion?\n" + asked});
            QCOMPARE(rig.dialogs.lastQuestionOffset, QPoint(300, 100));
        }
        QCOMPARE(rig.newVersionFileThere(), fileStays);
        if (outcome == Outcome::HandedOver) {
            // The upgrader starts detached, so its record is waited for: no arguments, started in
            // the program folder, and the settings backup already there.
            QTRY_COMPARE(rig.startRecord(),
                         (QStringList{"args=0", "cwd=" + rig.home.dir.path(), "backup"}));
            QCOMPARE(rig.dialogs.messages, QStringList());
        } else {
            QTest::qWait(50); // a detached start would have written its record by now
            // Without a hand-over no settings backup is written either.
            QVERIFY(!QFile::exists(rig.home.path(UpdateRig::kStartRecord)));
            QVERIFY(!QFile::exists(rig.home.path(QStringLiteral("Setting_BackUp.csv"))));
        }
        // The missing upgrader is reported by name in a message.
        if (outcome == Outcome::UpgraderMissing)
            QCOMPARE(rig.dialogs.messages, QStringList{"Can not find AutoUpgrade_TCP.exe"});
    }

    // Pressing download again while the question is open must start neither a second fetch nor a
    // second outcome. The server sees one request, and the check is no longer running afterwards.
    void aSecondDownloadDuringTheQuestionStartsNothing() {
        UpdateRig rig;
        rig.install(UpdateRig::versions("1.5.0", "2.0"));
        rig.publish(UpdateRig::versions("1.6.0", "2.0"));
        Run run(rig);
        // The operator presses "download" again while the question is open.
        struct Pressing final : common::Dialogs {
            // Installed in place of the rig's scripted dialogs while it lives; its destructor
            // clears that installation.
            explicit Pressing(UpdateCheck& c) : check(c) { install(this); }
            ~Pressing() override { install(nullptr); }
            void message(const QString&) override {}
            bool question(const QString&, QPoint) override {
                // Re-enters the download from inside the question, then declines.
                check.DowloadNewVerInfo();
                return false;
            }
            QString openFile(const common::OpenFileRequest&) override { return {}; }
            QString selectFolder(const QString&, const QString&) override { return {}; }
            UpdateCheck& check;
        } dialogs(run.check);
        QVERIFY(run.go());
        QCOMPARE(run.outcomes, QList<Outcome>{Outcome::Declined});
        QCOMPARE(rig.server.requests(UpdateRig::kPath), 1);
        QVERIFY(!run.check.running());
    }

    // With equal versions nothing is asked, and the test reads what the check parsed. The arrays
    // hold the program in slot 0 and the upgrader in slot 2.
    void theValuesReadAreListedAndTheAddressMovesOnToTheDownloadedOne() {
        UpdateRig rig;
        rig.install(UpdateRig::versions("1.5.0", "2.0"));
        rig.publish(UpdateRig::versions("1.5.0", "2.0"));
        Run run(rig);
        QVERIFY(run.go());
        QCOMPARE(run.check.OldFileVer, (std::array<QString, 3>{"1.5.0", {}, "2.0"}));
        QCOMPARE(run.check.NewFileName,
                 (std::array<QString, 3>{"LGX710_TCP.exe", {}, "AutoUpgrade_TCP.exe"}));
        QCOMPARE(run.check.mmoOldVersion.lines().mid(0, 4),
                 (QStringList{rig.server.url(UpdateRig::kPath), {}, "LGX710_TCP.exe", "1.5.0"}));
        QCOMPARE(run.check.mmoNewVersion.count(), 9);
        // After the download, the address is the one read from the downloaded file, here the same
        // server path.
        QCOMPARE(run.check.NewVersion_Addr, rig.server.url(UpdateRig::kPath));
        const QString last = run.check.Memo1.lines().constLast();
        const int size = int(rig.published(UpdateRig::versions("1.5.0", "2.0")).size());
        // The last log line shows status 200 and the received and total byte counts, both equal to
        // the published file's size.
        QCOMPARE(last, QStringLiteral("[ 200]: OK - %1/%1").arg(size));
    }

    void aBrokenOrMissingDownloadIsNeverCompared_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("logged");
        const QStringList offline{QStringLiteral("Internet is not connected.")};
        // Failures on the server side show no message and are only logged. The two offline kinds,
        // 4 and 5, show the not-connected message.
        QTest::newRow("404") << 0 << Outcome::NotStored << QStringList() << "HTTP 404";
        QTest::newRow("body cut short of its length")
            << 1 << Outcome::NotStored << QStringList() << "Update check";
        QTest::newRow("body cut short, no length")
            << 2 << Outcome::NotStored << QStringList() << "not a complete version file";
        QTest::newRow("a web page instead")
            << 3 << Outcome::NotStored << QStringList() << "not a complete version file";
        QTest::newRow("server never answers")
            << 4 << Outcome::NotConnected << offline << "did not answer in time";
        QTest::newRow("nobody listening") << 5 << Outcome::NotConnected << offline << "refused";
    }
    void aBrokenOrMissingDownloadIsNeverCompared() {
        QFETCH(int, kind);
        QFETCH(Outcome, outcome);
        QFETCH(QStringList, messages);
        QFETCH(QString, logged);
        UpdateRig rig;
        QString url = rig.server.url(UpdateRig::kPath);
        const QByteArray full = rig.published(UpdateRig::versions("1.6.0", "2.1"));
        using Answer = test::HttpTestServer::Answer;
        if (kind == 0) rig.server.answer(UpdateRig::kPath, Answer{404, "gone"});
        // Sends the first 60 bytes while announcing the full file's length.
        if (kind == 1) rig.server.answer(UpdateRig::kPath, Answer{200, full.left(60), full.size()});
        if (kind == 2) rig.server.answer(UpdateRig::kPath, Answer{200, full.chopped(7), -1, false});
        if (kind == 3) rig.server.answer(UpdateRig::kPath, Answer{200, "<html>Hello</html>\r\n"});
        if (kind == 4) rig.server.answer(UpdateRig::kPath, Answer{200, {}, -1, true, true});
        if (kind == 5) {
            // The server takes a free port and closes it when it leaves this block, so the address
            // that follows refuses connections.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            url = QStringLiteral("http://127.0.0.1:%1/x.txt").arg(closed.serverPort());
        }
        // The installed file points at the broken source; for kind 5 that is the freed port.
        rig.install(UpdateRig::versions("1.5.0", "2.0"), url);
        // A file of an earlier run that would offer an upgrade.
        rig.home.write(QStringLiteral("VERSION_NEW_TCP.INI"), full);
        // The upgrader is present and the answer is yes, so any comparison would hand over; the
        // absent start record proves none happened.
        rig.addUpgrader();
        rig.dialogs.answers << true;
        Run run(rig);
        QElapsedTimer clock;
        clock.start();

        QVERIFY(run.go());
        QCOMPARE(run.outcomes, QList<Outcome>{outcome});
        // Kind 4 never answers, so the check has to give up within its scaled limit, far below
        // three seconds.
        QVERIFY2(clock.elapsed() < 3000, "the time limit runs through the scaled time source");
        QVERIFY(rig.dialogs.questions.isEmpty());
        QCOMPARE(rig.dialogs.messages, messages);
        // Even the earlier run's file, written in upper case, is gone afterwards.
        QVERIFY(!rig.newVersionFileThere());
        QVERIFY2(rig.logFile().contains(logged), qPrintable(rig.logFile()));
        QVERIFY(!QFile::exists(rig.home.path(UpdateRig::kStartRecord)));
    }

    void httpsChecksTheServersCertificate_data() {
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("unknown issuer: refused") << false << Outcome::NotStored;
        QTest::newRow("trusted: compared") << true << Outcome::Declined;
    }
    // The loopback server's self-signed certificate is refused unless it is added to the default
    // CA list. Once trusted, the file is compared and the offered upgrade ends as Declined.
    void httpsChecksTheServersCertificate() {
        QFETCH(bool, trusted);
        QFETCH(Outcome, outcome);
        if (!QSslSocket::supportsSsl()) QSKIP("no TLS backend");
        const QSslConfiguration tls = loopbackTls();
        QVERIFY(!tls.localCertificate().isNull() && !tls.privateKey().isNull());
        const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
        if (trusted) {
            QSslConfiguration trusting = before;
            trusting.addCaCertificate(tls.localCertificate());
            QSslConfiguration::setDefaultConfiguration(trusting);
        }
        UpdateRig rig;
        test::HttpTestServer secure(tls);
        QVERIFY(secure.listening());
        const QString url = secure.url(UpdateRig::kPath);
        // The certificate is for localhost, so the URL has to use that name.
        QVERIFY(url.startsWith(QStringLiteral("https://localhost:")));
        update::VersionValues published = UpdateRig::versions("1.6.0", "2.0");
        published.Addr = url;
        secure.answer(UpdateRig::kPath, {200, update::versionFileBytes(published)});
        rig.install(UpdateRig::versions("1.5.0", "2.0"), url);
        Run run(rig);
        const bool done = run.go();
        // The default configuration is shared by the whole process. It is restored before any
        // check can fail, so later tests do not keep trusting the certificate.
        QSslConfiguration::setDefaultConfiguration(before);
        QVERIFY(done);
        QCOMPARE(run.outcomes, QList<Outcome>{outcome});
        QCOMPARE(rig.dialogs.questions.size(), trusted ? 1 : 0);
        if (!trusted)
            QVERIFY2(rig.logFile().contains(QStringLiteral("certificate")),
                     qPrintable(rig.logFile()));
    }

    void cancelEndsAWaitingDownloadAtOnce() {
        // At real time the server never answers, and cancel has to end the wait within 500 ms
        // instead of the ten-second limit.
        UpdateRig rig(1.0); // the full ten-second limit
        rig.server.answer(UpdateRig::kPath, {200, {}, -1, true, true});
        rig.install(UpdateRig::versions("1.5.0", "2.0"));
        Run run(rig);
        run.check.FormShow();
        run.check.DowloadNewVerInfo();
        // Cancels only after the request has reached the server, so the check is surely waiting on
        // it.
        QTRY_COMPARE(rig.server.requests(UpdateRig::kPath), 1);
        QVERIFY(run.check.running());
        QElapsedTimer clock;
        clock.start();
        run.check.cancel();
        QTRY_COMPARE_WITH_TIMEOUT(run.outcomes, QList<Outcome>{Outcome::Cancelled}, 1000);
        QVERIFY(clock.elapsed() < 500);
        QVERIFY(!run.check.running());
        QVERIFY(rig.dialogs.messages.isEmpty() && rig.dialogs.questions.isEmpty());
        QVERIFY(!rig.newVersionFileThere());
    }

    // Without an installed file, or with an address that is not a web address, nothing is fetched.
    void withoutAnAddressNothingIsFetchedAndNothingIsShown_data() {
        QTest::addColumn<QString>("url");
        QTest::newRow("no installed file") << QString();
        QTest::newRow("not a web address") << "file:///etc/passwd";
    }
    void withoutAnAddressNothingIsFetchedAndNothingIsShown() {
        QFETCH(QString, url);
        UpdateRig rig;
        if (!url.isEmpty()) rig.install(UpdateRig::versions("1.5.0", "2.0"), url);
        Run run(rig);
        QVERIFY(run.go());
        QCOMPARE(run.outcomes, QList<Outcome>{Outcome::NotStored});
        QVERIFY(rig.dialogs.messages.isEmpty() && rig.dialogs.questions.isEmpty());
        // The program name keeps its built-in value even when no installed file was read.
        QCOMPARE(run.check.OldFileName[0], QStringLiteral("LGX710_TCP.exe"));
    }

    // Files with the former upgrader name, with and without an extension, are deleted by the show
    // step alone.
    void theOlderUpgraderIsRemovedOnShow() {
        UpdateRig rig;
        rig.home.write(QStringLiteral("AutoUpdate_TCP.exe"), "old");
        rig.home.write(QStringLiteral("AutoUpdate_TCP"), "old");
        UpdateCheck check(rig.state);
        check.FormShow();
        QVERIFY(!QFile::exists(rig.home.path(QStringLiteral("AutoUpdate_TCP.exe"))));
        QVERIFY(!QFile::exists(rig.home.path(QStringLiteral("AutoUpdate_TCP"))));
    }

    // An installed address that is not hexadecimal appears in status panel 4 and in the log, and
    // leaves the check's address empty.
    void anInstalledAddressThatIsNotHexadecimalReachesTheErrorHandler() {
        UpdateRig rig;
        rig.home.write(update::kInstalledVersionFile,
                       "[NewVerDownAddr]\r\nAddr=NOPE\r\n[File1]\r\nFileVer=1.5.0\r\n");
        UpdateCheck check(rig.state);
        check.FormShow();
        QVERIFY(rig.state.status(4).contains(QStringLiteral("NOPE")));
        QVERIFY(rig.logFile().contains(QStringLiteral("NOPE")));
        QCOMPARE(check.NewVersion_Addr, QString());
    }
};

// Runs with a core application only, since the check needs networking and an event loop but no
// widgets.
QTEST_GUILESS_MAIN(tst_UpdateCheck)
#include "tst_updatecheck.moc"
