#pragma once
#include "kvx/KVXGroups.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace lgx::kvx {

// Why a raw line gave no result line. A line is skipped whole, so every group keeps its columns.
enum class SkipReason {
    EmptyLine,    // nothing but blanks
    NoDateTime,   // fewer than the two fields of date and time
    TooFewFields, // a group in use reads a field the line does not have
    OutOfRange,   // the end correction or a value left the range of numbers (|c/L| > 1, overflow)
};
inline constexpr int kSkipReasonCount = 4;
QString skipReasonText(SkipReason reason);

struct ConversionCounts {
    qsizetype converted = 0;
    std::array<qsizetype, kSkipReasonCount> skipped{};
    qsizetype skippedTotal() const;
    // "필드가 모자란 줄 2, 빈 줄 1" (reasons with a count only); empty when nothing was skipped.
    QString skippedText() const;
    void add(const ConversionCounts& other);
};

struct Conversion {
    QByteArray text; // the result lines, each ended by CR LF
    ConversionCounts counts;
};

// "0.000#": at least one integer digit, three decimals, a fourth only when it is not zero; halves
// round away from zero; a value that rounds to zero never carries a sign. `value` must be finite.
QByteArray formatValue(double value);
void appendValue(QByteArray& out, double value);
// The same rule for `required` fixed and up to `decimals` (at most 4) decimals: "0.00#" is 2, 3.
void appendFixed(QByteArray& out, double value, int required, int decimals);

// Fields of a raw line: commas and runs of blanks separate fields (a comma with blanks around it is
// one separator); two commas in a row enclose an empty field.
void splitRawLine(std::string_view line, std::vector<std::string_view>& fields);

// A reading as the calculation takes it: a decimal number with a period; nullopt for anything
// else (also "nan" and "inf"). Zero is a reading here; the caller replaces it by the reference.
std::optional<double> parseReading(std::string_view field);

// One group in use, prepared for computing: its settings and its reference chains, built once.
class GroupCalc {
public:
    explicit GroupCalc(const KVXGroupInfo& group); // the group must pass groupsRefusal
    // Fields a raw line needs (date and time included).
    qint64 fieldsNeeded() const { return m_fieldsNeeded; }
    // Values this group adds to a result line.
    int width() const;
    // Appends the group's values for one split raw line (which has fieldsNeeded() fields);
    // false when the end correction leaves its range or a value is not finite.
    bool compute(const std::vector<std::string_view>& fields, std::vector<double>& out) const;

private:
    enum Kind { Single, TwoAxis, Tunnel };
    struct Chain {
        std::vector<double> reading, sum;
    };
    void reference(const std::vector<double>& offsets, std::vector<double>& chain0) const;
    void chainOf(const std::vector<std::string_view>& fields, int start,
                 const std::vector<double>& offsets, Chain& c) const;
    bool Pitch_CallData(const std::vector<std::string_view>& fields,
                        std::vector<double>& out) const;
    bool PitchCal_D_Data(const std::vector<std::string_view>& fields,
                         std::vector<double>& out) const;
    bool TCSCallData(const std::vector<std::string_view>& fields, std::vector<double>& out) const;
    bool correction(const Chain& c, const std::vector<double>& chain0, double& out) const;
    void outputs(const Chain& c, double corr, std::vector<double>& out) const;

    Kind m_kind = Single;
    int Q = 0, S = 0, T = 0, U = 0;
    double L = 0;
    bool m_correct = false;
    std::vector<double> m_p, m_r;               // reference readings, degrees
    std::vector<double> m_x0, m_y0, m_h0, m_v0; // reference chains
    qint64 m_fieldsNeeded = 2;
    mutable Chain m_a, m_b; // scratch, reused from line to line
};

// The conversion of a logger's raw lines with its groups: per raw line one result line holding
// date, time and the values of every group in use in ascending group order.
class Calculation3D {
public:
    explicit Calculation3D(const KVXGroupList& groups); // groups must pass groupsRefusal
    bool hasGroups() const { return !m_groups.empty(); }
    // Converts every line of `raw` (lines end at LF; a CR before it is dropped; a last line
    // without LF counts as a line).
    Conversion convert(QByteArrayView raw) const;
    void convertLine(std::string_view line, Conversion& out) const;

private:
    std::vector<GroupCalc> m_groups;
    mutable std::vector<std::string_view> m_fields;
    mutable std::vector<double> m_values;
};

// The line one group alone gives for a raw line (without CR LF); empty when the line is skipped.
// The group must pass groupsRefusal.
QByteArray groupLine(const KVXGroupInfo& group, QByteArrayView rawLine);

} // namespace lgx::kvx
