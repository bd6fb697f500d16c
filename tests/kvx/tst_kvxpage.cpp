// The KVX tab driven by its captions against the simulated converter over loopback.
#include "app/ui/PaneView.h"
#include "kvx/ConverterTexts.h"
#include "kvx/ui/KvxController.h"
#include "kvx/ui/KvxPage.h"
#include "kvx/ui/KvxStepPanel.h"
#include "support/SimulatedConverter.h"
#include "wizard/ui/TfProgWizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

using namespace lgx;
using lgx::test::SimulatedConverter;

namespace {

// Expected as the value of the register 255 write that enters write mode; the password test checks
// that it reaches the converter but never shows in status panel 3 or the RX pane.
const QString kPassword = QStringLiteral("271802618");

// The tab as the program places it: a top-level window holding the page and the wizard.
struct PageRig {
    // The sensor count goes to the simulated converter; the node index is selected in the shared
    // run state before the page is built, because the page and controller read that state when
    // they are created.
    explicit PageRig(int sensors = 3) : s(sensors) {
        s.rig.state.nodes.Selected_index = s.node;
        page = new kvx::ui::KvxPage(s.rig.state, &host);
        controller = new kvx::ui::KvxController(*page, &s.rig.server);
        wizard = new wizard::ui::TfProgWizard({}, &host);
        // The wizard shares the host as parent but is flagged as its own window, so it stays
        // hidden until "PROG작성" shows it, and button() still finds its buttons under the host.
        wizard->setWindowFlag(Qt::Window);
        host.resize(1200, 700);
        page->resize(1200, 700);
        host.show();
    }
    // The enabled button of the page with this caption.
    QPushButton* button(const QString& caption) const {
        // Searches the whole host, wizard included, and returns the first visible button whose
        // text matches exactly; enabled state is not checked here, press() checks it.
        for (QPushButton* b : host.findChildren<QPushButton*>())
            if (b->text() == caption && b->isVisibleTo(&host)) return b;
        return nullptr;
    }
    // The input whose caption label reads `caption`.
    template <typename W> W* field(const QString& caption) const {
        // Only labels under the page are searched; the label's buddy is cast to W, so a missing
        // caption or a buddy of another widget type both give null.
        for (QLabel* l : page->findChildren<QLabel*>())
            if (l->text() == caption) return qobject_cast<W*>(l->buddy());
        return nullptr;
    }
    // QVERIFY2 returns only from this helper, so a missing or disabled button records the failure
    // while the calling test goes on.
    void press(const QString& caption) {
        QPushButton* b = button(caption);
        QVERIFY2(b, qPrintable(caption));
        QVERIFY2(b->isEnabled(), qPrintable(caption));
        b->click();
    }
    // Returns the recorded dialog messages and clears them, so each step's comparison sees only
    // what that step raised.
    QStringList messages() {
        const QStringList m = s.dialogs.messages;
        s.dialogs.messages.clear();
        return m;
    }

    // Declared first, so it is built before the host and page that use its state, and it is
    // destroyed after the host has deleted the page and wizard that are children of it.
    SimulatedConverter s;
    QWidget host;
    kvx::ui::KvxPage* page = nullptr;
    kvx::ui::KvxController* controller = nullptr;
    wizard::ui::TfProgWizard* wizard = nullptr;
};

} // namespace

class tst_KvxPage : public QObject {
    Q_OBJECT
private slots:
    // Right after construction nothing has been read yet: every caption has its input, the table
    // holds its fixed 255 rows, every send button waits for Edit, there is no graph button and the
    // step panel is hidden.
    void everyInputHasItsCaptionAndTheSendButtonsWaitForEdit() {
        PageRig r;
        QVERIFY(r.s.started);
        for (const char* caption : {"시리얼 속도", "시리얼전송주기", "CAN 속도", "자동측정간격"})
            QVERIFY2(r.field<QLineEdit>(QString::fromUtf8(caption)), caption);
        QVERIFY(r.field<QComboBox>("자동 측정"));
        QVERIFY(r.field<QComboBox>("시작 ID(Hex)"));
        QVERIFY(r.field<QComboBox>("끝 ID(Hex)"));
        QCOMPARE(r.page->stgKVXInformation->objectName(), "stgKVXInformation");
        QCOMPARE(r.page->stgKVXInformation->model()->rowCount(), 255);
        for (QPushButton* send : r.page->sendButtons())
            QVERIFY(!send->isEnabled());
        QVERIFY(!r.button("그래프"));
        QVERIFY(!r.page->pnlKVXStep1->isVisible());
    }

