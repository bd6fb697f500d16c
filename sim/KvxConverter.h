#pragma once
#include <QMap>
#include <QStringList>
#include <array>
#include <optional>

namespace lgx::sim {

// A KVX converter on the CAN bus of an NXL-CAN logger, with its chain of sensors: converter
// registers (242..246, the group registers 208..239, access mode 254, password 255), seven
// settings registers and two readings (16, 17) per sensor, and a pitch angle per sensor. Writes
// are refused with "[r] Comerr" outside write mode; the password puts it into write mode.
class KvxConverter {
public:
    struct Sensor {
        std::array<QString, 8> regs; // 1..7 used
        QString reading16;
        QString reading17;
        double angle = 0;
    };

    // Sensors with IDs 1..sensorCount, each with factory settings.
    explicit KvxConverter(int sensorCount = 0);

    // ---- faults
    bool refuseWrites = false;   // every write answers "[r] Comerr", even in write mode
    bool refusePassword = false; // the password answers "[255] Comerr"
    // Scan reply: IDs per line, and whether the last line ends with a comma.
    int idsPerLine = 8;
    bool trailingComma = true;
    QStringList scanOverride; // when set, these lines (then "END") answer the scan

    QString password = defaultPassword();
    bool writeMode = false;
    bool power = true;
    int saveAllCount = 0;

    static QString defaultPassword() { return QStringLiteral("271802618"); }

    void addSensor(int id);
    bool hasSensor(int id) const { return m_sensors.contains(id); }
    Sensor& sensor(int id) { return m_sensors[id]; }
    QList<int> sensorIds() const { return m_sensors.keys(); }
    QString& reg(int number) { return m_registers[number]; }
    QString regValue(int number) const { return m_registers.value(number); }

    // Reply lines of one request; nullopt when nobody on the bus answers (an absent sensor, the
    // bus unpowered).
    std::optional<QStringList> read(int address, int reg) const;
    std::optional<QStringList> write(int address, int reg, const std::optional<QString>& value);
    std::optional<QStringList> saveAll();
    std::optional<QStringList> measure(int address, const QString& word) const;
    QStringList scanReply() const;

private:
    QMap<int, QString> m_registers;
    QMap<int, Sensor> m_sensors;
};

} // namespace lgx::sim
