/*
 * Runs the card's file commands against the device's LoggerFileSystem. handle skips leading
 * blanks, takes the text before the first space as the command word and matches it without letter
 * case. An unknown word returns nullopt, so the device offers the line to its next handler. A
 * known word maps to one file-system call and that call's reply.
 */
#include "sim/FileCommands.h"

#include "sim/LoggerDevice.h"

#include <QRegularExpression>

namespace lgx::sim {

namespace {
enum class Word { Cd, Dir, Size, Read, Create, Delete, Append };

std::optional<Word> wordOf(const QString& text) {
    static const QList<std::pair<QString, Word>> words{
        {QStringLiteral("CD"), Word::Cd},          {QStringLiteral("DIR"), Word::Dir},
        {QStringLiteral("FSIZE"), Word::Size},     {QStringLiteral("FREAD"), Word::Read},
        {QStringLiteral("FCREATE"), Word::Create}, {QStringLiteral("DEL"), Word::Delete},
        {QStringLiteral("FPUTS"), Word::Append}};
    for (const auto& [name, word] : words) {
        // The whole word must match, so "dir" and "Dir" are found but "DIRX" is not.
        if (text.compare(name, Qt::CaseInsensitive) == 0) return word;
    }
    return std::nullopt;
}
} // namespace

std::optional<QStringList> FileCommands::handle(const QString& line, LoggerDevice& device) {
    // Only the start is trimmed: a line appended with "Fputs" keeps its trailing blanks.
    qsizetype start = 0;
    while (start < line.size() && line[start].isSpace())
        ++start;
    const QString command = line.mid(start);
    // Only a space ends the word, so "FSIZE\tname" is one unknown word and passes on.
    const qsizetype blank = command.indexOf(QLatin1Char(' '));
    const std::optional<Word> word = wordOf(blank < 0 ? command : command.left(blank));
    if (!word) return std::nullopt;
    // The refusal comes only after the word is known, so lines of other families still pass on in
    // this mode.
    if (device.fileCommandsNeedTerminalMode() && !device.terminalMode())
        return QStringList{refusedReply()};

    // Fputs gets the untrimmed rest so its text keeps its blanks; every other command gets the
    // trimmed arguments.
    const QString rest = blank < 0 ? QString() : command.mid(blank + 1);
    const QString args = rest.trimmed();
    LoggerFileSystem& files = device.files();
    switch (*word) {
    case Word::Cd:
        files.changeFolder(args);
        return QStringList{};
    case Word::Dir:
        return files.listing();
    case Word::Size: {
        const qint64 size = files.announcedSize(args);
        // A negative announced size stands for an unknown file.
        return QStringList{size < 0 ? notFoundReply() : sizeReply(args, size)};
    }
    case Word::Read:
        return files.read(args).value_or(QStringList{notFoundReply()});
    case Word::Create:
        files.createFile(args);
        return QStringList{};
    case Word::Delete:
        files.remove(args);
        return QStringList{};
    case Word::Append:
        return append(files, rest);
    }
    return std::nullopt;
}

QStringList FileCommands::append(LoggerFileSystem& files, const QString& args) {
    // Takes the name, then blanks, then "/a" in either case, then an optional single space before
    // the text. "/a" with nothing after it appends an empty line; a mismatch answers "Fputs ERROR"
    // just as a failed append does.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\S+)\\s+/a(?: (.*))?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(args);
    const bool ok = m.hasMatch() && files.appendLine(m.captured(1), m.captured(2));
    return {ok ? QStringLiteral("Fputs OK") : QStringLiteral("Fputs ERROR")};
}

QString FileCommands::sizeReply(const QString& name, qint64 size) {
    // Pads to at least seven digits, so 1234 gives "[0001234]"; a size with eight digits is not
    // cut.
    return QStringLiteral("FSIZE %1 [%2]").arg(name).arg(size, 7, 10, QLatin1Char('0'));
}

} // namespace lgx::sim
