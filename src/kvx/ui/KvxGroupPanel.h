#pragma once
#include <QGroupBox>

class QTableWidget;

namespace lgx::kvx::ui {

// The KVX group settings box ("grbKVXSetting") that the setup page places: the X and Y offset
// grids of a group's 255 sensors. Hidden until a logger with KVX auto calculation is shown.
class KvxGroupPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit KvxGroupPanel(QWidget* parent);

    QTableWidget* stgKVXOffsetXData;
    QTableWidget* stgKVXOffsetYData;

    // Column titles "Data1".."Data255", written each time the setup page is shown.
    void writeOffsetHeaders();
};

} // namespace lgx::kvx::ui
