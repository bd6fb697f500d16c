#pragma once
#include "journal/CollectionJournal.h"

#include <QTimer>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace lgx::journal::ui {

// "수집 기록": the last visits of the collection journal, filtered by logger and outcome. It reads
// the journal file of the program folder each time it is shown or refreshed, so it also shows what
// a collector running without the window wrote. While shown, it reads the journal again a moment
// after this program recorded a visit.
class JournalWindow : public QWidget {
    Q_OBJECT
public:
    explicit JournalWindow(QWidget* parent = nullptr);

    // Reads the journal again and fills the filters and the table.
    void refresh();

    QComboBox* cbbJournalLogger;
    QComboBox* cbbJournalOutcome;
    QPushButton* btnJournalRefresh;
    QTableWidget* stgJournal;
    QLabel* lblJournalState;

    static QString caption() { return QStringLiteral("수집 기록"); }
    // The button "수집 기록" (`btnJournal`) placed after `neighbour` in its layout; it shows this
    // window with the journal read again.
    QPushButton* addOpenButton(QWidget* neighbour);

private:
    void fillTable();

    CollectionJournal m_journal;
    QTimer m_refreshSoon;
};

} // namespace lgx::journal::ui
