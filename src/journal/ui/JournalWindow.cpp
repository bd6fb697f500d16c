/*
 * A separate top-level window listing journal rows, newest first, filtered by logger and by
 * outcome. It keeps its own CollectionJournal with no log function and opens it only when refresh
 * runs, so it shows rows written by any process on the default journal file. refresh rebuilds the
 * logger list and then calls fillTable, while a change in either filter calls fillTable alone. A
 * JournalWrites signal restarts a 300 ms single-shot timer while the window is visible, so a burst
 * of visits leads to one read.
 */
#include "journal/ui/JournalWindow.h"

#include "journal/VisitTexts.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lgx::journal::ui {

namespace {
using Visit = download::Visit;
// Outcome combo item i (after "전체" at 0) stands for kOutcomes[i - 1]; the combo is filled from
// this array and fillTable reads it back, so both depend on the order.
constexpr Visit::Outcome kOutcomes[] = {Visit::Outcome::Saved, Visit::Outcome::NoAnswer,
                                        Visit::Outcome::LinkLost, Visit::Outcome::SaveFailed,
                                        Visit::Outcome::Skipped};

// The seventh header label, the reason column, which takes the spare width.
constexpr int kReasonColumn = 6;
// Visits of a fleet come in bursts: one read of the journal after the burst, not one per row.
constexpr int kRefreshDelayMs = 300;

// Setting the buddy gives the label's mnemonic the combo box's keyboard focus.
QLabel* buddyLabel(const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}
} // namespace

// The journal gets an empty log function and is not opened here; refresh opens it when the window
// is first filled.
JournalWindow::JournalWindow(QWidget* parent) : QWidget(parent, Qt::Window), m_journal({}) {
    setObjectName(QStringLiteral("TFmJournal"));
    setWindowTitle(caption());
    cbbJournalLogger = new QComboBox(this);
    cbbJournalLogger->setObjectName(QStringLiteral("cbbJournalLogger"));
    cbbJournalOutcome = new QComboBox(this);
    cbbJournalOutcome->setObjectName(QStringLiteral("cbbJournalOutcome"));
    cbbJournalOutcome->addItem(QStringLiteral("전체"));
    for (Visit::Outcome o : kOutcomes)
        cbbJournalOutcome->addItem(VisitTexts::outcome(o));
    btnJournalRefresh = new QPushButton(QStringLiteral("새로고침"), this);
    btnJournalRefresh->setObjectName(QStringLiteral("btnJournalRefresh"));
    // Eleven columns, matching the eleven cells fillTable builds per row.
    stgJournal = new QTableWidget(0, 11, this);
    stgJournal->setObjectName(QStringLiteral("stgJournal"));
    stgJournal->setHorizontalHeaderLabels(
        {QStringLiteral("로거"), QStringLiteral("ID"), QStringLiteral("포트"),
         QStringLiteral("시작"), QStringLiteral("종료"), QStringLiteral("결과"),
         QStringLiteral("사유"), QStringLiteral("읽은 바이트"), QStringLiteral("읽은 줄"),
         QStringLiteral("저장 줄"), QStringLiteral("로거 파일")});
    stgJournal->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The reason is the longest text of a row; the logger-file column holds one word.
    QHeaderView* header = stgJournal->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(kReasonColumn, QHeaderView::Stretch);
    lblJournalState = new QLabel(this);
    lblJournalState->setObjectName(QStringLiteral("lblJournalState"));

    auto* filters = new QHBoxLayout;
    filters->addWidget(buddyLabel(QStringLiteral("로거"), cbbJournalLogger));
    filters->addWidget(cbbJournalLogger, 1);
    filters->addWidget(buddyLabel(QStringLiteral("결과"), cbbJournalOutcome));
    filters->addWidget(cbbJournalOutcome, 1);
    filters->addWidget(btnJournalRefresh);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(stgJournal, 1);
    layout->addWidget(lblJournalState);
    resize(1000, 500);

    connect(btnJournalRefresh, &QPushButton::clicked, this, &JournalWindow::refresh);
    connect(cbbJournalLogger, &QComboBox::currentIndexChanged, this, &JournalWindow::fillTable);
    connect(cbbJournalOutcome, &QComboBox::currentIndexChanged, this, &JournalWindow::fillTable);
    m_refreshSoon.setSingleShot(true);
    m_refreshSoon.setInterval(kRefreshDelayMs);
    connect(&m_refreshSoon, &QTimer::timeout, this, &JournalWindow::refresh);
    // A hidden window reads the journal when it is opened again (its button refreshes it).
    connect(&JournalWrites::instance(), &JournalWrites::written, this, [this] {
        if (isVisible()) m_refreshSoon.start();
    });
}

