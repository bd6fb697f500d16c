/*
 * The program wizard window: two panels gather choices, ProgramLines turns them into text, and
 * rePWizard holds that text as lines. The first panel's Insert reads its boxes into a RuvoChoice
 * and merges the result into the current lines. The second panel's Insert asks the context for the
 * selected logger's LogID and replaces the whole text. The ckbNXLCAN check box switches which
 * panel is usable, and Done emits the current lines through linesReady.
 */
#include "wizard/ui/TfProgWizard.h"

#include "app/ui/FormBuilder.h"
#include "common/Dialogs.h"
#include "wizard/ProgramLines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lgx::wizard::ui {
namespace {

using app::ui::captionFor;
using app::ui::comboWith;
using app::ui::named;

// "00".."15", zero-padded, because ruvoLine copies this text straight into "#R" lines.
QStringList ids() {
    QStringList out;
    for (int i = 0; i <= 15; ++i)
        out << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    return out;
}

// Shared by both panels' delay lists and built once.
const QStringList& delays() {
    static const QStringList d{QStringLiteral("0S"),  QStringLiteral("1S"),  QStringLiteral("2S"),
                               QStringLiteral("3S"),  QStringLiteral("10S"), QStringLiteral("15S"),
                               QStringLiteral("30S"), QStringLiteral("60S")};
    return d;
}

const QStringList& kvxTypes() {
    static const QStringList t{QStringLiteral("KVX-H"),   QStringLiteral("KVX-V-S"),
                               QStringLiteral("KVX-V-D"), QStringLiteral("KVX-Tunnel"),
                               QStringLiteral("IPI-S"),   QStringLiteral("IPI-D")};
    return t;
}

// An input followed by its unit label ("min").
QWidget* withUnit(QWidget* input, const QString& unit, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* l = new QHBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    // Reparenting moves the input into the row box, which still belongs to `parent`, so the input
    // is deleted along with it.
    input->setParent(box);
    l->addWidget(input);
    l->addWidget(new QLabel(unit, box));
    return box;
}

} // namespace

TfProgWizard::TfProgWizard(WizardContext context, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(std::move(context)) {
    setObjectName(QStringLiteral("fProgWizard"));
    setWindowTitle(QStringLiteral("PROG Make Wizard"));
    resize(900, 620);
    grbRUVO = buildRuvoPanel();
    gbbNXLCAN = buildKvxPanel();
    rePWizard =
        named<QPlainTextEdit>(QStringLiteral("rePWizard"), this, QStringLiteral(";Project Name"));
    rePWizard->setAccessibleName(QStringLiteral("PROG"));
    Button132 = named<QPushButton>(QStringLiteral("Button132"), this, QStringLiteral("Done"));
    btnClear = named<QPushButton>(QStringLiteral("btnClear"), this, QStringLiteral("Clear"));
    btnCancel = named<QPushButton>(QStringLiteral("btnCancel"), this, QStringLiteral("Cancel"));

    auto* panels = new QVBoxLayout;
    panels->addWidget(grbRUVO);
    panels->addWidget(gbbNXLCAN);
    panels->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button132);
    buttons->addWidget(btnClear);
    buttons->addWidget(btnCancel);
    auto* right = new QVBoxLayout;
    right->addWidget(rePWizard, 1);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(panels);
    layout->addLayout(right, 1);

    // clicked fires only on user clicks, not on setChecked, so changing the box from code does not
    // switch panels.
    connect(ckbNXLCAN, &QCheckBox::clicked, this, &TfProgWizard::ckbNXLCANClick);
    connect(btnRUVOInsert, &QPushButton::clicked, this, &TfProgWizard::btnRUVOInsertClick);
    connect(btnNXLCANInsert, &QPushButton::clicked, this, &TfProgWizard::btnNXLCANInsertClick);
    connect(Button132, &QPushButton::clicked, this, &TfProgWizard::Button132Click);
    // textActivated fires only on a user choice, so cbMode's starting state has to be set by hand
    // in buildRuvoPanel.
    connect(cbSensor, &QComboBox::textActivated, this,
            [this](const QString& s) { cbMode->setEnabled(modeEnabledForSensor(s)); });
    // Choosing "KVX-V-D" or "IPI-D" checks 2Axis, and every other type checks 1Axis; kvxInsert
    // decides its second pass from the type text, not from this radio.
    connect(cbbKVXType, &QComboBox::textActivated, this, [this](const QString& t) {
        (t.contains(QLatin1String("-D")) ? rdbKVX2Axis : rdbKVX1Axis)->setChecked(true);
    });
}

