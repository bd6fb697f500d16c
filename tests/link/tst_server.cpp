/*
 * Tests LoggerServer, which listens on TCP ports set by a base port and per-logger slots and
 * counts connections and disconnections per slot in RunState. It also logs and reports those
 * events with time stamps, frames incoming lines and routes sends to the newest open connection of
 * a slot. ServerRig holds the server, its RunState and a program folder; FakeModem dials in as a
 * TCP client, and ConnectedLogger bundles a rig, a modem and a started flag. TimeSource::setClock
 * pins the clock so status and log texts can be compared whole. Static helpers for the base port
 * and the port choice list are checked at the end.
 */
#include "common/CodePage.h"
#include "common/TimeSource.h"
#include "link/LineFramer.h"
#include "link/LoggerServer.h"
#include "link/Transaction.h"
#include "support/ConnectedLogger.h"
#include "support/FakeModem.h"
#include "support/ServerRig.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <QtTest>

using namespace lgx;
using link::LoggerServer;
using test::ConnectedLogger;
using test::FakeModem;
using test::ServerRig;

namespace {
// Reads the log back through the code page and splits it on CR LF, dropping empty pieces, so each
// entry is one logged line.
QStringList logLines(const ServerRig& rig) {
    const QString text = common::CodePage::decode(rig.home.read("LogFile.Log"));
    return text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// True only if something accepts a TCP connection on the loopback port within one second.
bool canConnect(quint16 port) {
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    return probe.waitForConnected(1000);
}

// Every later clock call returns the same instant, so 2023-06-08T14:30:00 shows as 23-06-08
// 14:30:00 in each stamp.
void setClock(const char* text) {
    const QDateTime at = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
    common::TimeSource::setClock([at] { return at; });
}
} // namespace

class tst_Server : public QObject {
    Q_OBJECT
private slots:
    void startingLogsAndBindsEveryLoggerPort() {
        ServerRig rig;
        setClock("2023-06-08T14:30:00");
        rig.addLogger(0, 1);
        rig.addLogger(1, 5);
        // Spies are attached before start so the single runningChanged and the single
        // monitoringRequested it emits are caught.
        QSignalSpy running(&rig.server, &LoggerServer::runningChanged);
        QSignalSpy monitor(&rig.server, &LoggerServer::monitoringRequested);
        QVERIFY(rig.start());
        QVERIFY(rig.server.isRunning());
        QCOMPARE(running.size(), 1);
        QCOMPARE(monitor.size(), 1);
        // boundPorts lists the port texts taken, listeningPorts the numeric endpoints, here the
        // ports of slots 1 and 5.
        QCOMPARE(rig.server.boundPorts(), rig.loggerPorts());
        QCOMPARE(rig.server.listeningPorts(), (QList<quint16>{rig.port(1), rig.port(5)}));
        QCOMPARE(rig.state.status(4), QStringLiteral("서버 실행 - 23-06-08 14:30:00"));
        QVERIFY(rig.state.exchange.ConnectChange_flg);
        QVERIFY(canConnect(rig.port(5)));
    }

