// The chart window's handlers: filling and storing the Setup page, loading the data file, the
// date-time list and the redraw.
#include "common/Dialogs.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "common/TimeSource.h"
#include "kvx/ChartRules.h"
#include "kvx/ui/ChartPlots.h"
#include "kvx/ui/TfKVXChart.h"

#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QTableWidget>

namespace lgx::kvx::ui {
namespace {

constexpr int kShownLines = 5000; // the memo shows the head of a long file

// Reads row 0 of a one-row offset table. A column that has no item yet reads as an empty string,
// which storeGroup then turns into 0.
QString cell(const QTableWidget* t, int column) {
    const QTableWidgetItem* item = t->item(0, column);
    return item ? item->text() : QString();
}

// An empty table cell has no item whose text could be set, so one is created the first time a
// column is written.
void setCell(QTableWidget* t, int column, const QString& text) {
    if (QTableWidgetItem* item = t->item(0, column))
        item->setText(text);
    else
        t->setItem(0, column, new QTableWidgetItem(text));
}

// Returns the checked texts in list order. Redraw passes them to buildCurves as the date-times to
// draw.
QStringList checkedEntries(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) out << list->item(i)->text();
    return out;
}

} // namespace

// The filter on chartHost lets placeFrames re-lay the chart frames on each resize. SpeedButton1
// and btnKVXApply both run the Apply handler.
void TfKVXChart::wire() {
    chartHost->installEventFilter(this);
    connect(clbKVXGroupList, &QListWidget::itemClicked, this, [this] { clbKVXGroupListClick(); });
    connect(btnKVXApply, &QPushButton::clicked, this, &TfKVXChart::btnKVXApplyClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfKVXChart::btnKVXApplyClick);
    connect(SpeedButton16, &QPushButton::clicked, this, &TfKVXChart::SpeedButton16Click);
    connect(SpeedButton25, &QPushButton::clicked, this, &TfKVXChart::SpeedButton25Click);
    // Only the user's changes of the reference time take reference values.
    connect(cbbKVXInitTime, &QComboBox::textActivated, this, &TfKVXChart::cbbKVXInitTimeChange);
    // textActivated covers a choice from the list and textEdited covers typing. setEditText from
    // fillPage or SpeedButton25Click raises neither.
    connect(cbbKVXInitTime->lineEdit(), &QLineEdit::textEdited, this,
            &TfKVXChart::cbbKVXInitTimeChange);
    connect(btn_Reset, &QPushButton::clicked, this, &TfKVXChart::btn_ResetClick);
    // Only a switch to the ChartView page reloads the data file and lists. Going back to Setup
    // runs nothing.
    connect(pgcKVXChart, &QTabWidget::currentChanged, this, [this](int page) {
        if (pgcKVXChart->widget(page) == tabChartView) ChartViewShow();
    });
    // Every change to an item, including a check toggle, redraws. The bulk changes in setEntries,
    // Button2Click and Button1Click block the list's signals, so they cost at most one Redraw
    // instead of one per item.
    connect(clbDateTimeList, &QListWidget::itemChanged, this, [this] { Redraw(); });
    connect(Button2, &QPushButton::clicked, this, &TfKVXChart::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TfKVXChart::Button1Click);
    connect(ckbKVXChartOffset, &QCheckBox::clicked, this, [this] { Redraw(); });
    // The legend toggle goes straight to the plots, without rebuilding the curves.
    connect(ckbLegendView, &QCheckBox::toggled, m_plots, &ChartPlots::setLegendVisible);
    connect(ckbAutoTCSChartSize, &QCheckBox::toggled, this, &TfKVXChart::ApplyChartProportion);
    connect(btnSavePicture, &QPushButton::clicked, this, [this] {
        saveThrough(QStringLiteral("그림 저장"), QStringLiteral("png"), &TfKVXChart::savePicture,
                    QStringLiteral("그림을 저장하지 못했습니다."));
    });
    connect(btnExportValues, &QPushButton::clicked, this, [this] {
        saveThrough(QStringLiteral("값 내보내기"), QStringLiteral("csv"), &TfKVXChart::exportValues,
                    QStringLiteral("값을 저장하지 못했습니다."));
    });
}

