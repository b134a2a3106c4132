#pragma once

#include "admin/core/RegisterWatch.h"
#include "results/Report.h"

#include <QWidget>

class CheckList;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QSpinBox;
class QTreeWidget;
class RegisterFollow;

// The page "Отчеты": attempts chosen by group, test, date and score (the unfinished ones on
// request), listed by "Старт" and sorted by a click on a column heading.
class TFReportsPage : public QWidget
{
    Q_OBJECT
public:
    TFReportsPage(AdminDatabase &db, RegisterFollow &follow, QWidget *parent = nullptr);

    // What changed in the register, each time the page is shown and while it is on screen: the
    // group and test lists read afresh, keeping the check marks of the entries still there (a
    // new entry is ticked when all were), and the report on show built again with the page's
    // choices, keeping its order and the row the user is on. Nothing that stays the same is
    // rebuilt.
    void followRegister(const admin::RegisterChanges &changes);
    // "Сегодня": the date filter on, "Точно", today.
    void BitBtn1Click();
    // "Старт": builds the report.
    void BitBtn3Click();
    // The report of the register as it is now, with the page's choices, in the order the
    // headings were last clicked to; a register that can't be read is said in a box.
    void buildReport();
    // A click on a column heading: ascending, descending at a second click on it.
    void sortByColumn(int column);

    // What the filters say now.
    admin::ReportFilter filter() const;
    const QVector<admin::ReportRow> &rows() const { return m_rows; }
    CheckList *groupList() const { return m_groups; }
    CheckList *testList() const { return m_tests; }
    QTreeWidget *reportList() const { return m_list; }

Q_SIGNALS:
    // "Пересчитать по тесту…".
    void regradeRequested();

private:
    void refill();
    QWidget *createListsRow();
    QWidget *createFilterPanel();
    QWidget *checkListBox(const QString &heading, CheckList *list, const QString &checkAllName,
                          const QString &uncheckAllName);
    void applySort();
    void showRows();
    void exportReport();

    admin::ReportBuilder m_builder;
    RegisterFollow &m_follow;
    QVector<admin::ReportRow> m_rows;
    bool m_reportShown = false;  // "Старт" was pressed: the report follows the register
    CheckList *m_groups;
    CheckList *m_tests;
    QCheckBox *m_byDate = nullptr;
    QComboBox *m_dateCrit = nullptr;
    QDateEdit *m_date = nullptr;
    QCheckBox *m_byBalls = nullptr;
    QComboBox *m_ballsCrit = nullptr;
    QSpinBox *m_balls = nullptr;
    QCheckBox *m_unfinished = nullptr;
    QTreeWidget *m_list = nullptr;
    int m_sortColumn = -1;  // none clicked yet: the report's own order
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
