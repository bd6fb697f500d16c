#pragma once
#include <QMap>
#include <QStringList>
#include <optional>

namespace lgx::sim {

// The logger's card as an in-memory folder tree of text files. Paths use "\" (a "/" counts as one);
// a leading "\" starts at the root, anything else at the current folder. Names compare without
// letter case, as on the card's FAT file system. A file's size counts each line plus its CR LF.
class LoggerFileSystem {
public:
    LoggerFileSystem();

    bool makeFolder(const QString& path);
    bool changeFolder(const QString& path);
    QString currentFolder() const { return m_current; } // "\" or "\SL00"

    // Creates an empty file; an existing file is emptied, as the logger's create command does.
    bool createFile(const QString& path);
    bool writeFile(const QString& path, const QStringList& lines);
    bool appendLine(const QString& path, const QString& line); // false when the file is missing
    bool remove(const QString& path);

    bool isFile(const QString& path) const;
    bool isFolder(const QString& path) const;
    std::optional<QStringList> read(const QString& path) const;
    qint64 size(const QString& path) const; // -1 when the file is missing
    // What the size command says: the real size, unless a damaged card says otherwise for this
    // file (set by tests and demos: a logger that announces more than it sends).
    qint64 announcedSize(const QString& path) const;
    void setAnnouncedSize(const QString& path, qint64 size);

    // The "dir" listing of the current folder: a heading naming the folder, "[.]" and "[..]" in a
    // sub-folder, "[NAME]" per folder, "NAME(size)" per file.
    QStringList listing() const;

    static qint64 sizeOf(const QStringList& lines);

private:
    struct Node {
        QString path; // as first written, e.g. "\SL00\CR000.TXT"
        bool folder = false;
        QStringList lines;
        qint64 size = 0;
    };

    QString resolve(const QString& path) const;
    static QString key(const QString& path) { return path.toUpper(); }
    static QString parentOf(const QString& path);
    static QString nameOf(const QString& path);
    const Node* find(const QString& path) const;
    Node* findFile(const QString& path);
    bool canHoldFile(const QString& resolved) const;
    QStringList childrenOf(const QString& folder, bool folders) const;

    QMap<QString, Node> m_nodes; // by upper-case full path
    QMap<QString, qint64> m_announced;
    QString m_current = QStringLiteral("\\");
};

} // namespace lgx::sim
