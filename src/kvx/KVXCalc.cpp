/*
 * Converts raw logger lines into result lines of computed chain values. Each line is split into
 * fields. Each group in use, as a `GroupCalc`, appends its values: readings are turned into steps
 * of L·sin (L·cos and L·sin for tunnels), the steps are summed along the chain, and an optional
 * end correction is applied. `Calculation3D` runs the groups in list order. It writes date, time
 * and the values only when every group succeeded and every value is finite; otherwise it counts a
 * skip reason. The const methods reuse mutable scratch vectors, so one object handles one line at
 * a time.
 */
#include "kvx/KVXCalc.h"

#include <QStringList>
#include <charconv>
#include <cmath>
#include <memory>
#include <numbers>

namespace lgx::kvx {
namespace {

constexpr double kRadPerDeg = std::numbers::pi / 180.0;
constexpr double kDegPerRad = 180.0 / std::numbers::pi;
// Indexed by `decimals`, so callers may use at most 6 decimals.
constexpr double kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\0';
}

// "[-]I.ddd..." with `decimals` digits from a value scaled by 10^decimals.
int formatScaled(long long scaled, int decimals, char* out) {
    static constexpr unsigned long long kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    char* p = out;
    if (scaled < 0) *p++ = '-';
    // Negating in unsigned arithmetic keeps LLONG_MIN from overflowing.
    const unsigned long long a = scaled < 0 ? 0ULL - (unsigned long long)scaled : scaled;
    p = std::to_chars(p, p + 24, a / kScale[decimals]).ptr;
    *p++ = '.';
    unsigned long long frac = a % kScale[decimals];
    // Digits are written from the last position backwards, so leading zeros stay. For example,
    // scaled -12345 with 4 decimals gives "-1.2345", and frac 5 with 3 decimals gives ".005".
    for (int i = decimals - 1; i >= 0; --i, frac /= 10)
        p[i] = char('0' + frac % 10);
    return int(p + decimals - out);
}

} // namespace

QString skipReasonText(SkipReason reason) {
    switch (reason) {
    case SkipReason::EmptyLine:
        return QStringLiteral("빈 줄");
    case SkipReason::NoDateTime:
        return QStringLiteral("날짜와 시간이 없는 줄");
    case SkipReason::TooFewFields:
        return QStringLiteral("필드가 모자란 줄");
    case SkipReason::OutOfRange:
        return QStringLiteral("계산 범위를 벗어난 줄");
    }
    return {};
}

qsizetype ConversionCounts::skippedTotal() const {
    qsizetype n = 0;
    for (qsizetype s : skipped)
        n += s;
    return n;
}

QString ConversionCounts::skippedText() const {
    QStringList parts;
    for (int r = 0; r < kSkipReasonCount; ++r)
        if (skipped[size_t(r)] > 0)
            parts << skipReasonText(SkipReason(r)) + QLatin1Char(' ') +
                         QString::number(skipped[size_t(r)]);
    return parts.join(QStringLiteral(", "));
}

void ConversionCounts::add(const ConversionCounts& other) {
    converted += other.converted;
    for (size_t r = 0; r < skipped.size(); ++r)
        skipped[r] += other.skipped[r];
}

void appendFixed(QByteArray& out, double value, int required, int decimals) {
    char buf[400];
    int n = 0;
    // Values with at most five binary fraction digits can be exact halves at the last decimal;
    // those round away from zero (as the result files always had), the rest are never ties.
    const double s32 = value * 32.0;
    // The 1e9 bound keeps value·10^decimals far inside the range of `llround`. Here, 0.03125 with
    // 4 decimals becomes 312.5, which rounds to 313, giving "0.0313".
    if (std::fabs(value) < 1e9 && s32 == std::trunc(s32)) {
        n = formatScaled(std::llround(value * kPow10[decimals]), decimals, buf);
    } else {
        const auto r =
            std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
        n = int(r.ptr - buf);
    }
    // Trailing zeros are dropped down to `required` decimals. With (3, 4), "1.2500" becomes
    // "1.250", while "1.2345" stays.
    for (int drop = decimals - required; drop > 0 && buf[n - 1] == '0'; --drop)
        --n;
    // A result made only of zeros loses its sign. For example, -0.00001 gives "-0.0000", trimmed
    // to "-0.000", printed as "0.000".
    if (buf[0] == '-') {
        bool zero = true;
        for (int i = 1; i < n && zero; ++i)
            zero = buf[i] == '0' || buf[i] == '.';
        if (zero) {
            out.append(buf + 1, n - 1);
            return;
        }
    }
    out.append(buf, n);
}

