#pragma once
// Loggers as a scheduled run sees them through LoggerFiles: a card of files per tree node, a
// connection flag and a log of every command sent ("FSIZE 1 \SL01\SL010.TXT"). Hooks let a test
// cut a read, drop a link or press stop at a chosen command.
#include "download/LoggerFiles.h"

#include <QMap>
#include <functional>

namespace lgx::test {

class FakeLoggerFiles : public download::LoggerFiles {
public:
    struct Card {
        bool connected = true;
        QMap<QString, QStringList> files; // by name as the program sends it
    };

    QMap<int, Card> cards;
    QStringList log;
    bool stop = false;
    int routeResets = 0;
    // Runs after each command was logged; may change cards, `stop`, or the read about to return.
    std::function<void(const QString& entry)> afterCommand;
    // Shapes what a read returns: (node, name, read) -> read.
    std::function<Read(int, const QString&, Read)> shapeRead;
    // A command this returns true for never reaches the logger (the link failed as it went out).
    std::function<bool(const QString& entry)> lose;

    bool connected(int node) override { return cards.value(node).connected; }
    bool stopRequested() override { return stop; }
    void routeNowhere() override { ++routeResets; }

    bool setClock(int node) override { return command(node, QStringLiteral("clock")); }
    bool terminalOff(int node) override { return command(node, QStringLiteral("off")); }
    bool terminalOn(int node) override { return command(node, QStringLiteral("on")); }
    bool dir(int node) override { return command(node, QStringLiteral("dir")); }

    std::optional<qint64> fsize(int node, const QString& name) override {
        if (!command(node, QStringLiteral("FSIZE"), name)) return std::nullopt;
        const auto it = cards[node].files.constFind(name);
        if (it == cards[node].files.cend()) return std::nullopt;
        qint64 bytes = 0;
        for (const QString& line : *it)
            bytes += line.size() + 2;
        return bytes;
    }

    Read fread(int node, const QString& name, qint64, int) override {
        Read read;
        read.lines = cards[node].files.value(name);
        read.ok = command(node, QStringLiteral("fread"), name) && cards[node].files.contains(name);
        if (!read.ok) read.lines.clear();
        return shapeRead ? shapeRead(node, name, read) : read;
    }

    bool deleteFile(int node, const QString& name) override {
        return command(node, QStringLiteral("DEL"), name) && cards[node].files.remove(name) > 0;
    }

    // The commands sent to one node, without the node number.
    QStringList logOf(int node) const {
        QStringList lines;
        const QString prefix = QString::number(node) + QLatin1Char(' ');
        for (const QString& entry : log) {
            const qsizetype blank = entry.indexOf(QLatin1Char(' '));
            if ((entry + QLatin1Char(' ')).mid(blank + 1).startsWith(prefix))
                lines << entry.left(blank) + entry.mid(blank + prefix.size());
        }
        return lines;
    }

private:
    bool command(int node, const QString& what, const QString& name = {}) {
        if (stop || !cards.value(node).connected) return false;
        const QString entry = what + QLatin1Char(' ') + QString::number(node) +
                              (name.isEmpty() ? QString() : QLatin1Char(' ') + name);
        if (lose && lose(entry)) return false;
        log << entry;
        if (afterCommand) afterCommand(entry);
        return cards.value(node).connected;
    }
};

} // namespace lgx::test
