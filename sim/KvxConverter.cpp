/*
 * Plays a KVX converter and its sensors as registers. Address 0 holds the converter's own
 * registers and the write-mode flag; each address from 1 to n holds one sensor's registers and
 * readings. Every call returns nullopt while power is off. read and write also return nullopt for
 * an unknown sensor address, and refused requests answer "[reg] Comerr". Writes need write mode,
 * which a write of the password to register 255 turns on and a write to 254 without a value turns
 * off.
 */
#include "sim/KvxConverter.h"

namespace lgx::sim {

namespace {
QString regReply(int reg, const QString& value) {
    return QLatin1Char('[') + QString::number(reg) + QStringLiteral("] ") + value;
}
QString refusal(int reg) {
    return regReply(reg, QStringLiteral("Comerr"));
}
} // namespace

KvxConverter::KvxConverter(int sensorCount) {
    m_registers[242] = QStringLiteral("1152");
    m_registers[243] = QStringLiteral("10");
    m_registers[244] = QStringLiteral("250");
    m_registers[245] = QStringLiteral("0");
    m_registers[246] = QStringLiteral("60");
    for (int g = 1; g <= 16; ++g) {
        // Sets up the group registers 208 to 223 as "01" and 224 to 239 as "00", all in two-digit
        // form.
        m_registers[207 + g] = QStringLiteral("01");
        m_registers[223 + g] = QStringLiteral("00");
    }
    // Sensor ids run from 1 to sensorCount, capped at 255; a count of 0 or less adds no sensor.
    for (int id = 1; id <= sensorCount && id <= 255; ++id)
        addSensor(id);
}

void KvxConverter::addSensor(int id) {
    Sensor s;
    s.regs[1] = QStringLiteral("1");
    s.regs[2] = QStringLiteral("01");
    s.regs[3] = QStringLiteral("1000");
    for (int r = 4; r <= 7; ++r)
        s.regs[r] = QStringLiteral("0.0");
    // The readings come from the id, so id 3 reads "3.23456" on register 16 and "-1.50" on
    // register 17.
    s.reading16 = QString::number(id + 0.23456, 'f', 5);
    s.reading17 = QString::number(-id / 2.0, 'f', 2);
    m_sensors[id] = s;
}

std::optional<QStringList> KvxConverter::read(int address, int reg) const {
    if (!power) return std::nullopt;
    if (address == 0) {
        // Register 254 is not kept in the table; it reads the current write mode as "1" or "0".
        if (reg == 254) return QStringList{regReply(reg, writeMode ? "1" : "0")};
        if (!m_registers.contains(reg)) return QStringList{refusal(reg)};
        return QStringList{regReply(reg, m_registers.value(reg))};
    }
    if (!m_sensors.contains(address)) return std::nullopt;
    const Sensor& s = m_sensors[address];
    if (reg >= 1 && reg <= 7) return QStringList{regReply(reg, s.regs[reg])};
    if (reg == 16) return QStringList{regReply(reg, s.reading16)};
    if (reg == 17) return QStringList{regReply(reg, s.reading17)};
    return QStringList{refusal(reg)};
}

std::optional<QStringList> KvxConverter::write(int address, int reg,
                                               const std::optional<QString>& value) {
    if (!power) return std::nullopt;
    if (address == 0 && reg == 255) {
        // A wrong or refused password also turns write mode off, so it cancels an earlier good
        // one.
        writeMode = !refusePassword && value == password;
        return QStringList{writeMode ? regReply(reg, *value) : refusal(reg)};
    }
    if (address == 0 && reg == 254 && !value) {
        writeMode = false;
        return QStringList{regReply(reg, QStringLiteral("0"))};
    }
    // An unknown sensor gets no reply at all instead of Comerr, even outside write mode.
    if (address != 0 && !m_sensors.contains(address)) return std::nullopt;
    if (!writeMode || refuseWrites || !value) return QStringList{refusal(reg)};
    if (address == 0) {
        if (!m_registers.contains(reg)) return QStringList{refusal(reg)};
        // Group registers read back with two digits, as the converter keeps them.
        m_registers[reg] =
            reg >= 208 && reg <= 239 ? value->rightJustified(2, QLatin1Char('0')) : *value;
        return QStringList{regReply(reg, *value)};
    }
    if (reg < 1 || reg > 7) return QStringList{refusal(reg)};
    // Register 2 is stored padded like the group registers ("5" becomes "05"), but the reply
    // echoes the value as it was sent.
    m_sensors[address].regs[reg] = reg == 2 ? value->rightJustified(2, QLatin1Char('0')) : *value;
    return QStringList{regReply(reg, *value)};
}

std::optional<QStringList> KvxConverter::saveAll() {
    if (!power) return std::nullopt;
    if (!writeMode || refuseWrites) return QStringList{QStringLiteral("saveall Comerr")};
    // Only accepted saves are counted.
    ++saveAllCount;
    return QStringList{QStringLiteral("saveall OK")};
}

std::optional<QStringList> KvxConverter::measure(int address, const QString& word) const {
    if (!power || !m_sensors.contains(address)) return std::nullopt;
    const Sensor& s = m_sensors[address];
    const QString w = word.toLower();
    double value = 0;
    if (w == QLatin1String("kvx_pa"))
        value = s.angle;
    else if (w == QLatin1String("kvx_te"))
        value = 21.5;
    else if (w == QLatin1String("kvx_pv"))
        value = 12.1;
    else
        value = s.angle / 10;
    return QStringList{QLatin1Char('[') + w + QStringLiteral("] ") +
                       QString::number(value, 'f', 3)};
}

QStringList KvxConverter::scanReply() const {
    // A non-empty scanOverride replaces the generated lines. "END" is always appended, so a
    // converter without power answers only "END".
    QStringList lines = scanOverride;
    if (lines.isEmpty() && power) {
        const QList<int> ids = m_sensors.keys();
        // An idsPerLine below 1 is treated as 1.
        const int per = idsPerLine < 1 ? 1 : idsPerLine;
        for (int i = 0; i < ids.size(); i += per) {
            QStringList items;
            for (int k = i; k < ids.size() && k < i + per; ++k)
                items << QStringLiteral("%1").arg(ids[k], 2, 16, QLatin1Char('0')).toUpper();
            const bool last = i + per >= ids.size();
            // Every line but the last ends with a comma, and the last does too when trailingComma
            // is set. With five sensors and four per line: "01,02,03,04," then "05", then "END".
            lines << items.join(QLatin1Char(',')) + (last && !trailingComma ? "" : ",");
        }
    }
    return lines << QStringLiteral("END");
}

} // namespace lgx::sim
