#include "common/Dialogs.h"

#include <QLoggingCategory>

namespace lgx::common {
namespace {
Q_LOGGING_CATEGORY(lcDialogs, "lgx.dialogs")

// Used before a window exists and in headless tools: messages go to the log, questions say No.
class SilentDialogs final : public Dialogs {
public:
    void message(const QString& text) override { qCInfo(lcDialogs) << text; }
    bool question(const QString& text, QPoint) override {
        qCInfo(lcDialogs) << text;
        return false;
    }
    QString openFile(const OpenFileRequest&) override { return {}; }
    QString selectFolder(const QString&, const QString&) override { return {}; }
};

SilentDialogs g_silent;
Dialogs* g_current = nullptr;
} // namespace

Dialogs& Dialogs::current() {
    return g_current ? *g_current : g_silent;
}

void Dialogs::install(Dialogs* dialogs) {
    g_current = dialogs;
}

} // namespace lgx::common
