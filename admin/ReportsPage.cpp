/*
 * Lists attempts chosen by group, test, date and points as a report that can be sorted and
 * exported. The controls are read by filter() when a report is built, so changing them doesn't by
 * itself alter the one on show. m_rows holds the report in its shown order: building and sorting
 * change it, showRows() draws the list from it and the export passes it on. After the first
 * successful build followRegister() keeps the report in step with the register, using the ticks,
 * filters and sort order as they are at that moment.
 */
#include "admin/ReportsPage.h"

#include "admin/CheckList.h"
#include "admin/PageParts.h"
#include "admin/Panels.h"
#include "admin/RegisterFollow.h"
#include "admin/SheetOpener.h"
#include "admin/core/AdminMessages.h"
#include "store/TableFormat.h"
#include "ui/MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <limits>

namespace {

using pageparts::button;

// The list's column number is taken as a ReportColumn, so the headings have to stand in the order
// of that enum. A number outside it gives an empty text.
QString itemText(const admin::ReportRow &row, int column)
{
    switch (admin::ReportColumn(column)) {
    case admin::ReportColumn::Number: return QString::number(row.Number);
    case admin::ReportColumn::Name: return row.Name;
    case admin::ReportColumn::Group: return row.Group;
    case admin::ReportColumn::Test: return row.Test;
    case admin::ReportColumn::Mark: return row.Mark;
    case admin::ReportColumn::Balls: return QString::number(row.Balls);
    case admin::ReportColumn::Date: return row.DateText;
    case admin::ReportColumn::Away: return attemptsignals::awayText(row.Away);
    }
    return {};
}

}  // namespace