    void twoConnectsAndOneDisconnectKeepTheSlotConnected() {
        ServerRig rig;
        setClock("2023-06-08T14:30:00");
        rig.addLogger(0, 5);
        QVERIFY(rig.start());
        const QString port = QString::number(rig.port(5));
        FakeModem older, newer;
        QVERIFY(rig.dialIn(older, 5));
        QVERIFY(rig.dialIn(newer, 5));
        // Each accepted connection raises the slot's connect count, and the status names the
        // ordinal of that connection.
        QCOMPARE(rig.state.clients.Client_Connect_Cnt[5], 2);
        QCOMPARE(rig.state.clients.Client_DisConnect_Cnt[5], 0);
        QCOMPARE(rig.state.status(4), "PorNo[" + port + "] 2번째 연결- 23-06-08 14:30:00");

        // With the newer connection still open, a hang-up raises only the disconnect count; the
        // slot stays connected and status slot 4 is left unchanged.
        older.hangUp();
        QTRY_COMPARE(rig.state.clients.Client_DisConnect_Cnt[5], 1);
        QCOMPARE(rig.state.clients.Client_Connect_Cnt[5], 2);
        QVERIFY(rig.state.clients.Client_Connect_flg[5]);
        QCOMPARE(rig.state.status(4), "PorNo[" + port + "] 2번째 연결- 23-06-08 14:30:00");
        // The first of the four entries is the start message, so mid(1) holds the two connect
        // entries and the first disconnect entry in order.
        const QStringList entries = logLines(rig);
        QCOMPARE(entries.size(), 4);
        QCOMPARE(entries.mid(1), (QStringList{
                                     "PorNo[" + port + "] 1번째 연결- 23-06-08 14:30:00",
                                     "PorNo[" + port + "] 2번째 연결- 23-06-08 14:30:00",
                                     "PorNo[" + port + "] 1번째 끊김- 23-06-08 14:30:00",
                                 }));

        // When the last connection goes, both counts reset to 0 and the slot is marked not
        // connected, while the log entry numbers this disconnect 2.
        newer.hangUp();
        QTRY_VERIFY(!rig.state.clients.Client_Connect_flg[5]);
        QCOMPARE(rig.state.clients.Client_Connect_Cnt[5], 0);
        QCOMPARE(rig.state.clients.Client_DisConnect_Cnt[5], 0);
        QCOMPARE(logLines(rig).last(), "PorNo[" + port + "] 2번째 끊김- 23-06-08 14:30:00");
    }

    void aDisconnectLeavesAtMostOneConnectionOpenInTheCounts() {
        ServerRig rig;
        rig.addLogger(0, 5);
        QVERIFY(rig.start());
        FakeModem first, second, third;
        QVERIFY(rig.dialIn(first, 5));
        QVERIFY(rig.dialIn(second, 5));
        QVERIFY(rig.dialIn(third, 5));
        first.hangUp();
        // After one of three hangs up, the disconnect count becomes one below the connect count, 3
        // - 1 = 2, rather than 1, so the counts show one connection open although two still are.
        QTRY_COMPARE(rig.state.clients.Client_DisConnect_Cnt[5], 2); // 3/1 becomes 3/2
        QCOMPARE(rig.state.clients.Client_Connect_Cnt[5], 3);
        QVERIFY(rig.state.clients.Client_Connect_flg[5]);
    }

    void theSlotHoldsTheNewestConnectionAndSendsGoThere() {
        ServerRig rig;
        rig.addLogger(0, 5);
        QVERIFY(rig.start());
        FakeModem older, newer;
        QVERIFY(rig.dialIn(older, 5));
        QVERIFY(rig.dialIn(newer, 5));
        // The spy starts after both dials, so only changes caused by the hang-up are counted.
        QSignalSpy changed(&rig.server, &LoggerServer::connectionChanged);
        // ClientAContext[5] is the newest connection, so the ping reaches newer and not older.
        QVERIFY(rig.state.clients.ClientAContext[5]->write("ping\r\n"));
        QTRY_COMPARE(newer.received(), QStringList{"ping"});
        QVERIFY(older.received().isEmpty());
        newer.hangUp();
        // Closing the newest connection changes the slot's connection, and connectionChanged
        // carries the slot number 5.
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toInt(), 5);
    }