QGroupBox* TfProgWizard::buildRuvoPanel() {
    auto* box = named<QGroupBox>(QStringLiteral("grbRUVO"), this, QStringLiteral("RUVO3"));
    cbLogger = named<QCheckBox>(QStringLiteral("cbLogger"), box, QStringLiteral("RUVO3"));
    cbLID = comboWith(QStringLiteral("cbLID"), box, ids(), QStringLiteral("ID"));
    cbMux = named<QCheckBox>(QStringLiteral("cbMux"), box, QStringLiteral("Mux"));
    cbMID = comboWith(QStringLiteral("cbMID"), box, ids(), QStringLiteral("ID"));
    QStringList channels;
    for (int c = 1; c <= 10; ++c)
        channels << QString::number(c);
    cbCHNo = comboWith(QStringLiteral("cbCHNo"), box, channels, QStringLiteral("1"));
    cbSensor = comboWith(QStringLiteral("cbSensor"), box,
                         {QStringLiteral("MV"), QStringLiteral("MA"), QStringLiteral("VW"),
                          QStringLiteral("ST"), QStringLiteral("SU"), QStringLiteral("TH"),
                          QStringLiteral("5V"), QStringLiteral("HV"), QStringLiteral("RX"),
                          QStringLiteral("RT"), QStringLiteral("LM")},
                         QStringLiteral("MV"));
    cbMode = comboWith(
        QStringLiteral("cbMode"), box,
        {QStringLiteral("D"), QStringLiteral("*"), QStringLiteral("+"), QStringLiteral("-")},
        QStringLiteral("D"));
    // Matches the default sensor "MV", which modeEnabledForSensor switches off; nothing else syncs
    // it before the first user choice.
    cbMode->setEnabled(false);
    cbTime = comboWith(QStringLiteral("cbTime"), box, delays(), QStringLiteral("2S"));
    cbSimple = named<QCheckBox>(QStringLiteral("cbSimple"), box, QStringLiteral("Simple Code"));
    cbSimple->setChecked(true);
    edInterval = named<QLineEdit>(QStringLiteral("edInterval"), box, QStringLiteral("60"));
    btnRUVOInsert =
        named<QPushButton>(QStringLiteral("btnRUVOInsert"), box, QStringLiteral("Insert"));

    auto* g = new QGridLayout;
    g->addWidget(cbLogger, 0, 0);
    g->addWidget(captionFor(cbLID, QStringLiteral("ID"), box), 0, 1);
    g->addWidget(cbLID, 0, 2);
    g->addWidget(cbMux, 1, 0);
    g->addWidget(captionFor(cbMID, QStringLiteral("ID"), box), 1, 1);
    g->addWidget(cbMID, 1, 2);
    int row = 2;
    // Each pair fills one row, with the caption in column 1 and the input in column 2, rows 2 to
    // 5.
    for (auto [input, text] : std::initializer_list<std::pair<QWidget*, const char*>>{{cbCHNo, "Ch"},
                               {cbSensor, "Sensor"},
                               {cbMode, "Mode"},
                               {cbTime, "Delay"}}) {
        g->addWidget(captionFor(input, QString::fromLatin1(text), box), row, 1);
        g->addWidget(input, row++, 2);
    }
    // Spans all three columns; `row` then moves past it.
    g->addWidget(cbSimple, row++, 0, 1, 3);
    g->addWidget(captionFor(edInterval, QStringLiteral("Interval"), box), row, 1);
    g->addWidget(withUnit(edInterval, QStringLiteral("min"), box), row++, 2);
    g->addWidget(btnRUVOInsert, row++, 2);
    auto* frames = new QVBoxLayout;
    frames->addWidget(disabledFrame(QStringLiteral("ELBeam"),
                                    {QStringLiteral("Offset"), QStringLiteral("Factor")}));
    frames->addWidget(disabledFrame(QStringLiteral("FullBridge"),
                                    {QStringLiteral("Gauge Factor"), QStringLiteral("Ex Volt")}));
    frames->addWidget(
        disabledFrame(QStringLiteral("Polynomal"),
                      {QStringLiteral("C0"), QStringLiteral("C1"), QStringLiteral("C2"),
                       QStringLiteral("C3"), QStringLiteral("C4"), QStringLiteral("C5")}));
    // Installing this layout on `box` adopts `g`, `frames` and the widgets placed in them.
    auto* l = new QHBoxLayout(box);
    l->addLayout(g);
    l->addLayout(frames);
    return box;
}

