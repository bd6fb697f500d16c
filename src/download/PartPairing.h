#pragma once
#include <QList>
#include <QStringList>

namespace lgx::download {

// Which second-part line belongs to which first-part line of a two-part logger. Both parts carry
// the measurement's date and time ("yy-mm-dd,hh:mm:ss") at the head of each line. When the stamps
// agree line by line (or a line carries none) the lines pair by position; otherwise by stamp, in
// order, so that a half-done delete on the logger (one part deleted, the other not) never joins
// the halves of two measurements.
struct PartPairing {
    static constexpr int kStampLength = 17;

    // Per first-part line: the index of its second-part line, or -1.
    QList<qsizetype> partner;
    // First-part lines at the head without a partner, older than every second-part line: their
    // partner was deleted on the logger, which happens only after both halves were saved.
    qsizetype savedBefore = 0;
    // First-part lines without a partner after the last pair: measured between the two reads, the
    // second part does not hold them yet.
    bool shortTail = false;

    static PartPairing of(const QStringList& first, const QStringList& second);
    // The line's "yy-mm-dd,hh:mm:ss", or empty when it does not start with one.
    static QString stampOf(const QString& line);
    bool paired(qsizetype i) const { return partner.at(i) >= 0; }
};

} // namespace lgx::download
