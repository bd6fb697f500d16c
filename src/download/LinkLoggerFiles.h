#pragma once
#include "download/LoggerFiles.h"

namespace lgx::app {
class RunState;
}
namespace lgx::logger {
class FileCommands;
}

namespace lgx::download {

// The scheduled run's logger commands over the real command exchange: the file commands, the
// clock row and the terminal-mode switch, never with a message box. A read collects into the
// slot's schedule buffer (route 91 or 92) and hands the lines back as received.
class LinkLoggerFiles : public LoggerFiles {
public:
    LinkLoggerFiles(app::RunState& state, logger::FileCommands& files);

    bool connected(int node) override;
    bool stopRequested() override;
    void routeNowhere() override;
    bool setClock(int node) override;
    bool terminalOff(int node) override;
    bool terminalOn(int node) override;
    bool dir(int node) override;
    std::optional<qint64> fsize(int node, const QString& name) override;
    Read fread(int node, const QString& name, qint64 expected, int part) override;
    bool deleteFile(int node, const QString& name) override;

    // The lines of a schedule buffer: split at CR LF, the empty rest after the last one dropped.
    static QStringList splitBuffer(const QString& buffer);

    // Lines the receive path may still be adding after a read judged its byte count.
    static constexpr int kSettleMs = 200;

private:
    app::RunState& m_state;
    logger::FileCommands& m_files;
};

} // namespace lgx::download
