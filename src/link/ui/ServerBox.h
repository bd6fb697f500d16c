#pragma once
#include <QGroupBox>

class QComboBox;
class QPushButton;

namespace lgx::link::ui {

// The server box "Server" ("grbServer"): base port, listening address and the start/stop
// buttons. The setup page places it; the server controller is the only one that talks to it.
class ServerBox : public QGroupBox {
    Q_OBJECT
public:
    explicit ServerBox(QWidget* parent = nullptr);

    QComboBox* cbbPortList;
    QComboBox* cbbIPList;
    QPushButton* btnServerClosed;
    QPushButton* btnServerOpened;
};

} // namespace lgx::link::ui
