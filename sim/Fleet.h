#pragma once
#include "sim/LoggerSession.h"
#include "sim/ModemLink.h"
#include "sim/SerialLink.h"

#include <memory>
#include <vector>

namespace lgx::sim {

struct FleetOptions;

// Many loggers in one process, each with its own session, behind a modem that dials its port (and
// optionally one more on a serial device). One event loop serves them all; 254 modems are the size
// of a full program.
class Fleet : public QObject {
    Q_OBJECT
public:
    explicit Fleet(QObject* parent = nullptr);
    ~Fleet() override;

    // Builds the modems and the serial logger the options name; false with `error` when the serial
    // device does not open.
    bool build(const FleetOptions& options, QString* error);

    ModemLink& addModem(const QString& host, quint16 port, const QString& id);
    SerialLink& addSerial(const QString& id);

    void start(); // every modem dials
    void hangUpAll();

    int modemCount() const { return int(m_modems.size()); }
    int connectedCount() const;
    int receivedCommandTotal() const;
    ModemLink& modem(int index) { return *m_modems.at(index); }
    LoggerSession& session(int index) { return *m_sessions.at(index); }
    SerialLink* serial() { return m_serial.get(); }

signals:
    // One line for the operator's console: "20001 [00] connected".
    void event(const QString& text);

private:
    LoggerSession& newSession(const QString& id);

    const FleetOptions* m_options = nullptr;
    std::vector<std::unique_ptr<LoggerSession>> m_sessions; // outlive the links that use them
    std::vector<std::unique_ptr<ModemLink>> m_modems;
    std::unique_ptr<SerialLink> m_serial;
};

} // namespace lgx::sim
