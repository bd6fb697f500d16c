#pragma once
#include "sim/CommandHandler.h"

namespace lgx::sim {

class LoggerFileSystem;

// The card's file commands: "CD", "dir", "FSIZE", "fread", "FCreate", "DEL", "Fputs name /a text".
// Command words are read without letter case. Changing folder, creating and deleting answer
// nothing.
class FileCommands : public CommandHandler {
public:
    std::optional<QStringList> handle(const QString& line, LoggerDevice& device) override;

    // The program reads the size from the seven characters before the reply's last character:
    // "FSIZE \SL00\CR000.TXT [0001234]".
    static QString sizeReply(const QString& name, qint64 size);
    static QString notFoundReply() { return QStringLiteral("File not found"); }
    static QString refusedReply() { return QStringLiteral("Command refused"); }

private:
    static QStringList append(LoggerFileSystem& files, const QString& args);
};

} // namespace lgx::sim
