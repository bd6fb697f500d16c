#pragma once
#include <QStringList>
#include <optional>

namespace lgx::download {

// The logger commands a scheduled run needs, by tree position of the logger (the DeviceInfo
// index). The program implements it with the logger file and clock commands over the command
// exchange; tests with a scripted fake. No call shows a message box.
class LoggerFiles {
public:
    virtual ~LoggerFiles() = default;

    // The logger's slot has a live connection.
    virtual bool connected(int node) = 0;
    // A stop was pressed (stop-all, "실행중지", the schedule button): commands would fail at once.
    virtual bool stopRequested() = 0;
    // Received lines go nowhere until a read routes them (RxTypeIndex := -1).
    virtual void routeNowhere() = 0;

    virtual bool setClock(int node) = 0; // to the PC time
    virtual bool terminalOff(int node) = 0;
    virtual bool terminalOn(int node) = 0;
    virtual bool dir(int node) = 0;
    // "FSIZE " + name: the size the logger reports, nullopt without a usable reply.
    virtual std::optional<qint64> fsize(int node, const QString& name) = 0;

    struct Read {
        bool ok = false;   // the whole-file read judged complete by its byte count
        QStringList lines; // the lines collected for this file, as received (one char per byte)
    };
    // "fread " + name with `expected` bytes announced; `part` 0 collects into the slot's first
    // buffer (route 91), 1 into the second (route 92).
    virtual Read fread(int node, const QString& name, qint64 expected, int part) = 0;
    // "DEL " + name: one file.
    virtual bool deleteFile(int node, const QString& name) = 0;
};

} // namespace lgx::download