bool TfKVXChart::eventFilter(QObject* watched, QEvent* event) {
    if (watched == chartHost && event->type() == QEvent::Resize) placeFrames();
    // The event is always passed on, so chartHost still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void TfKVXChart::saveThrough(const QString& title, const QString& suffix,
                             bool (TfKVXChart::*write)(const QString&), const QString& failure) {
    // For example, suffix "png" gives the filter "PNG (*.png)". A cancelled dialog gives an empty
    // path and nothing is written.
    const QString filter = suffix.toUpper() + QStringLiteral(" (*.") + suffix + QLatin1Char(')');
    const QString path =
        common::Dialogs::current().saveFile({title, common::ProgramFolder::path(), suffix, filter});
    if (!path.isEmpty() && !(this->*write)(path)) say(failure);
}

void TfKVXChart::say(const QString& text) {
    common::Dialogs::current().message(text);
}

void TfKVXChart::fail(const QString& text) {
    // Errors go to the context's reporter when one is set. Otherwise nothing is reported.
    if (m_context.reportError) m_context.reportError(text);
}

// Suppose the page shows device 2 and the main window now selects 5. fillPage(5, 0) reloads the
// page with group 0, and the call returns -1 so the action does not run on values the user has not
// seen. The refill also happens when tell is false.
int TfKVXChart::actionDevice(bool tell) {
    const int d = m_context.selectedIndex ? m_context.selectedIndex() : -1;
    if (!validDevice(d)) {
        if (tell) say(QStringLiteral("선택된 로거가 없습니다. 장치 목록에서 로거를 선택하십시오."));
        return -1;
    }
    if (m_shownDevice != d) {
        // Never store one device's page into another's record: show the new device first.
        const bool wasShown = m_shownDevice != -1;
        fillPage(d, 0);
        if (wasShown) {
            if (tell) say(QStringLiteral("선택된 로거가 바뀌어 그 로거의 설정을 다시 읽었습니다."));
            return -1;
        }
    }
    return d;
}

int TfKVXChart::actionGroup(bool tell) {
    // m_GroupIndex is set by fillPage. FormShow resets it to -1, and so does a click outside the
    // valid groups.
    if (validGroup(m_GroupIndex)) return m_GroupIndex;
    if (tell) say(QStringLiteral("선택된 그룹이 없습니다. Sensor Group에서 그룹을 선택하십시오."));
    return -1;
}

void TfKVXChart::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window.
    // Only a show by the program refills the page, so a restore keeps unapplied edits.
    if (!event->spontaneous()) FormShow();
}

void TfKVXChart::FormShow() {
    const int d = m_context.selectedIndex ? m_context.selectedIndex() : -1;
    // Resetting m_shownDevice makes fillPage rewrite the group checks even when the same device is
    // shown again.
    m_shownDevice = -1; // group checks and "Group1" are set afresh at every showing
    m_GroupIndex = -1;
    if (!validDevice(d)) {
        pgcKVXChart->setCurrentWidget(tabSetup);
        return;
    }
    fillPage(d, 0);
    pgcKVXChart->setCurrentWidget(tabSetup);
}

// Group checks, "Group1" highlighted, and the Setup page from group g of device d.
void TfKVXChart::fillPage(int d, int g) {
    // d must already be a valid device. Each caller checks validDevice first, directly or through
    // actionDevice.
    const GroupInfo& info = m_settings.table()[size_t(d)];
    // The checks and current row are rewritten only on a change of device. A group click on the
    // same device keeps the user's unapplied check marks.
    if (m_shownDevice != d) {
        const QSignalBlocker block(clbKVXGroupList);
        for (int i = 0; i < kChartGroupCount; ++i)
            clbKVXGroupList->item(i)->setCheckState(
                info.ChartSet[size_t(i)].Use_flg ? Qt::Checked : Qt::Unchecked);
        clbKVXGroupList->setCurrentRow(g);
        m_shownDevice = d;
    }
    m_GroupIndex = g;
    const ChartSet& c = info.ChartSet[size_t(g)];
    // FilePath and SensorType belong to the whole device, while the remaining fields come from
    // group g.
    lbeRawDatapath->setText(info.FilePath);
    cbbKVXSensorType->setEditText(info.SensorType);
    lbeKVXStartCh->setText(QString::number(c.XStartNo));
    edtYStartNo->setText(QString::number(c.YStartNo));
    lbeKVXSensorQtn->setText(QString::number(c.Qtn));
    ComboBox2->setEditText(QString::number(c.Length));
    for (int k = 0; k < kChartMaxSensors; ++k) {
        setCell(stgKVXOffsetXData, k, formatChartValue(c.XOffset[size_t(k)]));
        setCell(stgKVXOffsetYData, k, formatChartValue(c.YOffset[size_t(k)]));
    }
    cbbKVXInitTime->setEditText(c.OffsetTime);
    // The view times are stored as day numbers and converted for the pickers.
    dtpGraphFrom->setDateTime(fromDayNumber(c.ViewStartTime));
    dtpGraphTo->setDateTime(fromDayNumber(c.ViewEndTime));
}

