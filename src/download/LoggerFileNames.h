#pragma once
#include <QString>

namespace lgx::download {

// Names of a logger's data files on its card, in the folder "SL" + id. `part` 0 is the first part,
// 1 the second (loggers with more than 60 channels).
struct LoggerFileNames {
    // All data: "\SL01\CR010.TXT".
    static QString dataFile(const QString& logId, int part) {
        return name(logId, QStringLiteral("CR"), part);
    }
    // Data since the last scheduled download: "\SL01\SL010.TXT".
    static QString recentFile(const QString& logId, int part) {
        return name(logId, QStringLiteral("SL"), part);
    }

private:
    static QString name(const QString& logId, const QString& kind, int part) {
        return QStringLiteral("\\SL") + logId + QLatin1Char('\\') + kind + logId +
               QString::number(part) + QStringLiteral(".TXT");
    }
};

} // namespace lgx::download
