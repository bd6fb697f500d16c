#pragma once
#include <QObject>

namespace lgx::link {
class LoggerServer;
}

namespace lgx::kvx::ui {

class KvxPage;

// Connects the KVX tab's controls to the converter operations: every button runs its operation
// on the selected node with the page's converter state, the progress bar, the converter box and
// the busy cursor follow that state, and each logger's write mode is forgotten when its
// connection comes or goes.
class KvxController : public QObject {
    Q_OBJECT
public:
    KvxController(KvxPage& page, link::LoggerServer* server = nullptr);
    ~KvxController() override;

    // The node the buttons work on (`Selected_index`).
    int selected() const;

    void powerClick(bool on);
    void btnConverterInfoClick();
    void btnKVXConvEditModeClick();
    void btnKVXSensorScanClick();
    void btnKVXCheckSetClick();
    void btnKVXGroupApplyClick();
    void btnKVXProgClick();
    void btnKVXViewerClick();

private:
    void wireConverterBox();
    void wireTable();
    void wireGroupPanel();
    void setBusyCursor(bool busy);

    KvxPage& m_page;
    bool m_cursorSet = false;
};

} // namespace lgx::kvx::ui