TFReportsPage::TFReportsPage(AdminDatabase &db, RegisterFollow &follow, QWidget *parent)
    : QWidget(parent)
    , m_builder(db)
    , m_follow(follow)
    , m_groups(new CheckList(QStringLiteral("RepGroups"), this))
    , m_tests(new CheckList(QStringLiteral("RepTests"), this))
{
    setObjectName(QStringLiteral("TSReports"));
    // With the view's sorting off, the entries aren't reordered by their captions.
    m_groups->setSortingEnabled(false);
    m_tests->setSortingEnabled(false);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("FullRepList"));
    m_list->setRootIsDecorated(false);
    m_list->setAlternatingRowColors(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setHeaderLabels(admin::reportHeadings());
    // Only clicks are switched on, not the view's own sorting, which would compare the cells as
    // text and put 10 points before 9. sortByColumn() sorts the report rows instead.
    m_list->header()->setSectionsClickable(true);
    // No arrow until a heading is clicked, but its room is kept in every heading from the start,
    // so the columns keep their widths at the first sort too.
    m_list->header()->setSortIndicator(-1, Qt::AscendingOrder);
    m_list->header()->setSortIndicatorShown(true);
    // The columns fit the window and keep still when the rows are sorted: the names of the
    // learners and groups and the titles share the room the other columns leave.
    m_list->header()->setStretchLastSection(false);
    // This sets every column, so it has to come before the loop that makes three of them stretch.
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (const admin::ReportColumn column : {admin::ReportColumn::Name, admin::ReportColumn::Group, admin::ReportColumn::Test})
        m_list->header()->setSectionResizeMode(int(column), QHeaderView::Stretch);
    connect(m_list->header(), &QHeaderView::sectionClicked, this, &TFReportsPage::sortByColumn);

    auto *start = button(QStringLiteral("Старт"), QStringLiteral("BitBtn3"), this);
    start->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    connect(start, &QPushButton::clicked, this, &TFReportsPage::BitBtn3Click);
    auto *exportButton = button(QStringLiteral("Экспорт в Excel"), QStringLiteral("BitBtn2"), this);
    connect(exportButton, &QPushButton::clicked, this, &TFReportsPage::exportReport);
    auto *regrade = button(QStringLiteral("Пересчитать по тесту…"), QStringLiteral("BtnRegrade"), this);
    regrade->setToolTip(QStringLiteral("Пересчитать результаты теста после исправления ключа"));
    connect(regrade, &QPushButton::clicked, this, &TFReportsPage::regradeRequested);
    auto *bottom = new QHBoxLayout;
    bottom->setObjectName(QStringLiteral("BottomBar"));
    bottom->addWidget(regrade);
    bottom->addStretch(1);
    bottom->addWidget(start);
    bottom->addWidget(exportButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(createListsRow(), 2);
    layout->addWidget(createFilterPanel());
    layout->addWidget(headingLabel(QStringLiteral("  Отчет:"), QStringLiteral("LFullReport"), this));
    layout->addWidget(m_list, 3);
    layout->addLayout(bottom);
}

// Puts a list, its heading and its two buttons into one box. The heading is named after the list,
// so RepGroups gives LRepGroups. Adding the list to the layout makes the box its parent.
QWidget *TFReportsPage::checkListBox(const QString &heading, CheckList *list, const QString &checkAllName,
                                     const QString &uncheckAllName)
{
    auto *box = new QWidget(this);
    auto *checkAll = button(QStringLiteral("Выделить все"), checkAllName, box);
    auto *uncheckAll = button(QStringLiteral("Снять выделение"), uncheckAllName, box);
    // The list is the connection's context object, so the connection ends with it and the lambda
    // can't run on a deleted list.
    connect(checkAll, &QPushButton::clicked, list, [list] { list->setAllChecked(true); });
    connect(uncheckAll, &QPushButton::clicked, list, [list] { list->setAllChecked(false); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(checkAll);
    buttons->addWidget(uncheckAll);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(headingLabel(heading, QLatin1Char('L') + list->objectName(), box));
    layout->addWidget(list, 1);
    layout->addLayout(buttons);
    return box;
}

QWidget *TFReportsPage::createListsRow()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 against 2 gives the tests twice the groups' share of the width.
    layout->addWidget(checkListBox(QStringLiteral("  Группы:"), m_groups, QStringLiteral("BitBtn6"), QStringLiteral("BitBtn8")), 1);
    layout->addWidget(checkListBox(QStringLiteral("  Тесты:"), m_tests, QStringLiteral("BitBtn7"), QStringLiteral("BitBtn9")), 2);
    return row;
}

QWidget *TFReportsPage::createFilterPanel()
{
    auto *panel = new FoldingPanel(QStringLiteral("Параметры фильтрации:"), QStringLiteral("FilterPanel"), this);
    m_byDate = new QCheckBox(QStringLiteral("Дата тестирования"), panel);
    m_byDate->setObjectName(QStringLiteral("FilterDate"));
    m_dateCrit = new QComboBox(panel);
    m_dateCrit->setObjectName(QStringLiteral("FilterDateCrit"));
    // The order of the entries has to match admin::DateCriterion: filter() casts the index to it,
    // and BitBtn1Click() sets the index from it. Index 2 below is "Точно".
    m_dateCrit->addItems({QStringLiteral("До"), QStringLiteral("После"), QStringLiteral("Точно")});
    m_dateCrit->setCurrentIndex(2);
    m_date = new QDateEdit(QDate::currentDate(), panel);
    m_date->setObjectName(QStringLiteral("FilterDateNo"));
    m_date->setCalendarPopup(true);
    auto *today = button(QStringLiteral("Сегодня"), QStringLiteral("BitBtn1"), panel);
    connect(today, &QPushButton::clicked, this, &TFReportsPage::BitBtn1Click);

    m_byBalls = new QCheckBox(QStringLiteral("Баллы"), panel);
    m_byBalls->setObjectName(QStringLiteral("FilterBalls"));
    m_ballsCrit = new QComboBox(panel);
    m_ballsCrit->setObjectName(QStringLiteral("FilterBallsCrit"));
    // These follow admin::BallsCriterion in the same way; index 1 is "Больше".
    m_ballsCrit->addItems({QStringLiteral("Меньше"), QStringLiteral("Больше"), QStringLiteral("Равно")});
    m_ballsCrit->setCurrentIndex(1);
    m_balls = new QSpinBox(panel);
    m_balls->setObjectName(QStringLiteral("FilterBallsNo"));
    // A spin box starts with the range 0 to 99, which would shut out higher and negative scores.
    // Its value stays 0, so the untouched filter, once ticked, asks for more than 0 points.
    m_balls->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    // A test of the list takes its timed-out attempts always, the unfinished ones on request.
    m_unfinished = new QCheckBox(QStringLiteral("Незавершенные попытки"), panel);
    m_unfinished->setObjectName(QStringLiteral("FilterUnfinished"));

    auto *grid = new QGridLayout;
    grid->addWidget(m_byDate, 0, 0);
    grid->addWidget(m_dateCrit, 0, 1);
    grid->addWidget(m_date, 0, 2);
    grid->addWidget(today, 0, 3);
    grid->addWidget(m_byBalls, 1, 0);
    grid->addWidget(m_ballsCrit, 1, 1);
    grid->addWidget(m_balls, 1, 2);
    grid->addWidget(m_unfinished, 2, 0, 1, 3);
    // The empty fifth column takes the spare width and keeps the controls together at the left.
    grid->setColumnStretch(4, 1);
    panel->contentLayout()->addLayout(grid);
    return panel;
}

void TFReportsPage::refill()
{
    try {
        // The check lists are touched only after this has succeeded; on either kind of failure the
        // old entries and their ticks stay.
        if (!m_builder.fillLists()) {
            ui::messages().message(admin::adminText("sCantPrepareDBShort"));
            return;
        }
    } catch (const EDatabaseError &error) {
        ui::messages().error(error.message());
        return;
    }
    // The lists read afresh keep the teacher's choices, so the report on screen still matches them.
    QVector<CheckList::Entry> groups;
    for (const admin::GroupItem &group : m_builder.groups())
        groups.append({group.Name, group.Id, group.Comment});
    // Matching by number lets a group keep its tick when it is renamed. The tests below are
    // matched by caption, the same text filter() selects them by.
    m_groups->setEntries(groups, CheckList::Match::ById);
    QVector<CheckList::Entry> tests;
    for (const admin::TestTitle &test : m_builder.tests())
        tests.append({test.Caption, test.FirstId, test.Caption});
    m_tests->setEntries(tests, CheckList::Match::ByCaption);
}

void TFReportsPage::followRegister(const admin::RegisterChanges &changes)
{
    if (!changes.any())
        return;
    // The lists come before the report because filter() reads its groups and tests from their
    // ticks: a new entry that comes in ticked is then part of the report built below.
    refill();
    // Until a report has been built there is nothing to follow beyond the lists.
    if (!m_reportShown)
        return;
    QVector<admin::ReportRow> rows;
    try {
        // Built into a local variable, so that an error leaves m_rows and the list on screen as
        // they were.
        rows = m_builder.build(filter());
    } catch (const EDatabaseError &error) {
        ui::messages().error(error.message());
        return;
    }
    // m_rows is in sorted order, so the new rows are sorted before the two are compared. Otherwise
    // the same rows in another order would count as a change and redraw the list for nothing.
    if (m_sortColumn >= 0)
        admin::sortReport(rows, admin::ReportColumn(m_sortColumn), m_sortOrder);
    if (rows == m_rows)
        return;
    m_rows = rows;
    showRows();
}

void TFReportsPage::BitBtn1Click()
{
    // Only the controls are set here; a report on show keeps its rows until it is built again.
    m_byDate->setChecked(true);
    m_dateCrit->setCurrentIndex(int(admin::DateCriterion::Exactly));
    m_date->setDate(QDate::currentDate());
}

// The date and the points are filled in even when their boxes are unticked; ByDate and ByBalls
// tell whether they count.
admin::ReportFilter TFReportsPage::filter() const
{
    admin::ReportFilter filter;
    filter.Groups = m_groups->checkedCaptions();
    filter.Tests = m_tests->checkedCaptions();
    filter.ByDate = m_byDate->isChecked();
    filter.DateCrit = admin::DateCriterion(m_dateCrit->currentIndex());
    filter.Date = m_date->date();
    filter.ByBalls = m_byBalls->isChecked();
    filter.BallsCrit = admin::BallsCriterion(m_ballsCrit->currentIndex());
    filter.Balls = m_balls->value();
    filter.Unfinished = m_unfinished->isChecked();
    return filter;
}

void TFReportsPage::BitBtn3Click()
{
    buildReport();
}

void TFReportsPage::buildReport()
{
    try {
        // The report holds what the testers recorded up to now, not up to the last look.
        m_follow.catchUp();
        // catchUp() emits its signal before it returns, so if followRegister() is connected
        // directly, the lists are already refilled and filter() reads their present ticks.
        m_rows = m_builder.build(filter());
        // Set only after a successful build, so a failed first attempt doesn't make the page
        // follow a report that never appeared. It stays set from then on.
        m_reportShown = true;
    } catch (const EDatabaseError &error) {
        ui::messages().error(error.message());
        // m_rows is assigned only once build() has returned, so after an error the earlier report
        // stays on screen.
        return;
    }
    // A new report keeps the order the headings were last clicked to.
    applySort();
    showRows();
}

void TFReportsPage::sortByColumn(int column)
{
    // A second click on the same heading turns the order round.
    const bool again = column == m_sortColumn && m_sortOrder == Qt::AscendingOrder;
    // Clicks on one heading go ascending, descending, ascending again, and another heading starts
    // at ascending. The rows at hand are only reordered; the register isn't read.
    m_sortOrder = again ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortColumn = column;
    applySort();
    showRows();
}

void TFReportsPage::applySort()
{
    // Before the first click the rows keep the order build() gave them.
    if (m_sortColumn < 0)
        return;
    admin::sortReport(m_rows, admin::ReportColumn(m_sortColumn), m_sortOrder);
    // The arrow is set from the same column and order as the rows, so it is right even when
    // sortByColumn() is called from code and not by a click.
    m_list->header()->setSortIndicator(m_sortColumn, m_sortOrder);
}

void TFReportsPage::showRows()
{
    // The row the user is on and the scrolled place stay when the report is built again.
    const pageparts::KeptPlace place(m_list);
    // The place has to be taken before this, because clear() deletes the current item it is read
    // from.
    m_list->clear();
    // The items are gathered and added in one call, which costs the view less than taking a long
    // report row by row.
    QList<QTreeWidgetItem *> items;
    items.reserve(m_rows.size());
    for (const admin::ReportRow &row : m_rows) {
        QStringList texts;
        for (int column = 0; column < m_list->columnCount(); ++column)
            texts.append(itemText(row, column));
        auto *item = new QTreeWidgetItem(texts);
        // KeptPlace looks for this number by default. It belongs to the attempt, so the user's row
        // is found again wherever sorting or a new build has put it.
        item->setData(0, Qt::UserRole, row.AttemptId);
        items.append(item);
    }
    m_list->addTopLevelItems(items);
    place.restore();
}

void TFReportsPage::exportReport()
{
    try {
        // The sheet holds what the testers recorded up to now.
        m_follow.catchUp();
    } catch (const EDatabaseError &error) {
        ui::messages().error(error.message());
        // No sheet is opened when the register can't be read, even if an earlier report is still
        // on screen.
        return;
    }
    // Nothing is built here: new attempts reach m_rows only through followRegister(), and changed
    // filter choices alone don't reach the sheet. Rows go out in the order shown, and before the
    // first report there are none.
    openSheet(admin::reportSheet(m_rows), admin::adminText("sSheetReport"));
}