void TfKVXChart::clbKVXGroupListClick() {
    const int g = clbKVXGroupList->currentRow();
    // A click below the groups clears the group, so later actions report that none is selected.
    if (!validGroup(g)) {
        m_GroupIndex = -1;
        return;
    }
    const int d = actionDevice(true);
    if (d < 0) return;
    // Switching groups does not store the page first. Values not applied are replaced by group g's
    // stored values.
    setTitlePanel(groupTitle(pnlKVXChartTitle->text(), g));
    fillPage(d, g);
}

void TfKVXChart::storeGroup(int d, int g) {
    GroupInfo& info = m_settings.table()[size_t(d)];
    ChartSet& c = info.ChartSet[size_t(g)];
    // Only group g's own check is taken, and the other groups keep their stored flags. Fields that
    // are not numbers are stored as 0.
    c.Use_flg = clbKVXGroupList->item(g)->checkState() == Qt::Checked;
    info.FilePath = lbeRawDatapath->text();
    info.SensorType = cbbKVXSensorType->currentText();
    c.XStartNo = common::StrToIntDef(lbeKVXStartCh->text(), 0);
    c.YStartNo = common::StrToIntDef(edtYStartNo->text(), 0);
    c.Qtn = common::StrToIntDef(lbeKVXSensorQtn->text(), 0);
    c.Length = common::StrToIntDef(ComboBox2->currentText(), 0);
    for (int k = 0; k < kChartMaxSensors; ++k) {
        c.XOffset[size_t(k)] = float(common::StrToFloatDef(cell(stgKVXOffsetXData, k), 0.0));
        c.YOffset[size_t(k)] = float(common::StrToFloatDef(cell(stgKVXOffsetYData, k), 0.0));
    }
    c.OffsetTime = cbbKVXInitTime->currentText();
    c.ViewStartTime = toDayNumber(dtpGraphFrom->dateTime());
    c.ViewEndTime = toDayNumber(dtpGraphTo->dateTime());
    // Texts as the file keeps them (cut to their capacity in the ANSI code page).
    info = ChartSettingsFile::decodeGroupInfo(ChartSettingsFile::encodeGroupInfo(info));
}

bool TfKVXChart::saveSettings() {
    // Any result other than Failed counts as saved, and a failure is only reported through fail.
    if (m_settings.KVXChartSettingSave() != ChartSettingsFile::SaveResult::Failed) return true;
    fail(QStringLiteral("KVXChartSetting.dat을 저장하지 못했습니다."));
    return false;
}

void TfKVXChart::btnKVXApplyClick() {
    // The device check comes first because it may refill the page and stop. Only then is the group
    // checked, stored in memory and written to the file.
    const int d = actionDevice(true);
    if (d < 0) return;
    const int g = actionGroup(true);
    if (g < 0) return;
    storeGroup(d, g);
    saveSettings();
}

void TfKVXChart::SpeedButton16Click() {
    // The zeros are shown in the tables even when the following Apply stops at the device or group
    // check. In that case they are not stored.
    for (int k = 0; k < kChartMaxSensors; ++k) {
        setCell(stgKVXOffsetXData, k, QStringLiteral("0.00"));
        setCell(stgKVXOffsetYData, k, QStringLiteral("0.00"));
    }
    btnKVXApplyClick();
}

