/*
 * Decides which second-part line belongs to each first-part line. When no aligned pair shows two
 * different stamps, lines pair by position up to the shorter part. Otherwise pairByStamp matches
 * equal stamps in order and counts the unpaired head in savedBefore. `of` then works out shortTail
 * from the finished partner list.
 */
#include "download/PartPairing.h"

#include <QHash>
#include <algorithm>

namespace lgx::download {

namespace {

// Position pairing is right when no pair shows two different stamps.
bool stampsAgree(const QStringList& first, const QStringList& second) {
    // Only aligned indices are compared, so extra lines of the longer part never fail the test,
    // and a line without a stamp agrees with anything.
    const qsizetype n = std::min(first.size(), second.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString a = PartPairing::stampOf(first[i]);
        const QString b = PartPairing::stampOf(second[i]);
        if (!a.isEmpty() && !b.isEmpty() && a != b) return false;
    }
    return true;
}

QString firstStamp(const QStringList& lines) {
    for (const QString& line : lines)
        if (const QString s = PartPairing::stampOf(line); !s.isEmpty()) return s;
    return {};
}

// Each first-part line takes the next unused second-part line with its stamp, keeping the order
// of both parts; second-part lines passed over stay unpaired.
void pairByStamp(PartPairing& p, const QStringList& first, const QStringList& second) {
    // Indices are appended in rising k, so each list is sorted and lower_bound finds the first
    // unused line with that stamp at or after `next`.
    QHash<QString, QList<qsizetype>> byStamp;
    for (qsizetype k = 0; k < second.size(); ++k)
        if (const QString s = PartPairing::stampOf(second[k]); !s.isEmpty()) byStamp[s] << k;
    qsizetype next = 0;
    for (qsizetype i = 0; i < first.size(); ++i) {
        const auto it = byStamp.constFind(PartPairing::stampOf(first[i]));
        if (it == byStamp.cend()) continue;
        // Example: second stamps A,B,A and first A,A. The first line takes 0 and next becomes 1.
        // The second line's lower_bound in {0,2} from 1 gives 2, and B stays unpaired.
        const auto k = std::lower_bound(it->cbegin(), it->cend(), next);
        if (k == it->cend()) continue;
        p.partner[i] = *k;
        next = *k + 1;
    }
    const QString oldest = firstStamp(second);
    // Counts leading unpaired first lines whose stamp sorts strictly before the second part's
    // first stamp. The fixed yy-mm-dd,hh:mm:ss shape lets text comparison follow the date within
    // one century. A missing stamp on either side ends the count.
    while (p.savedBefore < first.size() && !p.paired(p.savedBefore)) {
        const QString s = PartPairing::stampOf(first[p.savedBefore]);
        if (s.isEmpty() || oldest.isEmpty() || s >= oldest) break;
        ++p.savedBefore;
    }
}

} // namespace

QString PartPairing::stampOf(const QString& line) {
    // Checked by hand: every line of a read passes here.
    static constexpr char kShape[] = "00-00-00,00:00:00";
    if (line.size() < kStampLength) return {};
    for (int i = 0; i < kStampLength; ++i) {
        const QChar c = line[i];
        // A '0' in the shape accepts any digit; every other position must be exactly that
        // separator character.
        if (kShape[i] == '0' ? !c.isDigit() : c != QLatin1Char(kShape[i])) return {};
    }
    return line.left(kStampLength);
}

PartPairing PartPairing::of(const QStringList& first, const QStringList& second) {
    PartPairing p;
    p.partner.fill(-1, first.size());
    if (stampsAgree(first, second)) {
        for (qsizetype i = 0; i < std::min(first.size(), second.size()); ++i)
            p.partner[i] = i;
    } else {
        pairByStamp(p, first, second);
    }
    // Walks back over trailing unpaired lines but not into the saved head. Example: five lines,
    // partners only on 0..2, gives last 2 and shortTail true. An empty first part gives last -1
    // and shortTail false.
    qsizetype last = first.size() - 1;
    while (last >= p.savedBefore && !p.paired(last))
        --last;
    p.shortTail = last < first.size() - 1;
    return p;
}

} // namespace lgx::download
