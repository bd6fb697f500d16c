#include "link/ReceiveRules.h"

#include "app/RunState.h"

namespace lgx::link {

namespace {
bool twoCharsAt(const QString& line, qsizetype index, QStringView text) {
    return QStringView(line).mid(index, 2) == text;
}

// Hopping between occurrences of the first character (a vectorised scan) is several times faster
// than the general substring search on data lines.
bool has(QStringView line, QStringView needle) {
    const QChar first = needle.front();
    for (qsizetype at = line.indexOf(first); at >= 0 && at + needle.size() <= line.size();
         at = line.indexOf(first, at + 1)) {
        if (line.sliced(at, needle.size()) == needle) return true;
    }
    return false;
}
} // namespace

QString ReceiveRules::repairYear(QString line, const QString& nowYear) {
    const QStringView eight = u"08";
    // The two-character tests first: most lines fail them, which spares the searches.
    if (twoCharsAt(line, 10, eight) && has(line, u"Time Read")) return line.replace(10, 2, nowYear);
    if (twoCharsAt(line, 9, eight) && has(line, u"Time Set")) return line.replace(9, 2, nowYear);
    if (line.startsWith(eight)) return line.replace(0, 2, nowYear);
    return line;
}

// "E62" or "E00" in one pass over the occurrences of 'E': data lines seldom hold one, so this is
// a single vectorised scan where two substring searches cost several.
bool ReceiveRules::isNoise(QStringView line) {
    for (qsizetype at = line.indexOf(u'E'); at >= 0 && at + 3 <= line.size();
         at = line.indexOf(u'E', at + 1)) {
        const QChar a = line[at + 1];
        const QChar b = line[at + 2];
        if ((a == u'6' && b == u'2') || (a == u'0' && b == u'0')) return true;
    }
    return false;
}

QString ReceiveRules::sizeCut(const QString& line) {
    if (line.size() <= 10) return line;
    return line.mid(line.size() - 11, 10);
}

void ReceiveRules::processLine(app::RunState& state, int localPort, QString line) {
    const int slot = state.slotOfPort(localPort);
    if (!app::RunState::slotInRange(slot)) return;
    // The count uses the length as received, before a leading CR is removed.
    state.clients.FileSize[slot] += line.size() + 2;
    if (line.startsWith(QLatin1Char('\r'))) line.remove(0, 1);
    if (isNoise(line)) {
        ++state.clients.NoiseLines[slot];
        state.clients.ClientBuff[slot].clear();
        state.wait.lineArrived(); // the byte count grew
        return;
    }
    line = repairYear(std::move(line), state.NowYear);
    if (state.exchange.FsizeIndex == 1) line = sizeCut(line);
    state.clients.ClientBuff[slot] = line;

    switch (state.exchange.RxTypeIndex) {
    case 91:
        state.clients.SchDown1[slot] += line + QLatin1String("\r\n");
        break;
    case 92:
        state.clients.SchDown2[slot] += line + QLatin1String("\r\n");
        break;
    default:
        if (common::LineList* pane = state.paneForRoute(state.exchange.RxTypeIndex))
            pane->append(line);
    }
    state.wait.lineArrived();
}

} // namespace lgx::link