void TfKVXChart::closeEvent(QCloseEvent* event) {
    // Closing stores the page and never takes the program down: a failure is logged only.
    try {
        // The page is stored only if the main window still selects the shown device, or if there
        // is no selector. A changed selection is only logged, and the close goes ahead in every
        // case.
        if (validDevice(m_shownDevice) && validGroup(m_GroupIndex) &&
            (!m_context.selectedIndex || m_context.selectedIndex() == m_shownDevice)) {
            storeGroup(m_shownDevice, m_GroupIndex);
            saveSettings();
        } else if (validDevice(m_shownDevice) && validGroup(m_GroupIndex)) {
            fail(QStringLiteral("KVX Chart: 선택된 로거가 바뀌어 닫을 때 저장하지 않았습니다."));
        }
    } catch (const std::exception& e) {
        fail(QStringLiteral("KVX Chart 닫기: %1").arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        fail(QStringLiteral("KVX Chart 닫기: 알 수 없는 오류"));
    }
    event->accept();
}

void TfKVXChart::showData() {
    // For example, a file of 12000 lines shows its first 5000, followed by a note giving 12000 and
    // 5000.
    QString text = m_data.text(kShownLines);
    if (m_data.lineCount() > kShownLines)
        text += QStringLiteral("\n… (%1줄 중 처음 %2줄만 표시)")
                    .arg(m_data.lineCount())
                    .arg(kShownLines);
    mmoKVXRowData->setPlainText(text);
}

bool TfKVXChart::quantityIsInteger() {
    // Only whether Quantity parses is checked here, and its value is not used. An empty field
    // fails.
    if (common::StrToIntDef(lbeKVXSensorQtn->text(), INT_MIN) != INT_MIN) return true;
    fail(QStringLiteral("Quantity가 정수가 아닙니다: %1").arg(lbeKVXSensorQtn->text()));
    return false;
}

// The list is rebuilt with every entry checkable and unchecked. Blocked signals mean no Redraw
// runs per item.
void TfKVXChart::setEntries(QListWidget* list, const QStringList& entries) {
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(entries);
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// The chosen path is shown in the page but is stored only by Apply. Unlike btn_ResetClick, the
// date list takes every entry in the file, without the view range.
void TfKVXChart::SpeedButton25Click() {
    const QString path = common::Dialogs::current().openFile(
        {QStringLiteral("Data file location"), common::ProgramFolder::path(), QStringLiteral("TXT"),
         QStringLiteral("Text files (*.txt *.TXT)")});
    if (path.isEmpty()) return;
    QString error;
    if (!m_data.load(path, &error)) {
        fail(error);
        return;
    }
    showData();
    lbeRawDatapath->setText(path);
    // With a Quantity that is not an integer, the memo and the path are updated but both lists
    // keep their old entries.
    if (!quantityIsInteger()) return;
    const DateListResult all = allEntries(m_data);
    setEntries(clbDateTimeList, all.entries);
    // The reference combo gets the same entries, and the reference text typed before the reload is
    // put back. The blocker lasts until the function returns.
    const QSignalBlocker block(cbbKVXInitTime);
    const QString reference = cbbKVXInitTime->currentText();
    cbbKVXInitTime->clear();
    cbbKVXInitTime->addItems(all.entries);
    cbbKVXInitTime->setEditText(reference);
    if (!all.error.isEmpty()) fail(all.error);
}

void TfKVXChart::cbbKVXInitTimeChange() {
    // Nothing is computed while the context's flag is set.
    if (m_context.groupListClickFlag && m_context.groupListClickFlag()) return;
    const ReferenceFill fill = referenceValues(
        m_data, cbbKVXInitTime->currentText(), lbeKVXSensorQtn->text(), lbeKVXStartCh->text(),
        edtYStartNo->text(), cbbKVXSensorType->currentText());
    if (!fill.message.isEmpty()) say(fill.message);
    // A cleared fill blanks every cell first. Otherwise, columns beyond the lengths of fill.x and
    // fill.y keep their previous values. Nothing is stored until Apply.
    if (fill.cleared) {
        for (int k = 0; k < kChartMaxSensors; ++k) {
            setCell(stgKVXOffsetXData, k, QString());
            setCell(stgKVXOffsetYData, k, QString());
        }
    }
    for (int k = 0; k < fill.x.size(); ++k)
        setCell(stgKVXOffsetXData, k, fill.x[k]);
    for (int k = 0; k < fill.y.size(); ++k)
        setCell(stgKVXOffsetYData, k, fill.y[k]);
    if (!fill.error.isEmpty()) fail(fill.error);
}

void TfKVXChart::btn_ResetClick() {
    const int d = actionDevice(true);
    if (d < 0) return;
    QString error;
    // This reloads the file stored for the device, not the path shown on the page. Only date-times
    // between the two pickers are listed, with the current year passed in.
    if (!m_data.load(m_settings.table()[size_t(d)].FilePath, &error)) {
        fail(error);
        return;
    }
    showData();
    if (!quantityIsInteger()) return;
    const DateListResult r = entriesBetween(m_data, dtpGraphFrom->date(), dtpGraphTo->date(),
                                            common::TimeSource::now().date().year());
    setEntries(clbDateTimeList, r.entries);
    if (!r.error.isEmpty()) fail(r.error);
}

void TfKVXChart::ChartViewShow() {
    const QString type = cbbKVXSensorType->currentText();
    // Other sensor types leave both frames as they are. KVX-H raises its frame without hiding the
    // tunnel frame.
    if (type == QLatin1String("KVX-H")) {
        grbKVX_H_Chart->show();
        grbKVX_H_Chart->raise();
    } else if (type == QLatin1String("KVX-Tunnel")) {
        grbKVX_H_Chart->hide();
        grbKVX_T_Chart->show();
        grbKVX_T_Chart->raise();
    }
    // The reload leaves every date-time unchecked, so nothing new is drawn until entries are
    // checked.
    btn_ResetClick();
    ApplyChartProportion();
}

void TfKVXChart::ApplyChartProportion() {
    const QRect frame = grbKVX_T_Chart->contentsRect();
    // The chart area starts 4 px right of and 16 px below the frame's contents and is at least 50
    // px high. For example, a content height of 300 gives 280, and 60 gives 50.
    const QRect area(frame.left() + 4, frame.top() + 16, 0, qMax(50, frame.height() - 20));
    const TunnelLayout l =
        tunnelLayout(grbKVX_T_Chart->width(), area, ckbAutoTCSChartSize->isChecked(),
                     m_plots->tunnelXRange(), m_plots->tunnelYRange());
    crtTCS->setGeometry(l.chart);
    stgKVXDataTX->setGeometry(l.xTable);
    stgKVXDataTY->setGeometry(l.yTable);
}

void TfKVXChart::Redraw() {
    const int d = actionDevice(true);
    if (d < 0) return;
    const int g = actionGroup(true);
    if (g < 0) return;
    const GroupInfo& info = m_settings.table()[size_t(d)];
    // The curves come from the stored settings of device d and group g, not from unapplied page
    // values. The tunnel layout is redone because the plot ranges may have changed.
    m_curves = buildCurves(m_data, chartKindOf(info.SensorType), info.ChartSet[size_t(g)],
                           checkedEntries(clbDateTimeList), ckbKVXChartOffset->isChecked());
    m_plots->draw(m_curves, ckbLegendView->isChecked());
    if (m_curves.kind == ChartKind::Tunnel) ApplyChartProportion();
    if (!m_curves.error.isEmpty()) fail(m_curves.error);
}

void TfKVXChart::Button2Click() {
    {
        const QSignalBlocker block(clbDateTimeList);
        for (int i = 0; i < clbDateTimeList->count(); ++i)
            clbDateTimeList->item(i)->setCheckState(Qt::Unchecked);
    }
    Redraw();
}

void TfKVXChart::Button1Click() {
    Button2Click();
    const QVector<int> items = autoSelection(clbDateTimeList->count(), edtAutoSelect->text());
    // With no selection, every entry stays unchecked, as already drawn by Button2Click. Otherwise
    // a second Redraw follows.
    if (items.isEmpty()) return;
    {
        const QSignalBlocker block(clbDateTimeList);
        for (int i : items)
            clbDateTimeList->item(i)->setCheckState(Qt::Checked);
    }
    Redraw();
}

bool TfKVXChart::savePicture(const QString& path) {
    QChartView* view = m_curves.kind == ChartKind::Tunnel ? crtTCS : crtH;
    // When nothing is drawn, the method says so and returns true, so saveThrough does not add a
    // failure message. Any kind other than Tunnel is grabbed from crtH.
    if (m_curves.kind == ChartKind::None) {
        say(QStringLiteral("그려진 그래프가 없습니다."));
        return true;
    }
    return view->grab().save(path, "PNG");
}

bool TfKVXChart::exportValues(const QString& path) {
    if (m_curves.kind == ChartKind::None) {
        say(QStringLiteral("그려진 그래프가 없습니다."));
        return true;
    }
    // QSaveFile replaces the target only on commit, so a failed write leaves an existing file as
    // it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    const QByteArray csv = curvesCsv(m_curves);
    return f.write(csv) == csv.size() && f.commit();
}

} // namespace lgx::kvx::ui