    void overlappingConnectionsSendOnTheNewestOpenOne_data() {
        QTest::addColumn<int>("dialled");
        QTest::addColumn<QList<int>>("closing"); // in this order, by dial order
        QTest::addColumn<int>("receiver");       // -1: the slot shows not connected
        // Indices count from 0 in dial order; receiver is the modem expected to get the send, -1
        // for none. In the third row both later modems close, so the slot falls back to the
        // oldest, which is still open.
        QTest::newRow("the newer of two closes first") << 2 << QList<int>{1} << 0;
        QTest::newRow("the two oldest of three close") << 3 << QList<int>{0, 1} << 2;
        QTest::newRow("the newest and the middle of three close") << 3 << QList<int>{2, 1} << 0;
        QTest::newRow("the middle of three closes") << 3 << QList<int>{1} << 2;
        QTest::newRow("all close") << 2 << QList<int>{1, 0} << -1;
    }
    void overlappingConnectionsSendOnTheNewestOpenOne() {
        QFETCH(int, dialled);
        QFETCH(QList<int>, closing);
        QFETCH(int, receiver);
        ServerRig rig;
        rig.addLogger(0, 5);
        QVERIFY(rig.start());
        std::vector<std::unique_ptr<FakeModem>> modems;
        for (int i = 0; i < dialled; ++i) {
            modems.push_back(std::make_unique<FakeModem>());
            QVERIFY(rig.dialIn(*modems.back(), 5));
        }
        for (int i = 0; i < closing.size(); ++i) {
            modems[size_t(closing[i])]->hangUp();
            // Each hang-up is awaited until the last log entry is a disconnect and there are as
            // many disconnect entries as hang-ups so far, so the next one starts only after the
            // server handled this one.
            QTRY_COMPARE(logLines(rig).last().contains(QStringLiteral("번째 끊김")), true);
            QTRY_COMPARE(logLines(rig).filter(QStringLiteral("끊김")).size(), i + 1);
        }
        // slotConnected and sendLine must agree: true and delivered while an open connection
        // remains, false when none does.
        QCOMPARE(rig.state.slotConnected(5), receiver >= 0);
        QCOMPARE(link::sendLine(rig.state, 5, QStringLiteral("ping")), receiver >= 0);
        if (receiver < 0) return;
        QTRY_COMPARE(modems[size_t(receiver)]->received(), QStringList{"ping"});
        // Only the expected receiver may get the line.
        for (int i = 0; i < dialled; ++i)
            if (i != receiver) QVERIFY(modems[size_t(i)]->received().isEmpty());
    }

    void stoppingClosesConnectionsAndMarksLoggersNotConnected() {
        ServerRig rig;
        setClock("2023-06-08T15:00:00");
        rig.addLogger(0, 2);
        QVERIFY(rig.start());
        FakeModem modem;
        QVERIFY(rig.dialIn(modem, 2));
        QSignalSpy running(&rig.server, &LoggerServer::runningChanged);
        // ServerClose with the logger ports stops the server; runningChanged fires once, carrying
        // false.
        rig.server.ServerClose(rig.loggerPorts());
        QVERIFY(!rig.server.isRunning());
        QCOMPARE(running.size(), 1);
        QCOMPARE(running.first().first().toBool(), false);
        QVERIFY(!rig.state.clients.Client_Connect_flg[2]);
        QCOMPARE(rig.state.status(4), QStringLiteral("서버 중지 - 23-06-08 15:00:00"));
        // Existing connections are dropped and the port no longer accepts.
        QTRY_VERIFY(!modem.isConnected());
        QVERIFY(!canConnect(rig.port(2)));
    }

    void startingResetsTheCountersOfBoundSlots() {
        ServerRig rig;
        rig.addLogger(0, 3);
        // Only slots of bound ports are reset: slot 3 goes to 0/0, while slot 7, which no logger
        // uses, keeps its 4.
        rig.state.clients.Client_Connect_Cnt[3] = 4;
        rig.state.clients.Client_DisConnect_Cnt[3] = 2;
        rig.state.clients.Client_Connect_Cnt[7] = 4; // not a logger port: untouched
        QVERIFY(rig.start());
        QCOMPARE(rig.state.clients.Client_Connect_Cnt[3], 0);
        QCOMPARE(rig.state.clients.Client_DisConnect_Cnt[3], 0);
        QCOMPARE(rig.state.clients.Client_Connect_Cnt[7], 4);
    }

