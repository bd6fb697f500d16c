#pragma once
#include "common/ProgramFolder.h"
#include "common/TimeSource.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

namespace lgx::test {

// A temporary program folder for one test: every file "beside the program" goes there.
// Also scales waits down (x0.01 by default) and restores the real clock on exit.
class ProgramFolderFixture {
public:
    explicit ProgramFolderFixture(double timeScale = 0.01) {
        common::ProgramFolder::setOverride(dir.path());
        common::TimeSource::setScale(timeScale);
    }
    ~ProgramFolderFixture() {
        common::ProgramFolder::setOverride({});
        common::TimeSource::setScale(1.0);
        common::TimeSource::setClock({});
    }
    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    QByteArray read(const QString& name) const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool write(const QString& name, const QByteArray& bytes) const {
        QFile f(path(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    QTemporaryDir dir;
};

} // namespace lgx::test
