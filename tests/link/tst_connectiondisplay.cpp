// The connection display rules without a window: which picture a tree node shows while the server
// runs, and which port texts the server binds.
#include "app/RunState.h"
#include "config/DeviceTree.h"
#include "link/ConnectionDisplay.h"

#include <QtTest>

using namespace lgx;

class tst_ConnectionDisplay : public QObject {
    Q_OBJECT
private slots:
    // Per the row names: a node with children shows picture 3, and a logger shows 2 when connected
    // or 1 when not. A logger whose port gives no usable slot (the base port's slot 0, or text
    // that is no number) returns no picture, which value_or turns into 0.
    void eachNodeShowsItsPictureOrKeepsIt_data() {
        QTest::addColumn<bool>("hasChildren");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("picture"); // 0: the picture stays as it is
        QTest::newRow("a site or group") << true << "20005" << true << 3;
        QTest::newRow("a connected logger") << false << "20005" << true << 2;
        QTest::newRow("a logger not connected") << false << "20005" << false << 1;
        QTest::newRow("a logger on the base port (slot 0)") << false << "20000" << true << 0;
        QTest::newRow("a logger whose port is no number") << false << "modem" << false << 0;
    }
    void eachNodeShowsItsPictureOrKeepsIt() {
        QFETCH(bool, hasChildren);
        QFETCH(QString, port);
        QFETCH(bool, connected);
        QFETCH(int, picture);
        app::RunState state;
        state.nodes.DeviceInfo[3].ModemSet.CallCMD = port;
        const int slot = state.clientSlot(3);
        // The connect flag is set only for a slot in range; for the other rows, node 3 has no
        // client entry to mark.
        if (app::RunState::slotInRange(slot))
            state.clients.Client_Connect_flg[size_t(slot)] = connected;
        QCOMPARE(link::monitoredPicture(state, 3, hasChildren).value_or(0), picture);
    }

    // Tree order is S, its children A and B, then the sibling E, matching DeviceInfo indices 0 to
    // 3. S has children, so its text 9 is left out, and only the three loggers' ports are bound.
    void theServerBindsTheLoggersPortsInTreeOrder() {
        app::RunState state;
        config::DeviceTree tree;
        config::DeviceNode* site = tree.appendSibling(nullptr, QStringLiteral("S"), {});
        tree.appendChild(site, QStringLiteral("A"), {});
        tree.appendChild(site, QStringLiteral("B"), {});
        tree.appendSibling(site, QStringLiteral("E"), {});
        const QStringList texts{"9", "20001", "20002", "20003"};
        for (int i = 0; i < texts.size(); ++i)
            state.nodes.DeviceInfo[size_t(i)].ModemSet.CallCMD = texts[i];
        QCOMPARE(link::loggerPortTexts(tree, state), (QStringList{"20001", "20002", "20003"}));
    }
};

QTEST_GUILESS_MAIN(tst_ConnectionDisplay)
#include "tst_connectiondisplay.moc"
