#pragma once
#include "update/IniFile.h"

#include <QString>
#include <QStringList>

namespace lgx::update {

// File names as the program and the version maker use them. On a case-sensitive file system each
// pair that differs only in letter case is one file: see caseVariants.
inline const QString kInstalledVersionFile = QStringLiteral("Version_tcp.ini");
inline const QString kNewVersionFile = QStringLiteral("version_new_tcp.ini");
inline const QString kDownloadedVersionFile = QStringLiteral("Version_new_tcp.ini");

struct VersionEntry {
    QString FileName;
    QString FileVer;
    QString FileAddr; // deciphered
    bool operator==(const VersionEntry&) const = default;
};

// The seven values of a version file, addresses deciphered.
struct VersionValues {
    QString Addr;       // "NewVerDownAddr"/"Addr": where the new-version file is published
    VersionEntry File1; // the program
    VersionEntry File3; // the upgrader
    bool operator==(const VersionValues&) const = default;

    // Defaults of a missing installed file ("FileVer" 1.0.0); a downloaded file reads an empty
    // "FileVer" instead.
    static VersionValues installedDefaults();
    static VersionValues downloadedDefaults();
};

// Reads the seven values in file order into `values`, each from the file or from `defaults`.
// An enciphered value that is not hexadecimal stops the read: the values before it keep what was
// read, the rest stay as they were. Returns the error text, empty when all went well.
QString readVersion(const IniFile& ini, VersionValues& values, const VersionValues& defaults);
// The same from a file; a missing file reads as all defaults.
QString readVersionFile(const QString& path, VersionValues& values, const VersionValues& defaults);
// True when all seven keys are present: a download cut short lacks its last keys.
bool hasAllVersionKeys(const IniFile& ini);
// The text of a version file: `base` with the seven values (addresses enciphered) set in order.
QByteArray versionFileBytes(const VersionValues& values, IniFile base = {});
// Writes the seven values (addresses enciphered) into the file at `path`, keeping its other keys;
// temporary file, then rename. Returns the error text, empty on success.
QString writeVersionFile(const QString& path, const VersionValues& values);

// Lines for the version memos: the address, then each file's name, version and address, with an
// empty line between the groups.
QStringList versionLines(const VersionValues& values);

// Every existing entry of `folder` whose name equals `name` apart from letter case.
QStringList caseVariants(const QString& folder, const QString& name);
// The path of the file `name` in the program folder: an existing spelling when there is one (the
// exact one first), otherwise `name` as given.
QString programFile(const QString& name);
// Removes the file `name` from the program folder under every letter case; false when one stays.
bool removeProgramFile(const QString& name);

} // namespace lgx::update
