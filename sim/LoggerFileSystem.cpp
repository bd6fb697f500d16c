/*
 * Every folder and file lives in one map keyed by its upper-cased full path, with the root
 * inserted at construction. Public calls first resolve a path against the current folder, reusing
 * the stored spelling when the entry exists, then look it up by key. Listings scan the whole map
 * for entries whose parent is the folder. Announced sizes are a separate map laid over the real
 * sizes.
 */
#include "sim/LoggerFileSystem.h"

namespace lgx::sim {

namespace {
const QString kRoot = QStringLiteral("\\");
}

LoggerFileSystem::LoggerFileSystem() {
    // `canHoldFile` refuses the root, so this entry is never replaced or removed.
    m_nodes.insert(kRoot, Node{kRoot, true, {}, 0});
}

// Example: {"ab", "c"} gives (2+2)+(1+2) = 7. Sizes count QChars, not encoded bytes.
qint64 LoggerFileSystem::sizeOf(const QStringList& lines) {
    qint64 size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    return size;
}

QString LoggerFileSystem::resolve(const QString& path) const {
    QString text = path.trimmed();
    text.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QStringList parts;
    // A relative path begins from the parts of the current folder.
    if (!text.startsWith(kRoot)) parts = m_current.split(kRoot, Qt::SkipEmptyParts);
    for (const QString& part : text.split(kRoot, Qt::SkipEmptyParts)) {
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty()) // ".." at the root stays at the root
                parts.removeLast();
        } else if (part != QLatin1String("."))
            parts << part;
    }
    // Example: in "\SL00", "..\X\.\Y" resolves to "\X\Y". Intermediate folders need not exist, and
    // an empty path gives the current folder.
    QString resolved = kRoot + parts.join(kRoot);
    if (const auto it = m_nodes.constFind(key(resolved)); it != m_nodes.cend())
        return it->path; // keep the letter case the entry was made with
    return resolved;
}

QString LoggerFileSystem::parentOf(const QString& path) {
    const qsizetype cut = path.lastIndexOf(kRoot);
    // A path with only its leading "\" ("\A") has the root as parent; "\A\B" has "\A".
    return cut <= 0 ? kRoot : path.left(cut);
}

QString LoggerFileSystem::nameOf(const QString& path) {
    return path.mid(path.lastIndexOf(kRoot) + 1);
}

const LoggerFileSystem::Node* LoggerFileSystem::find(const QString& path) const {
    const auto it = m_nodes.constFind(key(resolve(path)));
    return it == m_nodes.cend() ? nullptr : &*it;
}

LoggerFileSystem::Node* LoggerFileSystem::findFile(const QString& path) {
    const auto it = m_nodes.find(key(resolve(path)));
    return it == m_nodes.end() || it->folder ? nullptr : &*it;
}

bool LoggerFileSystem::isFile(const QString& path) const {
    const Node* node = find(path);
    return node && !node->folder;
}

bool LoggerFileSystem::isFolder(const QString& path) const {
    const Node* node = find(path);
    return node && node->folder;
}

bool LoggerFileSystem::canHoldFile(const QString& resolved) const {
    // The parent must already be a folder; no missing folders are made on the way. An existing
    // file may be replaced, but an existing folder may not.
    return resolved != kRoot && isFolder(parentOf(resolved)) && !isFolder(resolved);
}

bool LoggerFileSystem::makeFolder(const QString& path) {
    const QString resolved = resolve(path);
    // Making a folder fails where a file or a folder of that name already exists.
    if (!canHoldFile(resolved) || isFile(resolved)) return false;
    m_nodes.insert(key(resolved), Node{resolved, true, {}, 0});
    return true;
}

bool LoggerFileSystem::changeFolder(const QString& path) {
    if (!isFolder(path)) return false;
    m_current = resolve(path);
    return true;
}

bool LoggerFileSystem::createFile(const QString& path) {
    return writeFile(path, {});
}

bool LoggerFileSystem::writeFile(const QString& path, const QStringList& lines) {
    const QString resolved = resolve(path);
    if (!canHoldFile(resolved)) return false;
    // Inserting under an existing key replaces the whole file, lines and size.
    m_nodes.insert(key(resolved), Node{resolved, false, lines, sizeOf(lines)});
    return true;
}

bool LoggerFileSystem::appendLine(const QString& path, const QString& line) {
    Node* node = findFile(path);
    if (!node) return false;
    node->lines << line;
    // The size grows the same way `sizeOf` counts it, so appended and written files agree.
    node->size += line.size() + 2;
    return true;
}

bool LoggerFileSystem::remove(const QString& path) {
    // Only files: the logger's delete command does not remove folders.
    return findFile(path) && m_nodes.remove(key(resolve(path))) > 0;
}

std::optional<QStringList> LoggerFileSystem::read(const QString& path) const {
    const Node* node = find(path);
    // A folder reads like a missing file.
    if (!node || node->folder) return std::nullopt;
    return node->lines;
}

qint64 LoggerFileSystem::size(const QString& path) const {
    const Node* node = find(path);
    return node && !node->folder ? node->size : -1;
}

qint64 LoggerFileSystem::announcedSize(const QString& path) const {
    const qint64 real = size(path);
    // The override applies only while the file exists; a missing file still reports -1.
    return real < 0 ? real : m_announced.value(key(resolve(path)), real);
}

void LoggerFileSystem::setAnnouncedSize(const QString& path, qint64 size) {
    m_announced.insert(key(resolve(path)), size);
}

QStringList LoggerFileSystem::childrenOf(const QString& folder, bool folders) const {
    QStringList names;
    for (const Node& node : m_nodes) {
        // Folders are compared by key, so the folder's letter case does not matter. The root is
        // skipped because its parent is itself.
        if (node.path == kRoot || node.folder != folders || key(parentOf(node.path)) != key(folder))
            continue;
        const QString name = nameOf(node.path);
        names << (folders
                      ? QLatin1Char('[') + name + QLatin1Char(']')
                      : name + QLatin1Char('(') + QString::number(node.size) + QLatin1Char(')'));
    }
    return names; // already in name order: the map is keyed by path
}

QStringList LoggerFileSystem::listing() const {
    QStringList lines{QStringLiteral("Directory of ") + m_current};
    // All folders come first, then all files.
    if (m_current != kRoot) lines << QStringLiteral("[.]") << QStringLiteral("[..]");
    return lines + childrenOf(m_current, true) + childrenOf(m_current, false);
}

} // namespace lgx::sim
