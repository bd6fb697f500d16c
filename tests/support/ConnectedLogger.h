#pragma once
#include "support/FakeDialogs.h"
#include "support/FakeModem.h"
#include "support/ServerRig.h"

namespace lgx::test {

// The usual scene of a command test: a running server with one logger node on `slot` and its
// modem dialled in (unless `dial` is false), with scripted dialogs installed.
struct ConnectedLogger {
    ConnectedLogger(int node, int slot, bool dial = true,
                    const QString& logId = QStringLiteral("00")) {
        rig.addLogger(node, slot, logId);
        started = rig.start() && (!dial || rig.dialIn(modem, slot));
    }
    ServerRig rig;
    FakeModem modem;
    FakeDialogs dialogs;
    bool started = false;
};

} // namespace lgx::test
