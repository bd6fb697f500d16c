#pragma once
#include "app/RunState.h"
#include "support/FakeDialogs.h"
#include "support/ProgramFolderFixture.h"

#include <QModelIndex>
#include <memory>

class QAbstractButton;

namespace lgx::app::ui {
class TfLGX710_Main;
class Wiring;
} // namespace lgx::app::ui

namespace lgx::test {

// The whole main window as the program builds it (run state, window, wiring) in a temporary
// program folder (waits scaled x0.01) whose "Setting.dat" holds one site with two loggers:
// node 0 "Site", node 1 "LoggerA" (id 00, port base + 1) and node 2 "LoggerB" (id 01, port
// base + 2), the base having free ports above it. The base-port selector holds the base before
// the window is shown; dialogs are scripted.
class WindowRig {
public:
    static constexpr int kSite = 0;
    static constexpr int kLoggerA = 1;
    static constexpr int kLoggerB = 2;

    explicit WindowRig(int portCount = 16);
    ~WindowRig();
    WindowRig(const WindowRig&) = delete;
    WindowRig& operator=(const WindowRig&) = delete;

    app::ui::TfLGX710_Main& w() const { return *window; }
    // First show: the start-up display loads the tree and the stored send lines.
    void show();
    quint16 port(int slot) const { return quint16(base + slot); }

    QModelIndex item(int node) const; // tree order is node order
    int picture(int node) const;
    // Clicks the node in the device tree, as the operator selects it.
    void select(int node);
    // Presses the server start button; true when the server then runs.
    bool startServer();
    // "LogFile.Log" of the program folder, decoded from the ANSI code page.
    QString logFile() const;

    static void click(QAbstractButton* button);

    ProgramFolderFixture home;
    FakeDialogs dialogs;
    const int base;
    app::RunState state;
    std::unique_ptr<app::ui::TfLGX710_Main> window;
    std::unique_ptr<app::ui::Wiring> wiring;

private:
    void writeSettings() const;
};

} // namespace lgx::test