// The button goes right after `neighbour` in its parent's box layout; when that layout is not a
// QBoxLayout the button is only parented, not placed. Clicking refreshes before showing, since a
// hidden window ignores write signals.
QPushButton* JournalWindow::addOpenButton(QWidget* neighbour) {
    auto* button = new QPushButton(caption(), neighbour->parentWidget());
    button->setObjectName(QStringLiteral("btnJournal"));
    if (auto* box = qobject_cast<QBoxLayout*>(neighbour->parentWidget()->layout()))
        box->insertWidget(box->indexOf(neighbour) + 1, button);
    connect(button, &QPushButton::clicked, this, [this] {
        refresh();
        show();
        raise();
    });
    return button;
}

void JournalWindow::refresh() {
    // The existence check comes first because open creates the database, and viewing should not
    // leave an empty journal behind.
    if (!QFileInfo::exists(CollectionJournal::defaultPath()) || !m_journal.open()) {
        lblJournalState->setText(QStringLiteral("수집 기록이 없습니다."));
        stgJournal->setRowCount(0);
        return;
    }
    // The chosen logger is kept by name, index 0 being "전체", because the list is rebuilt from the
    // journal below.
    const QString chosen =
        cbbJournalLogger->currentIndex() > 0 ? cbbJournalLogger->currentText() : QString();
    {
        // Without the blocker, clear and setCurrentIndex would each call fillTable; the table is
        // filled once after the list is complete.
        const QSignalBlocker block(cbbJournalLogger);
        cbbJournalLogger->clear();
        cbbJournalLogger->addItem(QStringLiteral("전체"));
        cbbJournalLogger->addItems(m_journal.loggers());
        const int at = chosen.isEmpty() ? 0 : cbbJournalLogger->findText(chosen);
        // A logger that no longer has rows gives findText -1, which qMax turns into 0, "전체".
        cbbJournalLogger->setCurrentIndex(qMax(0, at));
    }
    fillTable();
}

void JournalWindow::fillTable() {
    CollectionJournal::Filter filter;
    // The filter keeps its default limit of 500 rows.
    if (cbbJournalLogger->currentIndex() > 0) filter.logger = cbbJournalLogger->currentText();
    if (cbbJournalOutcome->currentIndex() > 0)
        filter.outcome = kOutcomes[cbbJournalOutcome->currentIndex() - 1];
    const QList<Visit> visits = m_journal.recent(filter);
    const QString t = QStringLiteral("yy-MM-dd hh:mm:ss");
    // Setting the row count first sizes the table; setItem then replaces any item left from the
    // previous fill.
    stgJournal->setRowCount(int(visits.size()));
    for (int r = 0; r < int(visits.size()); ++r) {
        const Visit& v = visits[r];
        const QStringList cells{v.logger,
                                v.logId,
                                QString::number(v.port),
                                v.start.toString(t),
                                v.end.toString(t),
                                VisitTexts::outcome(v.outcome),
                                VisitTexts::reason(v.reason),
                                QString::number(v.bytesRead),
                                QString::number(v.linesRead),
                                QString::number(v.linesSaved),
                                v.filesDeleted ? QStringLiteral("삭제") : QStringLiteral("보존")};
        for (int c = 0; c < int(cells.size()); ++c)
            stgJournal->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // The count of rows listed, after any filter.
    lblJournalState->setText(QStringLiteral("%1건").arg(visits.size()));
}

} // namespace lgx::journal::ui
