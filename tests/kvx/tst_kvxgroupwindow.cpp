/*
 * Runs the KVX group panel inside the full main window through WindowRig. Logger A is selected,
 * and ticking its automatic calculation box reveals the panel. Checking a group with a sensor
 * count and length, then pressing Apply, must write both the node's group file and the setup
 * table. Both are read back from disk with SettingKVXOpen and SettingOpen. The test then visits
 * logger B and returns to A, so the panel must reload each node's own state instead of keeping the
 * last one shown.
 */
#include "app/ui/MainWindow.h"
#include "config/SettingsFile.h"
#include "config/ui/SetupPage.h"
#include "kvx/KVXGroups.h"
#include "kvx/KVXRun.h"
#include "kvx/ui/KvxGroupPanel.h"
#include "support/WindowRig.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <memory>

using namespace lgx;
using lgx::test::WindowRig;

// The group panel in the whole window: it follows the tree and stores with the setup page.
class TestKvxGroupWindow : public QObject {
    Q_OBJECT
private slots:
    void applyStoresTheGroupFileAndTheResultLocationWithTheNodeAtOnce() {
        WindowRig rig;
        rig.show();
        rig.select(WindowRig::kLoggerA);
        kvx::ui::KvxGroupPanel& panel = *rig.w().tabSetup->grbKVXSetting;
        QVERIFY(panel.isHidden());
        // The panel stays hidden until the KVXCal box is ticked; after the click the result path
        // already ends in KVXData, and that folder is later expected in the stored setup.
        rig.w().tabSetup->ckbKVXCal->click();
        QVERIFY(!panel.isHidden());
        const QString folder = panel.edtKVXResultPath->text();
        QVERIFY(folder.endsWith(QStringLiteral("KVXData")));
        panel.clbKVXGroupList->item(0)->setCheckState(Qt::Checked);
        panel.lbeKVXSensorQtn->setText(QStringLiteral("2"));
        panel.lbeKVXLength->setText(QStringLiteral("1000"));
        WindowRig::click(panel.btnKVXApply);
        // An empty message list means Apply raised no dialog, so none of its input checks failed.
        QVERIFY(rig.dialogs.messages.isEmpty());

        auto groups = std::make_unique<kvx::KVXGroupList>();
        QCOMPARE(kvx::SettingKVXOpen(kvx::groupFilePath(QStringLiteral("LoggerA")), *groups),
                 kvx::GroupFileState::Loaded);
        QVERIFY((*groups)[0].Use_flg);
        QCOMPARE((*groups)[0].SensorQtn, 2);
        config::DeviceTable stored{};
        config::SettingOpen(stored);
        const config::Setup& a = stored[size_t(WindowRig::kLoggerA)];
        QVERIFY(a.ScheduleSet.KVXCal);
        QCOMPARE(a.SaveFileSet.KVXSavePath, folder);
        QCOMPARE(a.KVXSetPath, kvx::groupFilePath(QStringLiteral("LoggerA")));

        // Another logger with automatic calculation but no group file shows no group in use.
        rig.select(WindowRig::kLoggerB);
        rig.w().tabSetup->ckbKVXCal->click();
        // Logger B has no group file, so its first group shows unchecked; going back to A must
        // restore A's check and folder from what Apply stored.
        QCOMPARE(panel.clbKVXGroupList->item(0)->checkState(), Qt::Unchecked);
        rig.select(WindowRig::kLoggerA);
        QCOMPARE(panel.clbKVXGroupList->item(0)->checkState(), Qt::Checked);
        QCOMPARE(panel.edtKVXResultPath->text(), folder);
    }
};

QTEST_MAIN(TestKvxGroupWindow)
#include "tst_kvxgroupwindow.moc"
