/*
 * Tests the Qt item model that mirrors a device tree. Rows and indexes follow the tree, and a
 * picture role reports each node's icon number. Persistent indexes follow removals and are dropped
 * by a rebuild. An edit only asks for a rename. The tree, model and a QAbstractItemModelTester
 * live for the whole test object, so every change made through the tree is also checked against
 * Qt's model rules.
 */
#include "config/DeviceTreeModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace lgx::config;

class tst_DeviceTreeModel : public QObject {
    Q_OBJECT
    DeviceTree tree;
    DeviceTreeModel model{tree};
    // The tester watches every signal the model emits, and a rule it finds broken fails the
    // running test.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};
    DeviceNode *s = nullptr, *a = nullptr, *b = nullptr;

    QString textAt(int row, const QModelIndex& parent = {}) const {
        return model.index(row, 0, parent).data().toString();
    }

private slots:
    void init() {
        // init runs before each test, and clearing first keeps nodes from earlier tests out of the
        // model before S(A,B) is built again.
        tree.clear();
        s = tree.appendSibling(nullptr, QStringLiteral("S"), {});
        a = tree.appendChild(s, QStringLiteral("A"), {});
        b = tree.appendChild(s, QStringLiteral("B"), {});
    }

    void rowsFollowTheTreeAndAnIndexNamesItsNode() {
        QCOMPARE(model.rowCount(), 1);
        const QModelIndex site = model.index(0, 0);
        QCOMPARE(model.rowCount(site), 2);
        QCOMPARE(textAt(1, site), QStringLiteral("B"));
        QCOMPARE(model.nodeOf(model.index(1, 0, site)), b);
        QCOMPARE(model.indexOf(b).parent(), site);
        // indexAt takes the absolute depth-first index: S is 0, A is 1 and B is 2.
        QCOMPARE(model.indexAt(2), model.indexOf(b)); // absolute index = slot order
        QVERIFY(!model.indexOf(nullptr).isValid());
    }

    void aNewChildMakesItsParentASiteAndTheConnectionPictureShows() {
        // S has children and reports picture 3, while the logger A reports 1.
        QCOMPARE(model.indexOf(s).data(DeviceTreeModel::PictureRole).toInt(), 3);
        QCOMPARE(model.indexOf(a).data(DeviceTreeModel::PictureRole).toInt(), 1);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        tree.setPicture(a, 2);
        // setPicture emits dataChanged once, for A's index only.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), model.indexOf(a));
        QCOMPARE(model.indexOf(a).data(DeviceTreeModel::PictureRole).toInt(), 2);
        tree.setPicture(a, 2); // no change, no repaint
        QCOMPARE(changed.size(), 1);
    }

    void aDeletedNodeLeavesNoIndexBehind() {
        const QPersistentModelIndex removed = model.indexOf(a);
        const QPersistentModelIndex kept = model.indexOf(b);
        // Removing A shifts B to row 0, and its persistent index follows. Removing S then
        // invalidates B's index too.
        tree.remove(a);
        QVERIFY(!removed.isValid());
        QCOMPARE(kept.row(), 0);
        QCOMPARE(model.nodeOf(kept), b);
        tree.remove(s);
        QVERIFY(!kept.isValid());
        QCOMPARE(model.rowCount(), 0);
    }

    void aRebuiltTreeResetsTheModel() {
        const QPersistentModelIndex old = model.indexOf(b);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        DeviceTable table{};
        for (Setup& slot : table)
            slot = unusedRecord();
        table[0].DeviceSet.DeviceName = QStringLiteral("X");
        // Rebuilding from a table resets the model once, so indexes taken before the rebuild
        // become invalid.
        buildTreeFromTable(tree, table);
        QCOMPARE(reset.size(), 1);
        QVERIFY(!old.isValid());
        QCOMPARE(textAt(0), QStringLiteral("X"));
    }

    void anEditAsksForARenameAndChangesNothingItself() {
        QSignalSpy asked(&model, &DeviceTreeModel::renameRequested);
        const QModelIndex index = model.indexOf(a);
        QVERIFY(model.flags(index) & Qt::ItemIsEditable);
        QVERIFY(model.setData(index, QStringLiteral("A"))); // unchanged: no rename
        QCOMPARE(asked.size(), 0);
        // A new text returns true and emits renameRequested with the new name as its second
        // argument. The node shows A until tree.rename runs, and only that emits dataChanged.
        QVERIFY(model.setData(index, QStringLiteral("P01")));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.at(0).at(1).toString(), QStringLiteral("P01"));
        QCOMPARE(index.data().toString(), QStringLiteral("A")); // until the tree renames it
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        tree.rename(a, QStringLiteral("P01"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(index.data().toString(), QStringLiteral("P01"));
    }
};

QTEST_GUILESS_MAIN(tst_DeviceTreeModel)
#include "tst_devicetreemodel.moc"