    void bindingFollowsTheBaseAndSlotRules_data() {
        QTest::addColumn<QStringList>("portOffsets"); // port texts as offsets from the base
        QTest::addColumn<QStringList>("bound");
        QTest::addColumn<QList<int>>("listening");
        QTest::newRow("two nodes sharing a port give one endpoint")
            << QStringList{"+5", "+5"} << QStringList{"+5"} << QList<int>{5};
        // With base 21000 the offset -995 gives port 20005, below the base; +0 is the base itself;
        // neither is bound.
        QTest::newRow("a port at or below the base is not bound (base 21000, node 20005)")
            << QStringList{"-995", "+0", "+7"} << QStringList{"+7"} << QList<int>{7};
        // A port's slot is its distance from the base: +254 is the highest slot bound, while +255
        // and beyond are dropped.
        QTest::newRow("ports whose slot passes 254 are never bound")
            << QStringList{"+254", "+255", "+9999"} << QStringList{"+254"} << QList<int>{254};
        // "0+9" becomes the base plus 9 with a leading zero, a different text for the same port:
        // both texts stay in boundPorts, but only one endpoint listens.
        QTest::newRow("two texts of one port are two items but one endpoint")
            << QStringList{"+9", "0+9"} << QStringList{"+9", "0+9"} << QList<int>{9};
        QTest::newRow("a port text that is not a number is left out")
            << QStringList{"abc", "", "+1"} << QStringList{"+1"} << QList<int>{1};
    }
    void bindingFollowsTheBaseAndSlotRules() {
        QFETCH(QStringList, portOffsets);
        QFETCH(QStringList, bound);
        QFETCH(QList<int>, listening);
        ServerRig rig(254);
        const int base = rig.state.clients.Default_Port;
        // Turns a row's offset into port text: entries with no plus sign and no leading minus,
        // like "abc" or "", are used as they are; a leading 0 is kept as a prefix, so 0+9 with
        // base 21000 gives 021009.
        const auto toText = [base](const QString& offset) {
            if (!offset.contains(QLatin1Char('+')) && !offset.startsWith(QLatin1Char('-')))
                return offset;
            const QString prefix = offset.startsWith(QLatin1Char('0')) ? "0" : "";
            return prefix + QString::number(base + offset.mid(prefix.size()).toInt());
        };
        QStringList texts, boundTexts;
        QList<quint16> listeningPorts;
        for (const QString& o : std::as_const(portOffsets))
            texts << toText(o);
        for (const QString& o : std::as_const(bound))
            boundTexts << toText(o);
        for (int slot : std::as_const(listening))
            listeningPorts << rig.port(slot);

        // ServerOpen is called directly with the port texts and the loopback address, without
        // rig.start.
        QVERIFY(rig.server.ServerOpen(texts, QStringLiteral("127.0.0.1")));
        QCOMPARE(rig.server.boundPorts(), boundTexts);
        QCOMPARE(rig.server.listeningPorts(), listeningPorts);
    }

    void aPortInUseLeavesTheServerStoppedAndSaysWhichPort() {
        ServerRig rig;
        rig.addLogger(0, 3);
        rig.addLogger(1, 4);
        QTcpServer squatter;
        // The squatter holds slot 4's port on all IPv4 addresses, so binding it fails.
        QVERIFY(squatter.listen(QHostAddress::AnyIPv4, rig.port(4)));
        QSignalSpy running(&rig.server, &LoggerServer::runningChanged);
        // A failed start emits no runningChanged and leaves nothing listening.
        QVERIFY(!rig.start());
        QVERIFY(!rig.server.isRunning());
        QCOMPARE(running.size(), 0);
        QVERIFY(rig.server.listeningPorts().isEmpty());
        QVERIFY(!canConnect(rig.port(3))); // the port bound before the failure is released
        const QString port = QString::number(rig.port(4));
        // Status slot 4 and the single log entry both name the port that failed.
        QVERIFY(rig.state.status(4).contains(port));
        QCOMPARE(logLines(rig).size(), 1);
        QVERIFY(logLines(rig).first().contains(port));
    }

    void withoutALocalAddressNothingStartsAndNothingIsLogged() {
        ServerRig rig;
        rig.addLogger(0, 1);
        // An empty local address makes ServerOpen fail before binding or logging anything, so no
        // log file is created.
        QVERIFY(!rig.server.ServerOpen(rig.loggerPorts(), QString()));
        QVERIFY(!rig.server.isRunning());
        QVERIFY(!canConnect(rig.port(1)));
        QVERIFY(!QFile::exists(rig.home.path("LogFile.Log")));
    }

