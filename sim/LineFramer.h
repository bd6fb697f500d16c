#pragma once
#include <QByteArray>
#include <QList>

namespace lgx::sim {

// Splits received bytes into command lines. Over TCP a line ends at LF and a CR just before it is
// dropped; over a serial line hand-typed commands end in CR, LF or CR LF. A line that grows past
// `maxLine` bytes without an end is cut there, so a peer that never sends a line end cannot make
// the buffer grow without bound.
class LineFramer {
public:
    enum class Ends { Lf, CrOrLf };

    explicit LineFramer(Ends ends = Ends::Lf, int maxLine = 4096);
    QList<QByteArray> push(const QByteArray& bytes);
    void clear();
    int cutLines() const { return m_cut; }

private:
    void endLine(QList<QByteArray>& lines);

    Ends m_ends;
    int m_max;
    QByteArray m_pending;
    bool m_afterCr = false;
    int m_cut = 0;
};

} // namespace lgx::sim
