/*
 * Saves and loads the nine terminal send lines as a single file in the program folder, encoded in
 * the PC code page.
 */
#include "link/TerminalStore.h"

#include "common/CodePage.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"

#include <QFile>

namespace lgx::link {

bool TerminalStore::SaveTerminal(const QStringList& nine) {
    QByteArray bytes;
    // Always nine lines: value(i) gives an empty text for a missing entry and entries past the
    // ninth are dropped; two texts give them followed by seven bare CR LF.
    for (int i = 0; i < kLineCount; ++i)
        bytes += common::CodePage::encode(nine.value(i)) + "\r\n";
    return common::writeFileAtomically(common::ProgramFolder::file(fileName()), bytes);
}

QStringList TerminalStore::OpenTerminal() {
    QFile f(common::ProgramFolder::file(fileName()));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString text = common::CodePage::decode(f.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Only one final line end is dropped so it adds no empty item; "a\r\nb\r\n" gives ["a", "b"],
    // and nine empty lines still give nine empty items.
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    if (text.isEmpty()) return {};
    return text.split(QLatin1Char('\n')).mid(0, kLineCount);
}

} // namespace lgx::link