    void applyingAPortWhileRunningListensAtOnce() {
        ServerRig rig;
        rig.addLogger(0, 1);
        QVERIFY(rig.start());
        // Slot 0 is the base port and slot 255 is beyond the last slot, so both are refused; slot
        // 6 is bound while the server runs and accepts a call at once.
        QVERIFY(!rig.server.addBinding(rig.port(0)));
        QVERIFY(!rig.server.addBinding(rig.port(255)));
        QVERIFY(rig.server.addBinding(rig.port(6)));
        QVERIFY(rig.server.boundPorts().contains(QString::number(rig.port(6))));
        FakeModem modem;
        QVERIFY(rig.dialIn(modem, 6));
        QVERIFY(rig.state.clients.Client_Connect_flg[6]);
    }

    void linesOfAConnectionArriveInOrderAndCountEveryByte() {
        ConnectedLogger c(0, 8);
        QVERIFY(c.started);
        ServerRig& rig = c.rig;
        FakeModem& modem = c.modem;
        // RxTypeIndex is set before sending; with 21 the test expects the lines in mmoDown1.
        rig.state.exchange.RxTypeIndex = 21;
        QByteArray burst;
        for (int i = 0; i < 5000; ++i)
            burst += "line " + QByteArray::number(i) + "\r\n";
        // 5000 lines in one send arrive over many reads; every line must be framed with none lost
        // or reordered, which the count and the first and last lines check.
        modem.send(burst);
        QTRY_COMPARE(rig.state.panes.mmoDown1.count(), 5000);
        QCOMPARE(rig.state.panes.mmoDown1.lines().first(), QStringLiteral("line 0"));
        QCOMPARE(rig.state.panes.mmoDown1.lines().last(), QStringLiteral("line 4999"));
        // Each line ends in CR LF, so the byte count equals the burst size.
        QCOMPARE(rig.state.clients.FileSize[8], qint64(burst.size()));
    }

    void aLineAReceiverKeepsStaysAsItCame() {
        ConnectedLogger c(0, 8);
        QVERIFY(c.started);
        QSignalSpy lines(c.rig.state.clients.ClientAContext[8].data(),
                         &link::Transport::lineReceived);
        c.modem.send("a longer first line\r\n\r\nshort\r\n");
        QTRY_COMPARE(lines.size(), 3);
        // Lines are handed on as bytes without their line end.
        QCOMPARE(lines.at(0).at(0).toByteArray(), QByteArray("a longer first line"));
        QCOMPARE(lines.at(1).at(0).toByteArray(), QByteArray(""));
        // The empty line is an empty but non-null QByteArray.
        QVERIFY(!lines.at(1).at(0).toByteArray().isNull());
        // The shorter third line must not carry bytes left over from the longer first one.
        QCOMPARE(lines.at(2).at(0).toByteArray(), QByteArray("short"));
    }

    void binaryBytesAreCountedByteForByte() {
        ConnectedLogger c(0, 8);
        QVERIFY(c.started);
        ServerRig& rig = c.rig;
        FakeModem& modem = c.modem;
        // Six bytes end in a lone LF, which closes the line.
        modem.send(QByteArray("\x00\xff\x80\x01z9\n", 7));
        // The count is 8 for 7 bytes sent; this and the cut test below both fit a count of line
        // length plus two: 6 + 2 = 8.
        QTRY_COMPARE(rig.state.clients.FileSize[8], qint64(8));
        QCOMPARE(rig.state.clients.ClientBuff[8].size(), 6);
        // ClientBuff maps each byte to the character of the same value, so 0xff becomes U+00FF.
        QCOMPARE(rig.state.clients.ClientBuff[8].at(1), QChar(0xff));
    }

