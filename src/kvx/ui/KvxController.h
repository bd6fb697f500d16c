#pragma once
#include <QObject>
#include <functional>

class QPushButton;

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

    // Set by the window: true (after its message) when the logger may not take an operator's
    // command now (a scheduled run is reading it). Every button that talks to the converter
    // asks it first.
    std::function<bool()> refused;

private:
    bool refusedNow() const { return refused && refused(); }
    // Connects a button whose action talks to the logger: refused while the logger is busy.
    template <typename Action> void onLogger(QPushButton* button, Action action);
    void wireConverterBox();
    void wireTable();
    void wireGroupPanel();
    void setBusyCursor(bool busy);

    KvxPage& m_page;
    bool m_cursorSet = false;
};

} // namespace lgx::kvx::ui