    void theWholeConverterWorkflowRunsFromTheTab() {
        PageRig r(3);
        QVERIFY(r.s.started);
        r.s.converter().reg(224) = "01"; // group 1: H, normal mode
        r.s.converter().reg(208) = "01";

        r.press("컨버터정보");
        QCOMPARE(r.messages(), QStringList{kvx::texts::kInfoDone});
        QCOMPARE(r.field<QLineEdit>("시리얼 속도")->text(), "115200");
        // The info read fills 16 group entries; only the first is checked by text, and it reflects
        // the preloaded registers 224 and 208.
        QCOMPARE(r.page->clbUseGroup->count(), 16);
        QCOMPARE(r.page->clbUseGroup->item(0)->text(), "Group1[H] Normal Mode");
        QCOMPARE(r.page->pgbKVX->value(), 0);

        // Edit puts the converter into write mode, and only from then on are the send buttons
        // enabled.
        r.press("Edit");
        QVERIFY(r.s.converter().writeMode);
        for (QPushButton* send : r.page->sendButtons())
            QVERIFY(send->isEnabled());
        r.field<QLineEdit>("CAN 속도")->setText("250");
        r.page->btnCANSpeedApply->click();
        QCOMPARE(r.messages(), QStringList{kvx::texts::kOk});
        QCOMPARE(r.s.converter().regValue(244), "250");

        r.press("전원끄기");
        QCOMPARE(r.messages(), QStringList{kvx::texts::kPowerOffSaved});
        QVERIFY(!r.s.converter().power);
        r.press("전원켜기");
        QCOMPARE(r.messages(), QStringList{kvx::texts::kPowerOnSaved});

        // Queues a yes for the question the scan asks before it replaces the existing table.
        r.s.dialogs.answers.enqueue(true);
        r.press("센서스캔");
        QCOMPARE(r.messages(), QStringList{kvx::texts::kScanDone});
        const kvx::SensorTable& table = r.page->conv.table();
        // The rig was built with three sensors, so three rows are filled and the third row holds
        // ID 0x03.
        QCOMPARE(table.filledRows(), 3);
        QCOMPARE(table.text(2, kvx::SensorTable::ColIdHex), "0x03");

        r.press("그룹셋팅");
        kvx::ui::KvxStepPanel* panel = r.page->pnlKVXStep1;
        QVERIFY(panel->isVisible());
        panel->cbbKVXStartID->setCurrentText("02 (2)");
        panel->cbbKVXEndID->setCurrentText("03 (3)");
        panel->cbbKVXLength->setCurrentText("500");
        // Drains the recorded commands so that the next take() returns only the traffic of Apply.
        r.s.take();
        r.press("적용");
        QCOMPARE(r.messages(), QStringList{kvx::texts::kGroupDone});
        // Power off left the converter in read mode: the apply enters write mode first.
        QCOMPARE(r.s.take(),
                 (QStringList{"#kvx_Read000 254", "#kvx_write000 255 " + kPassword,
                              "#kvx_write000 224 1", "#kvx_write002 2 1", "#kvx_write003 2 1",
                              "#kvx_write000 208 1", "#kvx_write002 1 1", "#kvx_write003 1 1",
                              "#kvx_write002 3 500", "#kvx_write003 3 500"}));
        // The last two writes of the expected sequence carry the length 500 to register 3 of
        // sensors 2 and 3.
        QCOMPARE(r.s.converter().sensor(3).regs[3], "500");
        QCOMPARE(r.page->pgbKVX->value(), 100);
        r.press("닫기");
        QVERIFY(!panel->isVisible());

        // Check set: the first row's edited length goes to sensor 01.
        QVERIFY(r.page->conv.table().setData(
            r.page->conv.table().index(0, kvx::SensorTable::ColLength), "750"));
        // Emitting clicked on the ID(Dec) cell of row 0 marks that row, so the check set writes
        // only sensor 01's edited length of 750.
        r.page->stgKVXInformation->clicked(
            r.page->conv.table().index(0, kvx::SensorTable::ColIdDec));
        r.s.dialogs.answers.enqueue(true);
        r.press("체크된것 셋팅");
        QCOMPARE(r.messages(), QStringList{kvx::texts::kCheckSetDone});
        QCOMPARE(r.s.converter().sensor(1).regs[3], "750");

        r.press("설정저장");
        // Saving raises several messages in turn; only the final one is compared, and saveall must
        // have run exactly once.
        QCOMPARE(r.messages().last(), kvx::texts::kAllSaved);
        QCOMPARE(r.s.converter().saveAllCount, 1);
        QVERIFY(!r.s.converter().writeMode); // the save ends in read mode

        r.press("PROG작성");
        QVERIFY(r.wizard->isVisible());
        const QStringList lines = r.wizard->lines();
        QVERIFY2(lines.contains("#C001 kvx_pd 0s;"), qPrintable(lines.join('|')));
        // The wizard's script must contain the KVX line and end with the 60-minute interval and
        // END.
        QCOMPARE(lines.mid(lines.size() - 2), (QStringList{"INT 60M;", "END"}));
    }

