#pragma once
// A main window whose device tree and setup panel are wired to the settings model, in a temporary
// program folder with scripted dialogs; helpers to store a tree before start-up, to click and edit
// nodes the way the operator does, and to read back what "Setting.dat" holds.
#include "app/RunState.h"
#include "app/ui/MainWindow.h"
#include "config/ConfigTrees.h"
#include "config/DeviceTree.h"
#include "config/SettingsFile.h"
#include "config/ui/DeviceSetupController.h"
#include "config/ui/SetupPage.h"
#include "link/ui/TerminalPage.h"
#include "support/FakeDialogs.h"
#include "support/ProgramFolderFixture.h"

#include <QLineEdit>
#include <QTest>
#include <QTreeView>

namespace lgx::test {

// Two sites; S1 holds a logger, and a group whose level-2 group holds a level-3 logger:
// S1(A,G(B,C(D))),S2(E). Every record carries texts, so the start-up apply pass shows.
inline config::DeviceTable standardTable() {
    const QStringList names{"S1", "A", "G", "B", "C", "D", "S2", "E"};
    const QList<int> levels{0, 1, 1, 2, 2, 3, 0, 1};
    config::DeviceTable table = tableOf(names, levels);
    for (int k = 0; k < names.size(); ++k) {
        config::Setup& s = table[size_t(k)];
        s = loggerRecord(names[k], QString::number(20001 + k));
        s.DeviceSet.TreeLevel = levels[k];
        s.ModemSet.ModemNo = QStringLiteral("010-1234-567%1").arg(k);
        s.PortSet.COMPORT = 4;
        s.PortSet.Baudrate = QStringLiteral("9600");
        s.PortSet.Parity = QStringLiteral("None");
        s.PortSet.StopBits = QStringLiteral("1");
        s.ScheduleSet.SchDown = true;
        s.ScheduleSet.DelayMin = 7;
        s.SaveFileSet.SavePath = QStringLiteral("/data/") + names[k];
        s.KVXSetPath = QStringLiteral("C:/old/sKVX_") + names[k] + QStringLiteral(".dat");
    }
    return table;
}
inline const QString kStandardShape = QStringLiteral("S1(A,G(B,C(D))),S2(E)");

class SetupPanelHarness {
public:
    ProgramFolderFixture home;
    FakeDialogs dialogs;
    app::RunState state;
    app::ui::TfLGX710_Main window{state};
    config::DeviceTree tree;
    // Declared after the window: destroyed first, so the window never deletes it a second time.
    config::ui::DeviceSetupController controller{window, *window.tabSetup, *window.tabTerminal,
                                                 state, tree};

    QTreeView* view() const { return window.ProjectView; }
    QAbstractItemModel* model() const { return view()->model(); }
    QModelIndex current() const { return view()->currentIndex(); }
    static int picture(const QModelIndex& index) {
        return index.data(config::DeviceTreeModel::PictureRole).toInt();
    }
    // Every row of the view, depth-first.
    QModelIndexList rows(const QModelIndex& parent = {}) const {
        QModelIndexList all;
        for (int r = 0; r < model()->rowCount(parent); ++r) {
            const QModelIndex index = model()->index(r, 0, parent);
            all << index << rows(index);
        }
        return all;
    }

    // Writes "Setting.dat" with the model functions; call before start().
    static bool store(const config::DeviceTable& table) { return config::SettingSave(table); }
    // Shows the window: the start-up display loads the tree and runs the apply pass.
    void start() { window.show(); }

    QByteArray settingsBytes() const { return home.read(QStringLiteral("Setting.dat")); }
    static config::DeviceTable storedTable() {
        config::DeviceTable table{};
        config::SettingOpen(table);
        return table;
    }
    static config::Setup storedSlot(int k) { return storedTable()[size_t(k)]; }
    static QStringList storedNames() {
        QStringList names;
        for (const config::Setup& s : storedTable())
            if (s.used()) names << s.DeviceSet.DeviceName;
        return names;
    }

    QPersistentModelIndex item(const QString& text) const {
        const auto found = model()->match(model()->index(0, 0), Qt::DisplayRole, text, 1,
                                          Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? QPersistentModelIndex()
                               : QPersistentModelIndex(found.constFirst());
    }
    config::DeviceNode* node(const QString& text) const {
        config::DeviceNode* match = nullptr;
        tree.forEach([&](config::DeviceNode* n) {
            if (!match && n->text == text) match = n;
        });
        return match;
    }
    // A mouse click on the node's row, as the operator makes it.
    void click(const QString& text) const {
        const QModelIndex it = item(text);
        if (!it.isValid()) return;
        view()->scrollTo(it);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, view()->visualRect(it).center());
    }
    // F2 on the selected node, the text typed over the old one; returns the open editor.
    QLineEdit* editSelected(const QString& typed) const {
        QTest::keyClick(view(), Qt::Key_F2);
        auto* editor = view()->findChild<QLineEdit*>();
        if (editor) {
            editor->selectAll();
            QTest::keyClick(editor, Qt::Key_Backspace);
            QTest::keyClicks(editor, typed);
        }
        return editor;
    }
    // Ends the edit with `key`; the delegate hands an Enter over through the event queue.
    static void endEdit(QLineEdit* editor, Qt::Key key) {
        QTest::keyClick(editor, key);
        QCoreApplication::processEvents();
    }

    static QString shapeOf(const QModelIndex& item) {
        QString s = item.data().toString();
        const QAbstractItemModel* m = item.model();
        if (m->rowCount(item) == 0) return s;
        QStringList parts;
        for (int i = 0; i < m->rowCount(item); ++i)
            parts << shapeOf(m->index(i, 0, item));
        return s + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    // The tree as the view shows it, in the form of shapeOf(DeviceTree).
    QString viewShape() const {
        QStringList parts;
        for (int i = 0; i < model()->rowCount(); ++i)
            parts << shapeOf(model()->index(i, 0));
        return parts.join(QLatin1Char(','));
    }
    QString modelShape() const { return test::shapeOf(tree); }
};

} // namespace lgx::test
