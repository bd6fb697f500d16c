/*
 * Resolves the program's base folder in priority order: the override, LGX710_HOME made absolute,
 * the executable's folder when an application object exists, and otherwise the current directory.
 * Each result ends with '/' so that file() can append a name directly.
 */
#include "common/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace lgx::common {
namespace {
QString g_override;

QString withSlash(QString p) {
    if (!p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
    return p;
}
} // namespace

QString ProgramFolder::path() {
    if (!g_override.isEmpty()) return withSlash(g_override);
    const QString env = qEnvironmentVariable("LGX710_HOME");
    if (!env.isEmpty()) return withSlash(QDir(env).absolutePath());
    // applicationDirPath needs a QCoreApplication instance, hence the check before calling it.
    if (QCoreApplication::instance()) return withSlash(QCoreApplication::applicationDirPath());
    return withSlash(QDir::currentPath());
}

void ProgramFolder::setOverride(const QString& folder) {
    g_override = folder;
}

} // namespace lgx::common