// Frames the panel shows for sensor kinds that take no part in the generated text.
QGroupBox* TfProgWizard::disabledFrame(const QString& caption, const QStringList& fields) {
    auto* frame = new QGroupBox(caption, this);
    auto* form = new QFormLayout(frame);
    for (const QString& f : fields) {
        auto* edit = new QLineEdit(frame);
        form->addRow(captionFor(edit, f, frame), edit);
    }
    // Disabling the frame also disables every edit inside it.
    frame->setEnabled(false);
    return frame;
}

QGroupBox* TfProgWizard::buildKvxPanel() {
    auto* box = named<QGroupBox>(QStringLiteral("gbbNXLCAN"), this, QStringLiteral("KVX"));
    ckbNXLCAN = named<QCheckBox>(QStringLiteral("ckbNXLCAN"), box, QStringLiteral("NXL-CAN"));
    ComboBox6 = comboWith(QStringLiteral("ComboBox6"), box, ids(), QStringLiteral("ID"));
    const QStringList items = kvxIdItems();
    cbbKVXStartID =
        comboWith(QStringLiteral("cbbKVXStartID"), box, items, QStringLiteral("Hex(Dec)"));
    cbbKVXEndID = comboWith(QStringLiteral("cbbKVXEndID"), box, items, QStringLiteral("Hex(Dec)"));
    cbbKVXStartID->setMaxVisibleItems(26);
    cbbKVXEndID->setMaxVisibleItems(26);
    cbbKVXType = comboWith(QStringLiteral("cbbKVXType"), box, kvxTypes(), QStringLiteral("KVX-H"));
    // Separate host widgets, because auto-exclusive radio buttons exclude only their siblings:
    // this way one button of each pair stays checked.
    auto* axes = new QWidget(box);
    rdbKVX1Axis = named<QRadioButton>(QStringLiteral("rdbKVX1Axis"), axes, QStringLiteral("1Axis"));
    rdbKVX2Axis = named<QRadioButton>(QStringLiteral("rdbKVX2Axis"), axes, QStringLiteral("2Axis"));
    rdbKVX1Axis->setChecked(true);
    auto* units = new QWidget(box);
    rdbKVXmm = named<QRadioButton>(QStringLiteral("rdbKVXmm"), units, QStringLiteral("mm"));
    rdbKVXDeg = named<QRadioButton>(QStringLiteral("rdbKVXDeg"), units, QStringLiteral("Deg"));
    rdbKVXmm->setChecked(true);
    for (auto [host, a, b] :
         {std::tuple{axes, rdbKVX1Axis, rdbKVX2Axis}, std::tuple{units, rdbKVXmm, rdbKVXDeg}}) {
        auto* l = new QHBoxLayout(host);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(a);
        l->addWidget(b);
    }
    ckbEndFix =
        named<QCheckBox>(QStringLiteral("ckbEndFix"), box, QStringLiteral("End \"0\" Correction"));
    cbbKVXDelay = comboWith(QStringLiteral("cbbKVXDelay"), box, delays(), QStringLiteral("0S"));
    edtNXLCANInterval =
        named<QLineEdit>(QStringLiteral("edtNXLCANInterval"), box, QStringLiteral("60"));
    btnNXLCANInsert =
        named<QPushButton>(QStringLiteral("btnNXLCANInsert"), box, QStringLiteral("Insert"));

    // Installed directly on `box`; unlike the other panel, there is no outer layout.
    auto* g = new QGridLayout(box);
    g->addWidget(ckbNXLCAN, 0, 0);
    g->addWidget(captionFor(ComboBox6, QStringLiteral("ID"), box), 0, 1);
    g->addWidget(ComboBox6, 0, 2);
    g->addWidget(captionFor(cbbKVXStartID, QStringLiteral("Start ID(Hex)"), box), 1, 0);
    g->addWidget(cbbKVXStartID, 1, 1);
    g->addWidget(captionFor(cbbKVXEndID, QStringLiteral("~"), box), 1, 2);
    g->addWidget(captionFor(cbbKVXEndID, QStringLiteral("End ID(Hex)"), box), 2, 0);
    g->addWidget(cbbKVXEndID, 2, 1);
    g->addWidget(captionFor(cbbKVXType, QStringLiteral("KVX Type"), box), 3, 0);
    g->addWidget(cbbKVXType, 3, 1);
    g->addWidget(axes, 4, 1);
    g->addWidget(units, 5, 1);
    g->addWidget(ckbEndFix, 6, 1);
    g->addWidget(captionFor(cbbKVXDelay, QStringLiteral("Delay"), box), 7, 0);
    g->addWidget(cbbKVXDelay, 7, 1);
    g->addWidget(captionFor(edtNXLCANInterval, QStringLiteral("Interval"), box), 8, 0);
    g->addWidget(withUnit(edtNXLCANInterval, QStringLiteral("min"), box), 8, 1);
    g->addWidget(btnNXLCANInsert, 9, 1);
    return box;
}

