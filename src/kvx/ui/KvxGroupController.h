#pragma once
#include "config/Setup.h"
#include "kvx/KVXGroupPanel.h"
#include "kvx/KVXGroups.h"
#include "kvx/KVXRun.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <span>

class QCheckBox;

namespace lgx::kvx::ui {

class KvxGroupPanel;

// What the group panel needs from the rest of the window (the setup page and its controller).
struct KvxPanelHost {
    // The selected logger's record; nullptr when nothing or a grouping node is selected.
    std::function<config::Setup*()> selectedDevice;
    // The setup page's Apply (stores the record from the setup panel); false when it refused.
    std::function<bool()> deviceApply;
    // Writes the selected node's record to the settings file (the result location, at once).
    std::function<void()> saveSelected;
    // The node table, for reprocessing a history.
    std::function<std::span<const config::Setup>()> devices;
    // After a group file was stored (the automatic run forgets its cached tables).
    std::function<void()> groupsStored;
};

// The behaviour of grbKVXSetting: the selected logger's groups (its own table, never the
// automatic run's), the fields of the highlighted group, references from a raw data file, Apply,
// the "계산" button (in slices, so the window stays responsive) and reprocessing a history.
class KvxGroupController : public QObject {
    Q_OBJECT
public:
    KvxGroupController(KvxGroupPanel& panel, bool& groupListClickFlag, KvxPanelHost host,
                       QObject* parent = nullptr);
    ~KvxGroupController() override;

    // After the tree showed a node: a logger with "KVX 자동계산" gets its group file and result
    // location in the panel; anything else hides the panel.
    void showSelected();
    // Click on "KVX 자동계산": shows the panel with the default result location, or hides it.
    void kvxCalClicked(bool checked);

    void GroupListSelect(int index);
    void InsertKVXsetUI();
    void openRawFile();
    void takeReferencesAt(const QString& initTime);
    void clearReferences();
    void chooseResultFolder();
    void apply();
    void calculate();
    void reprocess();

    GroupPanelValues readPanel() const;
    void writePanel(const GroupPanelValues& values);
    const KVXGroupList& groups() const { return *m_groups; }
    GroupFileState lastLoad() const { return m_loaded; }
    bool calculating() const { return m_running != nullptr; }
    // "변환 후 파일 남겨두기" is ticked: a calculation keeps the raw file it converted.
    bool keepRawFile() const;
    const QStringList& rawLines() const { return m_rawLines; }

signals:
    void calculationFinished(bool ok);

private:
    struct Running;
    int highlighted() const;
    void connectWidgets();
    void writeReferences(const QStringList& xTexts, const QStringList& yTexts);
    void sensorTypeEdited(const QString& text);
    void unitClicked(int unit);
    void calculateSlice();
    void finishCalculation(bool ok, const QString& message);
    bool storeResultLocation(config::Setup& device);

    KvxGroupPanel& p;
    bool& m_groupListClick;
    KvxPanelHost m_host;
    std::unique_ptr<KVXGroupList> m_groups;
    GroupFileState m_loaded = GroupFileState::Missing;
    std::array<float, kSensorCount> m_xRef{}, m_yRef{};
    QStringList m_rawLines; // the lines of the raw data file opened last
    std::unique_ptr<Running> m_running;
};

} // namespace lgx::kvx::ui
