/*
 * Owns the loggers of one process, each behind one link. Every ModemLink, and the single
 * SerialLink, gets a new LoggerSession from newSession. The fleet re-emits each link's connects
 * and drops, and in verbose mode its received lines, as event text. While build runs, m_options
 * points at the options, so every session and modem made then is configured from them; links added
 * afterwards get plain sessions and no redial settings.
 */
#include "sim/Fleet.h"

#include "sim/FleetOptions.h"

#include <algorithm>

namespace lgx::sim {

Fleet::Fleet(QObject* parent) : QObject(parent) {}

Fleet::~Fleet() {
    // Releases the links first, so no link outlives the sessions it uses.
    m_serial.reset();
    m_modems.clear();
}

bool Fleet::build(const FleetOptions& options, QString* error) {
    m_options = &options;
    for (int i = 0; i < options.ports.size(); ++i)
        addModem(options.host, options.ports[i], options.idFor(i));
    bool ok = true;
    if (!options.serialPath.isEmpty()) {
        // The serial logger takes the id of index 0, the same id as the first port.
        SerialLink& serial = addSerial(options.idFor(0));
        ok = serial.open(options.serialPath);
        if (!ok) *error = options.serialPath + QStringLiteral(": ") + serial.errorString();
    }
    m_options = nullptr; // only needed while building
    return ok;
}

LoggerSession& Fleet::newSession(const QString& id) {
    m_sessions.push_back(std::make_unique<LoggerSession>(id));
    // Only sessions created during build get the fleet's card, behaviour and KVX handler.
    if (m_options) m_options->apply(*m_sessions.back());
    return *m_sessions.back();
}

ModemLink& Fleet::addModem(const QString& host, quint16 port, const QString& id) {
    auto modem = std::make_unique<ModemLink>(newSession(id));
    ModemLink* link = modem.get();
    link->setTarget(host, port);
    // The port and id prefix each event line, e.g. "20001 [00] connected".
    const QString who = QStringLiteral("%1 [%2] ").arg(port).arg(id);
    // Passing this as the context removes the lambdas when the fleet is destroyed.
    connect(link, &ModemLink::connected, this,
            [this, who] { emit event(who + QStringLiteral("connected")); });
    connect(link, &ModemLink::disconnected, this,
            [this, who] { emit event(who + QStringLiteral("disconnected")); });
    if (m_options) {
        link->setRedial(m_options->redial, m_options->redialMs);
        if (m_options->verbose) {
            connect(link, &ModemLink::lineReceived, this, [this, who](const QString& line) {
                emit event(who + QStringLiteral("<- ") + line);
            });
        }
    }
    m_modems.push_back(std::move(modem));
    return *link;
}

SerialLink& Fleet::addSerial(const QString& id) {
    // A second call replaces the link, but its earlier session stays in m_sessions and still
    // counts in receivedCommandTotal.
    m_serial = std::make_unique<SerialLink>(newSession(id));
    connect(m_serial.get(), &SerialLink::closed, this, [this](const QString& reason) {
        emit event(QStringLiteral("serial closed: ") + reason);
    });
    if (m_options && m_options->verbose) {
        connect(m_serial.get(), &SerialLink::lineReceived, this,
                [this](const QString& line) { emit event(QStringLiteral("serial <- ") + line); });
    }
    return *m_serial;
}

void Fleet::start() {
    for (const auto& modem : m_modems)
        modem->dial();
}

void Fleet::hangUpAll() {
    for (const auto& modem : m_modems)
        modem->hangUp();
}

// Counts only the modems; the serial link is not included.
int Fleet::connectedCount() const {
    return int(std::count_if(m_modems.begin(), m_modems.end(),
                             [](const auto& modem) { return modem->isConnected(); }));
}

int Fleet::receivedCommandTotal() const {
    int total = 0;
    for (const auto& session : m_sessions)
        total += session->receivedCommandTotal();
    return total;
}

} // namespace lgx::sim