QStringList TfProgWizard::lines() const {
    const QString text = rePWizard->toPlainText();
    // An empty editor yields no lines rather than one empty line, so ruvoInsert sees a size of 0
    // and adds INT and END itself.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TfProgWizard::setLines(const QStringList& lines) {
    // Replaces the whole document; QPlainTextEdit clears its undo history on setPlainText.
    rePWizard->setPlainText(lines.join(QLatin1Char('\n')));
}

void TfProgWizard::appendLines(const QStringList& more) {
    setLines(lines() + more);
}

void TfProgWizard::showBeside(const QWidget* main) {
    // Example: a main window 1280 wide at y 40 places the wizard at x 740, y 70; x follows the
    // main window's width, not its position.
    move(qRound(main->width() / 2.0) + 100, main->y() + 30);
    show();
    raise();
}

// The NXL-CAN switch itself stays usable, so the operator can always switch back.
void TfProgWizard::setKvxPanelEnabled(bool enabled) {
    // Direct child widgets, such as the axes and units hosts, carry their own children with them;
    // layouts are not widgets and are skipped.
    for (QWidget* w : gbbNXLCAN->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != ckbNXLCAN) w->setEnabled(enabled);
}

void TfProgWizard::ckbNXLCANClick() {
    const bool kvx = ckbNXLCAN->isChecked();
    // The two panels are usable in turn: checking the box disables the whole grbRUVO group, its
    // Insert button and interval box included, and enables the KVX controls.
    grbRUVO->setEnabled(!kvx);
    btnRUVOInsert->setEnabled(!kvx);
    edInterval->setEnabled(!kvx);
    setKvxPanelEnabled(kvx);
}

void TfProgWizard::btnRUVOInsertClick() {
    RuvoChoice c;
    c.logger = cbLogger->isChecked();
    c.mux = cbMux->isChecked();
    c.loggerId = cbLID->currentText();
    c.muxId = cbMID->currentText();
    c.channel = cbCHNo->currentText();
    c.sensor = cbSensor->currentText();
    c.mode = cbMode->currentText();
    // isEnabledTo(grbRUVO) reads cbMode's own state up to the group, so a disabled group does not
    // turn the mode into "D".
    c.modeEnabled = cbMode->isEnabledTo(grbRUVO);
    c.delay = cbTime->currentText();
    c.interval = edInterval->text();
    // The text comes back unchanged with a message, or with INT and END added plus an error; it is
    // written back in every case.
    const RuvoInsert r = ruvoInsert(lines(), c);
    if (!r.message.isEmpty()) common::Dialogs::current().message(r.message);
    setLines(r.lines);
    if (!r.error.isEmpty() && m_context.reportError) m_context.reportError(r.error);
}

void TfProgWizard::btnNXLCANInsertClick() {
    // A context without the callback counts as no logger being selected, and the text stays
    // unchanged.
    const std::optional<QString> logId =
        m_context.selectedLogId ? m_context.selectedLogId() : std::nullopt;
    if (!logId) {
        common::Dialogs::current().message(
            QStringLiteral("선택된 로거가 없습니다. 장치 목록에서 로거를 선택하십시오."));
        return;
    }
    KvxChoice c;
    c.logId = *logId;
    c.startId = cbbKVXStartID->currentText();
    c.endId = cbbKVXEndID->currentText();
    c.type = cbbKVXType->currentText();
    c.degrees = rdbKVXDeg->isChecked();
    c.endFix = ckbEndFix->isChecked();
    c.delay = cbbKVXDelay->currentText();
    const KvxInsert r = kvxInsert(c);
    // Replaces the whole text; on "No Sensor" only the ";ProjectName" line remains, and it is
    // already shown when the message appears.
    setLines(r.lines);
    if (!r.message.isEmpty()) common::Dialogs::current().message(r.message);
}

void TfProgWizard::Button132Click() {
    // The window stays open; what is done with the lines is left to the receiver.
    emit linesReady(lines());
}

} // namespace lgx::wizard::ui
