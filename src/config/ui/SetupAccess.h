#pragma once

namespace lgx::config::ui {

// What another page may do to the setup page: a running schedule disables the node settings box
// (`grbSetup`) and the server stop enables it again. Pages take this interface, never the setup
// page's widgets.
class SetupAccess {
public:
    virtual void setSetupEnabled(bool enabled) = 0;

protected:
    ~SetupAccess() = default;
};

} // namespace lgx::config::ui
