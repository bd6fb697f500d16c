#pragma once
#include "sim/CommandHandler.h"
#include "sim/KvxConverter.h"

namespace lgx::sim {

// The NXL-CAN logger's own lines ("#Power" + id [" on"/" off"], "#configsave" + id, "#scan" + id)
// and the lines it passes to its KVX converter ("#kvx_read", "#kvx_Read", "#kvx_write",
// "#kvx_saveall", "#C" + hex ID + sensor + " kvx_.. 0S;"). The logger id may stand as written
// ("00") or as its hex ID ("0"; "B" for "11"). Lines for another logger are heard, not answered.
class KvxConverterCommands : public CommandHandler {
public:
    explicit KvxConverterCommands(int sensorCount = 0) : m_converter(sensorCount) {}
    std::optional<QStringList> handle(const QString& line, LoggerDevice& device) override;

    KvxConverter& converter() { return m_converter; }
    int configSaveCount() const { return m_configSaves; }

    static QString configSaveReply() { return QStringLiteral("Config Save OK"); }
    // The two hex ID forms of a logger id ("11" -> "B"; "16" -> "16" and "10").
    static QStringList hexIds(const QString& logId);

private:
    std::optional<QStringList> logger(const QString& line, const QString& id);
    std::optional<QStringList> converterLine(const QString& line, const QString& id);

    KvxConverter m_converter;
    int m_configSaves = 0;
};

} // namespace lgx::sim
