/*
 * Moves group settings between the stored group record and the panel's text values. It refuses a
 * bad quantity or length before applying. Reference angles are formatted with the calculation's
 * own formatter and read back with its parser. Reference readings are taken from a raw line whose
 * date and time match the chosen init time, using the same field splitter as the calculation, so
 * the panel reads the same fields the calculation will.
 */
#include "kvx/KVXGroupPanel.h"

#include "common/CodePage.h"
#include "common/Text.h"
#include "kvx/KVXCalc.h"

#include <string_view>
#include <vector>

namespace lgx::kvx {
namespace {

// Indexed by the stored sensor type value, 0 to 5.
const char* const kTypeNames[] = {"KVX-H", "KVX-V-S", "KVX-V-D", "KVX-Tunnel", "IPI-S", "IPI-D"};

int intOf(const QString& text) {
    return common::StrToIntDef(text, 0);
}

// Fields of a raw line as texts (the same separators as the calculation).
QStringList fieldsOf(const QString& line) {
    const QByteArray bytes = line.toUtf8();
    std::vector<std::string_view> fields;
    splitRawLine(std::string_view(bytes.constData(), size_t(bytes.size())), fields);
    QStringList out;
    for (std::string_view f : fields)
        out << QString::fromUtf8(f.data(), qsizetype(f.size()));
    return out;
}

} // namespace

QString sensorTypeText(int type) {
    return type >= 0 && type < 6 ? QLatin1String(kTypeNames[type]) : QString();
}

// The first name found inside the text wins. Text matching no name keeps `previous`.
int sensorTypeOf(const QString& text, int previous) {
    for (int t = 0; t < 6; ++t)
        if (text.contains(QLatin1String(kTypeNames[t]))) return t;
    return previous;
}

// True for "KVX-V-D" and "IPI-D", the two-axis types.
bool isTwoAxisText(const QString& typeText) {
    return typeText.contains(QLatin1String("-D"));
}

GroupPanelValues panelFromGroup(const KVXGroupInfo& g) {
    GroupPanelValues p;
    p.Use = g.Use_flg;
    // An out-of-range type or unit leaves the panel's default.
    if (g.SensorType >= 0 && g.SensorType < 6) p.TypeText = sensorTypeText(g.SensorType);
    if (g.ResultUnit >= 1 && g.ResultUnit <= 3) p.Unit = g.ResultUnit;
    p.EndFix = g.Mode == 2;
    p.InitTime = g.InitDateTime;
    p.XStart = QString::number(g.XStartCh);
    p.YStart = QString::number(g.YStartCh);
    p.Quantity = QString::number(g.SensorQtn);
    p.Length = QString::number(g.SensorLength);
    for (int k = 0; k < kSensorCount; ++k) {
        p.XRef[size_t(k)] = g.SensorInfo[size_t(k)].P_Offset;
        p.YRef[size_t(k)] = g.SensorInfo[size_t(k)].R_Offset;
    }
    return p;
}

// `intOf` reads non-numbers as 0, so a blank quantity passes as 0 while a blank length is refused.
std::optional<QString> applyRefusal(const GroupPanelValues& p) {
    const int q = intOf(p.Quantity);
    if (q < 0 || q > kSensorCount) return kQuantityOutOfRange;
    if (intOf(p.Length) <= 0) return kLengthNotPositive;
    return std::nullopt;
}

void applyGroup(const GroupPanelValues& p, KVXGroupInfo& g) {
    g.Use_flg = p.Use;
    // Mode 2 is the value `GroupCalc` reads as end correction on.
    g.Mode = p.EndFix ? 2 : 1;
    g.SensorType = sensorTypeOf(p.TypeText, g.SensorType);
    // Any unit other than 1 or 2 is stored as 3.
    g.ResultUnit = p.Unit == 1 ? 1 : p.Unit == 2 ? 2 : 3;
    g.InitDateTime = common::CodePage::fit(p.InitTime.left(19), 19);
    g.XStartCh = intOf(p.XStart);
    g.YStartCh = intOf(p.YStart);
    g.SensorQtn = intOf(p.Quantity);
    g.SensorLength = intOf(p.Length);
    for (int k = 0; k < kSensorCount; ++k) {
        // References past the quantity are stored as zero.
        const bool inChain = k < g.SensorQtn;
        g.SensorInfo[size_t(k)].P_Offset = inChain ? p.XRef[size_t(k)] : 0.0f;
        g.SensorInfo[size_t(k)].R_Offset = inChain ? p.YRef[size_t(k)] : 0.0f;
    }
}

QString formatReference(float value) {
    QByteArray out;
    // Prints 2 to 3 decimals: 1.5 gives "1.50" and 1.125 gives "1.125".
    appendFixed(out, double(value), 2, 3);
    return QString::fromLatin1(out);
}

float referenceFromText(const QString& text) {
    const QByteArray bytes = text.trimmed().toLatin1();
    const auto v = parseReading(std::string_view(bytes.constData(), size_t(bytes.size())));
    // Text that does not parse gives 0, and the calculation replaces a zero reading with the
    // reference.
    return v ? float(*v) : 0.0f;
}

QStringList initTimeEntries(const QStringList& rawLines) {
    QStringList out;
    for (const QString& line : rawLines) {
        const QStringList f = fieldsOf(line);
        // The "date,time" form built here is the key that `takeReferences` compares with.
        out << f.value(0) + QLatin1Char(',') + f.value(1);
    }
    return out;
}

TakenReferences takeReferences(const QStringList& rawLines, const QString& initTime,
                               const GroupPanelValues& p) {
    TakenReferences t;
    const int xStart = intOf(p.XStart), yStart = intOf(p.YStart), qty = intOf(p.Quantity);
    if (qty == 0) {
        t.message = kQuantityZero;
        return t;
    }
    if (rawLines.isEmpty()) {
        t.message = kNoRawData;
        return t;
    }
    const bool twoAxis = isTwoAxisText(p.TypeText);
    for (const QString& line : rawLines) {
        const QStringList f = fieldsOf(line);
        // Only the first matching line is used, because of the break after it.
        if (f.value(0) + QLatin1Char(',') + f.value(1) != initTime) continue;
        t.found = true;
        for (int k = 0; k < qMin(qty, kSensorCount); ++k) {
            // These are the same indices `chainOf` reads: start+k+1.
            const qsizetype xi = qsizetype(xStart) + k + 1, yi = qsizetype(yStart) + k + 1;
            // Index 0 and 1 hold date and time. The first index out of range stops the loop, so
            // the texts stay in sensor order.
            if (xi < 2 || xi >= f.size()) break;
            t.xTexts << f[xi];
            t.x[size_t(k)] = referenceFromText(f[xi]);
            if (!twoAxis) continue;
            // On a two-axis panel, a missing Y field also stops the X references of the later
            // sensors.
            if (yi < 2 || yi >= f.size()) break;
            t.yTexts << f[yi];
            t.y[size_t(k)] = referenceFromText(f[yi]);
        }
        break;
    }
    return t;
}

} // namespace lgx::kvx
