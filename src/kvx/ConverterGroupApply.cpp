/*
 * Applies the group panel's settings to a range of sensors on one logger. planGroupApply turns the
 * panel texts into a GroupApplyPlan, or a problem text. That plan holds the sensor addresses, the
 * group, the type code, the option code, the length and the highest progress step. KVXGroupApply
 * checks the connection and write mode, then drives applySteps on an ApplyRun. The ApplyRun does
 * each write, keeps an overall success flag, and shows a refusal only the first time one happens.
 */
#include "kvx/ConverterGroupApply.h"

#include "kvx/Converter.h"
#include "kvx/ConverterAccess.h"
#include "kvx/ConverterRows.h"
#include "kvx/ConverterTexts.h"

#include <QRegularExpression>
#include <cmath>

namespace lgx::kvx {

namespace {
constexpr int kEndPauseMs = 300;

// Silent means the transaction got no reply; Refused means the converter answered with a refusal.
enum class Write { Accepted, Refused, Silent };

// One apply run on one logger: writes, counts failures and moves the bar.
class ApplyRun {
public:
    ApplyRun(Converter& kvx, int slot, const QString& id, const GroupApplyPlan& plan)
        : m_kvx(kvx), m_slot(slot), m_id(id), m_plan(plan) {}

    Write write(const QString& device, int reg, const QString& value) {
        // A silent write does not clear m_ok by itself; the caller's fail() does that and shows
        // the message.
        if (!m_kvx.run(m_slot, rows::sensorWrite(m_id, device, reg, value))) return Write::Silent;
        if (!isRefusal(m_kvx.lastLine(m_slot))) return Write::Accepted;
        refused();
        return Write::Refused;
    }
    // The refusal is shown once a run: a converter out of write mode refuses every line.
    void refused() {
        m_ok = false;
        if (!m_refusalShown) m_kvx.message(true, texts::kRefused);
        m_refusalShown = true;
    }
    bool fail(const QString& text) {
        m_ok = false;
        m_kvx.message(true, text);
        return false;
    }
    void progress(int step) {
        // The bar reads step as a share of the highest step. With maxProgres 4, step 2 shows 50,
        // and step 5 gives 125, which setProgress clamps to 100. A zero maxProgres leaves the bar
        // alone.
        if (m_plan.maxProgres > 0)
            m_kvx.setProgress(int(std::lround(step * 100.0 / m_plan.maxProgres)));
    }
    // Writes `reg` := value to every sensor of the range; false when one stays silent.
    bool toEverySensor(int reg, const QString& value) {
        for (const QString& sensor : m_plan.nSensorIDList) {
            // A refused line does not stop the loop, so every sensor is still written; only
            // silence ends it.
            if (write(sensor, reg, value) == Write::Silent) return fail(texts::kModeSettingFailed);
        }
        return true;
    }
    std::optional<double> readNumber(const link::CommandSpec& command) {
        if (!m_kvx.run(m_slot, command)) return std::nullopt;
        // nullopt covers both a silent converter and a reply whose value does not parse as a
        // number.
        return replyNumber(replyValue(m_kvx.lastLine(m_slot)));
    }
    bool initialValues();
    bool tunnelOrientation();
    bool ok() const { return m_ok; }
    const GroupApplyPlan& plan() const { return m_plan; }
    const QString& id() const { return m_id; }

private:
    Converter& m_kvx;
    int m_slot;
    QString m_id;
    const GroupApplyPlan& m_plan;
    bool m_ok = true;
    bool m_refusalShown = false;
};

bool ApplyRun::initialValues() {
    for (const QString& sensor : m_plan.nSensorIDList) {
        // Each sensor has register 16 read and copied into register 4, and register 17 read and
        // copied into register 5.
        for (const auto& [from, to] : {std::pair{16, 4}, std::pair{17, 5}}) {
            const std::optional<double> value = readNumber(rows::sensorRead(m_id, sensor, from));
            if (!value) return fail(texts::kOffsetSettingFailed);
            const Write w = write(sensor, to, formatInitValue(*value));
            if (w == Write::Silent) return fail(texts::kOffsetSettingFailed);
            // A refusal ends the step without a second message, because refused() has already
            // shown one.
            if (w == Write::Refused) return false;
        }
    }
    progress(6);
    return true;
}

bool ApplyRun::tunnelOrientation() {
    for (const QString& sensor : m_plan.nSensorIDList) {
        const std::optional<double> angle = readNumber(rows::angle(m_id, sensor));
        if (!angle) return fail(texts::kModeSettingFailed);
        // Register 2 gets the tunnel type worked out from the angle read back from the sensor.
        const Write w = write(sensor, 2, QString::number(tunnelType(*angle)));
        if (w == Write::Silent) return fail(texts::kModeSettingFailed);
        if (w == Write::Refused) return false;
    }
    progress(7);
    return true;
}

// Steps of the run in their order; false ends the run.
bool applySteps(ApplyRun& run, const GroupApplyRequest& request) {
    const GroupApplyPlan& plan = run.plan();
    const QString type = QString::number(plan.nKVXType);
    if (request.group) {
        // Only silence fails this write; a refusal is recorded and the run goes on.
        if (run.write(kConverterDevice, groupTypeRegister(plan.group), type) == Write::Silent)
            return run.fail(texts::kModeSettingFailed);
    }
    run.progress(1);
    if (request.type && !run.toEverySensor(2, type)) return false;
    run.progress(2);
    if (request.option) {
        const Write w = run.write(kConverterDevice, groupModeRegister(plan.group),
                                  QString::number(plan.nEndFix));
        if (w == Write::Silent) return run.fail(texts::kModeSettingFailed);
        // The bar reaches step 3 only when the option write was accepted.
        if (w == Write::Accepted) run.progress(3);
    }
    if (request.group && !run.toEverySensor(1, QString::number(plan.group))) return false;
    run.progress(4);
    if (request.length && !run.toEverySensor(3, QString::number(plan.nKVXLength))) return false;
    run.progress(5);
    if (request.offset && !run.initialValues()) return false;
    return !request.tunnel || run.tunnelOrientation();
}
} // namespace

QStringList sensorIdItems() {
    QStringList items;
    for (int id = 1; id <= 255; ++id)
        items << sensorAddress(id) + QStringLiteral(" (") + QString::number(id) + QLatin1Char(')');
    return items;
}

QStringList kvxTypeItems() {
    return {QStringLiteral("KVX-H"),      QStringLiteral("KVX-V-S"), QStringLiteral("KVX-V-D"),
            QStringLiteral("KVX-Tunnel"), QStringLiteral("IPI-S"),   QStringLiteral("IPI-D")};
}

std::optional<int> kvxTypeCode(const QString& typeText) {
    // The codes run parallel to kvxTypeItems: "KVX-H" is 1, "KVX-Tunnel" is 3, and the V and IPI
    // types are 2.
    static const QList<int> codes{1, 2, 2, 3, 2, 2};
    const qsizetype i = kvxTypeItems().indexOf(typeText);
    if (i < 0) return std::nullopt;
    return codes.at(i);
}

std::optional<int> panelSensorId(const QString& boxText) {
    const qsizetype p = boxText.indexOf(QLatin1Char('('));
    // At least two characters must come before the '('. left(p - 1) also drops the character just
    // before it, which is the space in the items above.
    if (p < 2) return std::nullopt;
    return parseSensorId(boxText.left(p - 1));
}

int tunnelType(double angle) {
    const double a = std::fabs(angle);
    // Angles within 60 degrees of the horizontal on either side give 3, the rest give 4. For
    // example, 30 and -150 give 3, and -90 gives 4.
    return a <= 60 || a >= 120 ? 3 : 4;
}

QString formatInitValue(double value) {
    // The value is rounded to three decimals, then trailing zeros and a bare point are trimmed. So
    // 1.500 becomes "1.5", 2.000 becomes "2", and -0.0004 becomes "-0.000", then "-0", then "0".
    QString text = QString::number(value, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

std::optional<GroupApplyPlan> planGroupApply(const GroupApplyRequest& r, QString* problem) {
    GroupApplyPlan plan;
    const std::optional<int> start = panelSensorId(r.startText), end = panelSensorId(r.endText);
    if (!start || !end) {
        *problem = texts::kBadSensorId;
        return std::nullopt;
    }
    if (*end < *start) {
        *problem = texts::kNoSensors;
        return std::nullopt;
    }
    for (int id = *start; id <= *end; ++id)
        plan.nSensorIDList << sensorAddress(id);
    static const QRegularExpression group(QStringLiteral("^\\s*\\d{1,2}\\s*$"));
    // Text that is not one or two digits, spaces allowed around them, gives 0. That fails the
    // range test only when the group or option step is requested.
    plan.group = group.match(r.groupText).hasMatch() ? r.groupText.trimmed().toInt() : 0;
    if ((r.group || r.option) && (plan.group < 1 || plan.group > 16)) {
        *problem = texts::kBadGroup;
        return std::nullopt;
    }
    plan.nKVXType = kvxTypeCode(r.typeText).value_or(0);
    if ((r.group || r.type) && plan.nKVXType == 0) {
        *problem = texts::kBadType;
        return std::nullopt;
    }
    // The tunnel step is refused unless the chosen type text contains "Tunnel".
    if (r.tunnel && !r.typeText.contains(QLatin1String("Tunnel"))) {
        *problem = texts::kCheckType;
        return std::nullopt;
    }
    plan.nEndFix = r.optionText == QLatin1String("Normal")    ? 1
                   : r.optionText == QLatin1String("End Fix") ? 2
                                                              : 0;
    if (r.option && plan.nEndFix == 0) {
        *problem = texts::kBadOption;
        return std::nullopt;
    }
    // The length is rounded to a whole number, so "12.6" gives 13. Unparsable text gives 0, which
    // is rejected only when the length step is requested.
    const std::optional<double> length = replyNumber(r.lengthText.trimmed());
    plan.nKVXLength = length ? int(std::lround(*length)) : 0;
    if (r.length && (plan.nKVXLength < 1 || plan.nKVXLength > 65535)) {
        *problem = texts::kEnterLength;
        return std::nullopt;
    }
    // maxProgres becomes the step number of the last checked box in this list. For example, group
    // and length checked give 4. With none checked it stays 0, and KVXGroupApply then writes
    // nothing and reports done.
    const std::pair<bool, int> boxes[] = {{r.group, 2},  {r.type, 3},   {r.length, 4},
                                          {r.option, 5}, {r.offset, 6}, {r.tunnel, 7}};
    for (const auto& [checked, step] : boxes) {
        if (checked) plan.maxProgres = step;
    }
    return plan;
}

bool KVXGroupApply(Converter& kvx, int nIndex, const GroupApplyRequest& request) {
    kvx.start();
    kvx.routeToTab();
    Converter::Busy busy(kvx);
    kvx.setProgress(0);
    QString problem;
    const std::optional<GroupApplyPlan> plan = planGroupApply(request, &problem);
    if (!plan) {
        kvx.message(true, problem);
        return false;
    }
    const int slot = kvx.slotOf(nIndex);
    if (!kvx.connected(slot)) {
        kvx.message(true, texts::kNotConnected);
        return false;
    }
    // Write mode is needed before the run; the run itself uses the rule-B hex ID.
    if (!kvx.writeMode(slot) && !fKVXWriteMode(kvx, nIndex, false)) {
        kvx.message(true, texts::kGroupSetupFailed);
        return false;
    }
    ApplyRun run(kvx, slot, kvx.hexId(nIndex, HexRule::Number), *plan);
    const bool completed = plan->maxProgres == 0 || applySteps(run, request);
    // The pause comes after every run, whether it completed or stopped early.
    kvx.pause(kEndPauseMs);
    if (completed && run.ok()) kvx.message(true, texts::kGroupDone);
    return completed && run.ok();
}

} // namespace lgx::kvx