    void anOverlongLineIsCutAndLogged() {
        ConnectedLogger c(0, 8);
        QVERIFY(c.started);
        ServerRig& rig = c.rig;
        FakeModem& modem = c.modem;
        const qsizetype cap = link::LineFramer::kDefaultCap;
        modem.send(QByteArray(cap + 10, 'x') + "\r\n");
        // The line is cut at cap and counted as cap + 2, then the remaining 10 bytes count as 10 +
        // 2.
        QTRY_COMPARE(rig.state.clients.FileSize[8], qint64(cap + 2 + 10 + 2));
        // After the cut, ClientBuff holds only the 10 leftover bytes.
        QCOMPARE(rig.state.clients.ClientBuff[8], QString(10, QLatin1Char('x')));
        const QString port = QString::number(rig.port(8));
        // Status slot 4 starts with the port and the cap, and the last log entry contains the cap.
        QVERIFY(rig.state.status(4).startsWith("PorNo[" + port + "] " + QString::number(cap) +
                                               "바이트를 넘는 줄"));
        QVERIFY(logLines(rig).last().contains(QString::number(cap)));
    }

    void linesSentJustBeforeHangingUpAreStillProcessed() {
        ConnectedLogger c(0, 8);
        QVERIFY(c.started);
        ServerRig& rig = c.rig;
        FakeModem& modem = c.modem;
        // With RxTypeIndex 91, complete lines are gathered in SchDown1.
        rig.state.exchange.RxTypeIndex = 91;
        modem.send("a\r\nb\r\ntail without LF");
        // Hanging up right after sending must not lose the two complete lines.
        modem.hangUp();
        QTRY_VERIFY(!rig.state.clients.Client_Connect_flg[8]);
        // The tail without LF never becomes a line, so SchDown1 ends at the second CR LF.
        QCOMPARE(rig.state.clients.SchDown1[8], QStringLiteral("a\r\nb\r\n"));
    }

    void theLoopbackAddressIsListedLast() {
        const QStringList addresses = LoggerServer::localIPv4Addresses();
        QVERIFY(!addresses.isEmpty());
        QCOMPARE(addresses.last(), QStringLiteral("127.0.0.1"));
        QCOMPARE(addresses.count(QStringLiteral("127.0.0.1")), 1);
    }

    void theBasePortIsReadFromItsText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("base");
        QTest::newRow("a number") << "21000" << 21000;
        // Text that does not parse as a number, here with a letter l, and empty text both fall
        // back to 20000.
        QTest::newRow("not a number") << "2l000" << 20000;
        QTest::newRow("empty") << "" << 20000;
    }
    void theBasePortIsReadFromItsText() {
        QFETCH(QString, text);
        QTEST(LoggerServer::basePortFromText(text), "base");
    }

    void portChoicesListEachLoggerPortAboveTheBaseThenNew() {
        // Ports below the base and text that is not a number are dropped, and duplicate texts
        // appear once, while 020001 stays beside 20001; New always comes last, even for an empty
        // list.
        QCOMPARE(
            LoggerServer::portChoices({"20005", "20001", "20005", "19999", "x", "020001"}, 20000),
            (QStringList{"20005", "20001", "020001", "New"}));
        QCOMPARE(LoggerServer::portChoices({}, 20000), QStringList{"New"});
    }

    void choosingNewProposesTheNextPort_data() {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("proposal");
        // When New is last, the proposal is the port just before it plus one, 20003 + 1 = 20004;
        // when a port follows New, it is that last proposal plus one, 20004 + 1 = 20005; with only
        // New it is the base plus one.
        QTest::newRow("right after a refresh: the port before New plus one")
            << QStringList{"20009", "20003", "New"} << "20004";
        QTest::newRow("New chosen again: after the port proposed last")
            << QStringList{"20009", "20003", "New", "20004"} << "20005";
        QTest::newRow("no port listed: the base port plus one") << QStringList{"New"} << "20001";
    }
    void choosingNewProposesTheNextPort() {
        QFETCH(QStringList, items);
        QTEST(LoggerServer::newPortChoice(items, 20000), "proposal");
    }
};

QTEST_GUILESS_MAIN(tst_Server)
#include "tst_server.moc"