    // Choosing Other as length resets the box to 0 and asks for a value. The tunnel auto-H box
    // refuses to be checked until the type is KVX-Tunnel. Switching the type back to KVX-H clears
    // it again.
    void theGroupPanelGuardsItsChoices() {
        PageRig r(1);
        kvx::ui::KvxStepPanel* panel = r.page->pnlKVXStep1;
        panel->cbbKVXLength->setCurrentText("Other");
        QCOMPARE(panel->cbbKVXLength->currentText(), "0");
        QCOMPARE(r.messages(), QStringList{kvx::texts::kEnterLength});
        panel->ckbTunnelAutoH->click();
        QVERIFY(!panel->ckbTunnelAutoH->isChecked());
        QCOMPARE(r.messages(), QStringList{kvx::texts::kCheckType});
        panel->cbbKVXType->setCurrentText("KVX-Tunnel");
        panel->ckbTunnelAutoH->click();
        QVERIFY(panel->ckbTunnelAutoH->isChecked());
        panel->cbbKVXType->setCurrentText("KVX-H");
        QVERIFY(!panel->ckbTunnelAutoH->isChecked());
    }

    void thePasswordIsShownNeitherInTheStatusBarNorInThePanes() {
        PageRig r(1);
        QVERIFY(r.s.started);
        QStringList status3;
        // Collects only the texts sent to status panel 3, where the Edit command is reported.
        QObject::connect(&r.s.rig.state, &app::RunState::statusChanged,
                         [&status3](int panel, const QString& text) {
                             if (panel == 3) status3 << text;
                         });
        r.press("Edit");
        QVERIFY(r.s.converter().writeMode);
        QVERIFY(r.s.received.join('|').contains(kPassword)); // it was sent
        QVERIFY(status3.join('|').contains("00 255 *********"));
        // The pane is flushed before its text is read, and the masked form "[255] *********" must
        // stand where the value was.
        r.page->mmoKVX_RX->flush();
        const QString pane = r.page->mmoKVX_RX->toPlainText();
        QVERIFY2(pane.contains("[255] *********"), qPrintable(pane));
        QVERIFY(!status3.join('|').contains(kPassword));
        QVERIFY(!pane.contains(kPassword));
    }

    // After the logger's connection drops, the page must clear its write-mode flag for that slot;
    // qWaitFor keeps the event loop running while it polls.
    void aReconnectedLoggerIsAskedForItsModeAgain() {
        PageRig r(1);
        QVERIFY(r.s.started);
        r.press("Edit");
        QVERIFY(r.page->conv.writeMode(r.s.slot));
        r.s.logger.drop();
        QVERIFY(QTest::qWaitFor([&] { return !r.page->conv.writeMode(r.s.slot); }));
    }
};

// QTEST_MAIN rather than the GUI-less form, because the rig builds real widgets.
QTEST_MAIN(tst_KvxPage)
#include "tst_kvxpage.moc"
