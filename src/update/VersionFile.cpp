/*
 * Maps the seven keys of a version file to the fields of VersionValues and moves them between an
 * IniFile and those fields, deciphering and enciphering the address keys on the way. keys() and
 * valuesOf() are parallel tables: entry i of one names the section and key whose value lives in
 * field i of the other, so readVersion, hasAllVersionKeys and versionFileBytes walk both by one
 * index. The remaining helpers resolve a file name in the program folder whatever its letter case.
 */
#include "update/VersionFile.h"

#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "update/VersionCipher.h"

#include <QDir>
#include <QFile>
#include <array>

namespace lgx::update {
namespace {
// The seven keys in file order; a cipher key of 0 marks a plain value.
struct Key {
    QString section;
    QString key;
    quint16 cipher;
};

// Built once, on the first call; its order must match valuesOf entry for entry, since every loop
// pairs the two by index.
const std::array<Key, 7>& keys() {
    static const std::array<Key, 7> k{{
        {QStringLiteral("NewVerDownAddr"), QStringLiteral("Addr"), kAddrKey},
        {QStringLiteral("File1"), QStringLiteral("FileName"), 0},
        {QStringLiteral("File1"), QStringLiteral("FileVer"), 0},
        {QStringLiteral("File1"), QStringLiteral("FileAddr"), kFileAddrKey},
        {QStringLiteral("File3"), QStringLiteral("FileName"), 0},
        {QStringLiteral("File3"), QStringLiteral("FileVer"), 0},
        {QStringLiteral("File3"), QStringLiteral("FileAddr"), kFileAddrKey},
    }};
    return k;
}

// Pointers into `v`, valid only while `v` lives; they let one loop index reach any of the seven
// fields.
std::array<QString*, 7> valuesOf(VersionValues& v) {
    return {&v.Addr,           &v.File1.FileName, &v.File1.FileVer, &v.File1.FileAddr,
            &v.File3.FileName, &v.File3.FileVer,  &v.File3.FileAddr};
}
} // namespace

VersionValues VersionValues::installedDefaults() {
    VersionValues v;
    v.File1 = {QStringLiteral("LGX710_TCP.exe"), QStringLiteral("1.0.0"), {}};
    v.File3 = {QStringLiteral("AutoUpgrade_TCP.exe"), QStringLiteral("1.0.0"), {}};
    return v;
}

VersionValues VersionValues::downloadedDefaults() {
    VersionValues v = installedDefaults();
    v.File1.FileVer.clear();
    v.File3.FileVer.clear();
    return v;
}

QString readVersion(const IniFile& ini, VersionValues& values, const VersionValues& defaults) {
    // A mutable copy, because valuesOf takes a non-const reference.
    VersionValues fallback = defaults;
    const std::array<QString*, 7> target = valuesOf(values);
    const std::array<QString*, 7> preset = valuesOf(fallback);
    for (size_t i = 0; i < keys().size(); ++i) {
        const Key& k = keys()[i];
        const std::optional<QString> raw = ini.value(k.section, k.key);
        // A missing key takes its default, enciphered or not; a present plain key is kept exactly
        // as written, an empty value included.
        if (!raw || k.cipher == 0) {
            *target[i] = raw.value_or(*preset[i]);
            continue;
        }
        const std::optional<QString> plain = Decrypt(*raw, k.cipher);
        // Returning here leaves field i and every later field as the caller passed them in.
        if (!plain)
            return QStringLiteral("'%1' is not a valid hexadecimal value ([%2] %3)")
                .arg(*raw, k.section, k.key);
        *target[i] = *plain;
    }
    return {};
}

QString readVersionFile(const QString& path, VersionValues& values, const VersionValues& defaults) {
    QFile file(path);
    // A missing file replaces all seven values at once; a file that cannot be opened returns the
    // error and leaves `values` untouched.
    if (!file.exists()) {
        values = defaults;
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) return path + QStringLiteral(": ") + file.errorString();
    return readVersion(IniFile::fromBytes(file.readAll()), values, defaults);
}

bool hasAllVersionKeys(const IniFile& ini) {
    for (const Key& k : keys())
        if (!ini.value(k.section, k.key)) return false;
    return true;
}

QByteArray versionFileBytes(const VersionValues& values, IniFile base) {
    // Copied because valuesOf needs a non-const object; `base` arrives by value, so its keys
    // outside the seven survive into the bytes.
    VersionValues v = values;
    const std::array<QString*, 7> source = valuesOf(v);
    for (size_t i = 0; i < keys().size(); ++i) {
        const Key& k = keys()[i];
        base.setValue(k.section, k.key, k.cipher ? Encrypt(*source[i], k.cipher) : *source[i]);
    }
    return base.toBytes();
}

QString writeVersionFile(const QString& path, const VersionValues& values) {
    IniFile ini;
    QFile existing(path);
    if (existing.exists()) {
        // An existing file that cannot be read stops the write, so it is never replaced by a file
        // holding only the seven keys.
        if (!existing.open(QIODevice::ReadOnly))
            return path + QStringLiteral(": ") + existing.errorString();
        ini = IniFile::fromBytes(existing.readAll());
    }
    if (!common::writeFileAtomically(path, versionFileBytes(values, ini)))
        return path + QStringLiteral(": the file could not be written");
    return {};
}

// Nine lines: indexes 1 and 5 are the blank separators.
QStringList versionLines(const VersionValues& v) {
    return {v.Addr,    QString(),        v.File1.FileName, v.File1.FileVer, v.File1.FileAddr,
            QString(), v.File3.FileName, v.File3.FileVer,  v.File3.FileAddr};
}

QStringList caseVariants(const QString& folder, const QString& name) {
    QStringList found;
    const QDir dir(folder);
    // Only files, hidden and system ones included, sorted by name: a directory with a matching
    // name is never returned, and the first match is the first spelling in name order.
    for (const QString& entry :
         dir.entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name))
        if (entry.compare(name, Qt::CaseInsensitive) == 0) found << dir.filePath(entry);
    return found;
}

QString programFile(const QString& name) {
    const QString exact = common::ProgramFolder::file(name);
    // Example: with only "version_tcp.ini" present, asking for "Version_tcp.ini" returns the
    // lower-case path; with neither present, the exact path is returned although nothing exists
    // there.
    if (QFile::exists(exact)) return exact;
    const QStringList variants = caseVariants(common::ProgramFolder::path(), name);
    return variants.isEmpty() ? exact : variants.constFirst();
}

bool removeProgramFile(const QString& name) {
    bool allGone = true;
    // remove() is evaluated before `allGone`, so every spelling is tried even after one fails;
    // with no match at all the result is true.
    for (const QString& path : caseVariants(common::ProgramFolder::path(), name))
        allGone = QFile::remove(path) && allGone;
    return allGone;
}

} // namespace lgx::update
