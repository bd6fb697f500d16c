#pragma once
#include <QString>

namespace lgx::config::ui {

// The serial port box and speed of a node's record: the terminal page shows them, the setup
// controller reads and fills them with the rest of the record through this interface, never
// through the terminal page's widgets.
class SerialBox {
public:
    virtual QString port() const = 0;
    virtual void setPort(const QString& text) = 0;
    virtual QString baud() const = 0;
    virtual void setBaud(const QString& text) = 0;
    // Off while a grouping node (no record of its own) is shown.
    virtual void setSerialEnabled(bool enabled) = 0;

protected:
    ~SerialBox() = default;
};

} // namespace lgx::config::ui