void appendValue(QByteArray& out, double value) {
    appendFixed(out, value, 3, 4);
}

QByteArray formatValue(double value) {
    QByteArray out;
    appendValue(out, value);
    return out;
}

void splitRawLine(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    size_t i = 0;
    const size_t n = line.size();
    // Leading blanks never produce a field.
    while (i < n && isBlank(line[i]))
        ++i;
    while (i < n) {
        const size_t start = i;
        while (i < n && line[i] != ',' && !isBlank(line[i]))
            ++i;
        fields.push_back(line.substr(start, i - start));
        while (i < n && isBlank(line[i]))
            ++i;
        // A comma, together with the blanks around it, is one separator. A comma met right after
        // that starts an empty field, so "a , ,b" gives "a", "", "b". A comma at the very end adds
        // a final empty field: "a,b," gives three fields.
        if (i < n && line[i] == ',') {
            ++i;
            if (i == n) fields.emplace_back();
            while (i < n && isBlank(line[i]))
                ++i;
        }
    }
}

std::optional<double> parseReading(std::string_view field) {
    // `from_chars` does not take a leading '+', so it is stripped here. "+-1" is refused.
    if (!field.empty() && field.front() == '+') {
        field.remove_prefix(1);
        if (!field.empty() && field.front() == '-') return std::nullopt;
    }
    double v = 0;
    const auto r = std::from_chars(field.data(), field.data() + field.size(), v);
    // The whole field must be consumed, so "1.5x" and the empty field give nullopt. "nan" and
    // "inf" parse but fail `isfinite`.
    if (r.ec != std::errc() || r.ptr != field.data() + field.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// ---- GroupCalc

GroupCalc::GroupCalc(const KVXGroupInfo& g)
    : Q(g.SensorQtn), S(g.XStartCh), T(g.YStartCh), U(g.ResultUnit), L(g.SensorLength),
      m_correct(g.Mode == 2) {
    // Any other sensor type stays Single.
    if (g.SensorType == KvxVD || g.SensorType == IpiD)
        m_kind = TwoAxis;
    else if (g.SensorType == KvxTunnel)
        m_kind = Tunnel;
    // `SensorInfo` must hold at least Q entries. The header requires groups to pass
    // `groupsRefusal`.
    for (int k = 0; k < Q; ++k) {
        m_p.push_back(double(g.SensorInfo[size_t(k)].P_Offset));
        m_r.push_back(double(g.SensorInfo[size_t(k)].R_Offset));
    }
    if (m_kind == Tunnel) {
        // Tunnel reference: horizontal steps L·cos, vertical steps L·sin, chained like readings.
        for (int k = 0; k < Q; ++k) {
            const double a = m_p[size_t(k)] * kRadPerDeg;
            // With units below 3 each step adds to the one before. Unit 3 keeps every step on its
            // own.
            const bool chained = U < 3 && k > 0;
            m_h0.push_back(L * std::cos(a) + (chained ? m_h0.back() : 0.0));
            m_v0.push_back(L * std::sin(a) + (chained ? m_v0.back() : 0.0));
        }
    } else {
        reference(m_p, m_x0);
        if (m_kind == TwoAxis) reference(m_r, m_y0);
    }
    // Field index of the last value read; in 64 bits, so no start channel wraps around.
    const qint64 lastX = qint64(S) + Q;
    const qint64 lastY = m_kind == TwoAxis ? qint64(T) + Q : 0;
    // Reading k sits at field start+k+1, so the last one is at S+Q. With S=1 and Q=3 the readings
    // are fields 2 to 4 and the line needs 5 fields. Q=0 still needs date and time.
    m_fieldsNeeded = Q > 0 ? std::max({qint64(2), lastX + 1, lastY + 1}) : 2;
}

int GroupCalc::width() const {
    // Tunnel unit 1 gives only the Q corrected angles; units 2 and 3 give horizontal and vertical
    // sums.
    if (m_kind == TwoAxis || (m_kind == Tunnel && U > 1)) return 2 * Q;
    return Q;
}

void GroupCalc::reference(const std::vector<double>& offsets, std::vector<double>& chain0) const {
    for (int k = 0; k < Q; ++k) {
        const double d = L * std::sin(offsets[size_t(k)] * kRadPerDeg);
        // With L=500 and offsets 30 and 30, units 1 and 2 give [250, 500] and unit 3 gives [250,
        // 250].
        chain0.push_back(U < 3 && k > 0 ? chain0.back() + d : d);
    }
}

// Readings from field start + k + 1 (0 or not a number: the reference) and their sums L·sin.
void GroupCalc::chainOf(const std::vector<std::string_view>& fields, int start,
                        const std::vector<double>& offsets, Chain& c) const {
    c.reading.resize(size_t(Q));
    c.sum.resize(size_t(Q));
    for (int k = 0; k < Q; ++k) {
        const auto v = parseReading(fields[size_t(start + k + 1)]);
        // A missing or zero reading takes the reference offset, so that sensor adds its reference
        // step.
        const double a = v && *v != 0.0 ? *v : offsets[size_t(k)];
        const double d = L * std::sin(a * kRadPerDeg);
        c.reading[size_t(k)] = a;
        c.sum[size_t(k)] = U < 3 && k > 0 ? c.sum[size_t(k - 1)] + d : d;
    }
}

// The end correction: the far end of the chain goes back to its reference position.
bool GroupCalc::correction(const Chain& c, const std::vector<double>& chain0, double& out) const {
    out = 0;
    // No correction when end fixing is off, for unit 3, or with no sensors. `out` stays 0.
    if (!m_correct || U >= 3 || Q == 0) return true;
    // The far-end deviation is spread evenly. With a far end 30 mm off and Q=3, that is 10 per
    // sensor; with L=1000, unit 1 turns it into asin(0.01) ≈ 0.573°. The `!(… <= 1)` test also
    // refuses NaN.
    out = (c.sum.back() - chain0.back()) / Q;
    if (U == 1) {
        const double x = out / L;
        if (!(std::fabs(x) <= 1.0)) return false;
        out = std::asin(x) * kDegPerRad;
    }
    return true;
}

void GroupCalc::outputs(const Chain& c, double corr, std::vector<double>& out) const {
    for (int k = 0; k < Q; ++k) {
        if (U == 1)
            out.push_back(c.reading[size_t(k)] - corr);
        else if (U == 2)
            out.push_back(c.sum[size_t(k)] - (k + 1) * corr);
        else
            out.push_back(c.sum[size_t(k)]);
    }
}

bool GroupCalc::Pitch_CallData(const std::vector<std::string_view>& fields,
                               std::vector<double>& out) const {
    double c = 0;
    chainOf(fields, S, m_p, m_a);
    if (!correction(m_a, m_x0, c)) return false;
    outputs(m_a, c, out);
    return true;
}

bool GroupCalc::PitchCal_D_Data(const std::vector<std::string_view>& fields,
                                std::vector<double>& out) const {
    double cx = 0, cy = 0;
    chainOf(fields, S, m_p, m_a);
    chainOf(fields, T, m_r, m_b);
    // Both chains must stay in range or the whole line is skipped.
    if (!correction(m_a, m_x0, cx) || !correction(m_b, m_y0, cy)) return false;
    outputs(m_a, cx, out);
    outputs(m_b, cy, out);
    return true;
}

bool GroupCalc::TCSCallData(const std::vector<std::string_view>& fields,
                            std::vector<double>& out) const {
    // m_a: readings and horizontal sums; m_b: vertical sums.
    m_a.reading.resize(size_t(Q));
    m_a.sum.resize(size_t(Q));
    m_b.sum.resize(size_t(Q));
    for (int k = 0; k < Q; ++k) {
        const auto v = parseReading(fields[size_t(S + k + 1)]);
        const double a = v && *v != 0.0 ? *v : m_p[size_t(k)];
        const bool chained = U < 3 && k > 0;
        m_a.reading[size_t(k)] = a;
        m_a.sum[size_t(k)] = L * std::cos(a * kRadPerDeg) + (chained ? m_a.sum[size_t(k - 1)] : 0);
        m_b.sum[size_t(k)] = L * std::sin(a * kRadPerDeg) + (chained ? m_b.sum[size_t(k - 1)] : 0);
    }
    double ch = 0, cv = 0;
    // The same spread as `correction`, done for the horizontal and vertical sums.
    if (m_correct && U < 3 && Q > 0) {
        ch = (m_a.sum.back() - m_h0.back()) / Q;
        cv = (m_b.sum.back() - m_v0.back()) / Q;
        if (U == 1) {
            const double x = ch / L;
            if (!(std::fabs(x) <= 1.0)) return false;
            // The horizontal share is taken as a cosine, and the result is shifted by 90 degrees
            // before being subtracted from each reading.
            ch = std::acos(x) * kDegPerRad - 90.0;
        }
    }
    if (U == 1) {
        for (int k = 0; k < Q; ++k)
            out.push_back(m_a.reading[size_t(k)] - ch);
        return true;
    }
    for (int k = 0; k < Q; ++k)
        out.push_back(U == 2 ? m_a.sum[size_t(k)] - (k + 1) * ch : m_a.sum[size_t(k)]);
    if (U > 1)
        for (int k = 0; k < Q; ++k)
            out.push_back(U == 2 ? m_b.sum[size_t(k)] - (k + 1) * cv : m_b.sum[size_t(k)]);
    return true;
}

bool GroupCalc::compute(const std::vector<std::string_view>& fields,
                        std::vector<double>& out) const {
    switch (m_kind) {
    case Single:
        return Pitch_CallData(fields, out);
    case TwoAxis:
        return PitchCal_D_Data(fields, out);
    case Tunnel:
        return TCSCallData(fields, out);
    }
    // Reached only if `m_kind` holds no listed kind.
    return false;
}

// ---- Calculation3D

Calculation3D::Calculation3D(const KVXGroupList& groups) {
    // Only groups with `Use_flg` are kept, in list order, which fixes the column order.
    for (const KVXGroupInfo& g : groups)
        if (g.Use_flg) m_groups.emplace_back(g);
}

void Calculation3D::convertLine(std::string_view line, Conversion& out) const {
    splitRawLine(line, m_fields);
    auto skip = [&out](SkipReason r) { ++out.counts.skipped[size_t(r)]; };
    if (m_fields.empty()) return skip(SkipReason::EmptyLine);
    if (m_fields.size() < 2) return skip(SkipReason::NoDateTime);
    m_values.clear();
    for (const GroupCalc& g : m_groups) {
        // A skip can leave values from earlier groups in `m_values`. Nothing has been written to
        // `out.text` yet, and the clear at the next line discards them.
        if (qint64(m_fields.size()) < g.fieldsNeeded()) return skip(SkipReason::TooFewFields);
        if (!g.compute(m_fields, m_values)) return skip(SkipReason::OutOfRange);
    }
    // Checked before any text is appended, so a skipped line adds nothing at all.
    for (double v : m_values)
        if (!std::isfinite(v)) return skip(SkipReason::OutOfRange);
    QByteArray& t = out.text;
    // Date and time are copied as split, not reformatted.
    t.append(m_fields[0].data(), qsizetype(m_fields[0].size()));
    t.append(',');
    t.append(m_fields[1].data(), qsizetype(m_fields[1].size()));
    for (double v : m_values) {
        t.append(',');
        appendValue(t, v);
    }
    t.append("\r\n", 2);
    ++out.counts.converted;
}

Conversion Calculation3D::convert(QByteArrayView raw) const {
    Conversion out;
    const std::string_view all(raw.data(), size_t(raw.size()));
    size_t pos = 0;
    while (pos < all.size()) {
        // "a\r\nb" gives the lines "a" and "b". A final LF adds no extra line. "a\n\nb" counts the
        // middle line as EmptyLine.
        size_t end = all.find('\n', pos);
        if (end == std::string_view::npos) end = all.size();
        std::string_view line = all.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        convertLine(line, out);
        pos = end + 1;
    }
    return out;
}

QByteArray groupLine(const KVXGroupInfo& group, QByteArrayView rawLine) {
    auto one = std::make_unique<KVXGroupList>();
    (*one)[0] = group;
    (*one)[0].Use_flg = true;
    const Calculation3D calc(*one);
    Conversion c = calc.convert(rawLine);
    // A skipped line leaves the text empty, and nothing is chopped.
    c.text.chop(c.text.endsWith("\r\n") ? 2 : 0);
    return c.text;
}

} // namespace lgx::kvx
