/*
 * Builds the page's lists and grids and runs its commands as a chain of refreshes: groups decide
 * the learners, the selected learner decides the attempts, and the selected attempt decides the
 * statistics and answers. Commands change data through m_editor, then refill the lists from
 * m_register and m_browser. Rows carry ids in their user role, and these ids are looked up again
 * when a row is used. Refills silence the list signals and call the next refresh themselves.
 * Errors end in guarded as a message box, or in submitted as text for the open dialog.
 */
#include "admin/UsersPage.h"

#include "admin/CheckList.h"
#include "admin/GroupDialog.h"
#include "admin/NewUserBatchDialog.h"
#include "admin/NewUserDialog.h"
#include "admin/Panels.h"
#include "admin/SheetOpener.h"
#include "admin/UserList.h"
#include "admin/core/AdminMessages.h"
#include "admin/core/Register.h"
#include "admin/core/RegisterMessages.h"
#include "results/AdminDatabase.h"
#include "results/LearnerTime.h"
#include "store/TableFormat.h"
#include "ui/HtmlLabel.h"
#include "ui/MessageService.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using admin::adminText;

namespace {

// A null entry in the list stands for a separator. The actions are shared with the popups, so
// disabling one shows in both places.
QToolBar *iconBar(const QString &name, const QList<QAction *> &actions, QWidget *parent)
{
    auto *bar = new QToolBar(name, parent);
    bar->setObjectName(name);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setIconSize(QSize(16, 16));
    for (QAction *action : actions) {
        if (action)
            bar->addAction(action);
        else
            bar->addSeparator();
    }
    return bar;
}

// The menu belongs to the widget and is built once, then shown at each request. A null entry makes
// a separator, as in iconBar. popup() returns at once, so the chosen action runs later from the
// event loop.
void attachPopup(QWidget *widget, const QString &name, const QList<QAction *> &actions)
{
    auto *popup = new QMenu(widget);
    popup->setObjectName(name);
    for (QAction *action : actions) {
        if (action)
            popup->addAction(action);
        else
            popup->addSeparator();
    }
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(widget, &QWidget::customContextMenuRequested, popup,
                     [widget, popup](const QPoint &at) { popup->popup(widget->mapToGlobal(at)); });
}

QTableWidget *grid(const QString &name, const QStringList &headings, QWidget *parent)
{
    auto *table = new QTableWidget(0, int(headings.size()), parent);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(headings);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->horizontalHeader()->setHighlightSections(false);
    table->horizontalHeader()->setSectionsClickable(false);
    return table;
}

// Column widths of the original forms, widened where a heading or a value would not fit.
void setColumnWidths(QTableWidget *table, const QList<int> &widths)
{
    // Each column gets the largest of three widths: the given one, the heading plus 16 pixels, and
    // the contents. Given 59, a heading of 50 and contents of 40, the result is 66. The table must
    // have a heading item for every entry in widths, since its text is read unchecked.
    const QFontMetrics metrics(table->horizontalHeader()->font());
    for (int column = 0; column < widths.size(); ++column) {
        const QString heading = table->horizontalHeaderItem(column)->text();
        table->resizeColumnToContents(column);
        table->setColumnWidth(column, std::max({widths[column], metrics.horizontalAdvance(heading) + 16,
                                                table->columnWidth(column)}));
    }
}

// Minimum widths of the statistics columns from left to right, used when the grid is built and
// again whenever an attempt is shown.
const QList<int> kStatWidths{59, 60, 57, 95, 49, 63, 92};

QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // Leaving out the editable flag keeps the cell read-only by itself, apart from the table's
    // edit triggers.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// These two columns hold the long texts: showSelectedAttempt fills them, and showAnswerCell reacts
// to clicks in them and nowhere else.
constexpr int kQuestionColumn = 2;
constexpr int kAnswerColumn = 3;

}  // namespace

// The order of the calls matters: both sides must exist before connectActions, which hangs a popup
// on m_attempts. The three dialogs are made once with the page as parent, which deletes them, and
// are used again for every question.
TFUsersPage::TFUsersPage(admin::Register &reg, AdminDatabase &db, const ActionLookup &actions, QWidget *parent)
    : QWidget(parent)
    , m_register(reg)
    , m_editor(db)
    , m_browser(db)
    , m_db(db)
    , m_groupDialog(new TFGroup(this))
    , m_userDialog(new TFDBNewUser(this))
    , m_batchDialog(new TFDBNewUserBatch(this))
{
    setObjectName(QStringLiteral("TSUsers"));
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(createGroupsSide(actions));
    splitter->addWidget(createAttemptsSide());
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({350, 630});
    splitter->setChildrenCollapsible(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);
    connectActions(actions);
}

TFUsersPage::~TFUsersPage() = default;

// Builds the group list over the learner list and wires the first links of the refresh chain. The
// selection handler reaches into m_attempts, which createAttemptsSide makes later, so no learner
// may be selected before both sides are built.
QWidget *TFUsersPage::createGroupsSide(const ActionLookup &actions)
{
    auto *side = new QWidget(this);
    auto *groupsPanel = new FoldingPanel(QStringLiteral("Группы:"), QStringLiteral("GroupPanel"), side);
    m_groups = new CheckList(QStringLiteral("GroupCheck"), groupsPanel);
    m_groups->setSortingEnabled(false);  // the register keeps the order
    groupsPanel->contentLayout()->addWidget(iconBar(QStringLiteral("GroupBar"),
        {actions("AGroupAdd"), actions("AGroupEdit"), actions("AGroupDel"), nullptr, actions("AGroupCheckAll"),
         actions("AGroupCheckNone")},
        groupsPanel));
    groupsPanel->contentLayout()->addWidget(m_groups);
    attachPopup(m_groups, QStringLiteral("GroupPopup"),
                {actions("AGroupAdd"), actions("AGroupEdit"), actions("AGroupDel"), nullptr, actions("AGroupCheckAll"),
                 actions("AGroupCheckNone"), nullptr, actions("ARefreshGroupsList")});

    m_users = new UserList(side);
    // Turns off the sorting that UserList switches on for itself, so learners stay in the order in
    // which AUserUpdate adds them.
    m_users->setSortingEnabled(false);
    attachPopup(m_users, QStringLiteral("UserPopup"),
                {actions("AUserAdd"), actions("AUserEdit"), actions("AUserDel"), nullptr, actions("AUserUpdate")});

    auto *layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(groupsPanel, 2);
    layout->addWidget(headingLabel(QStringLiteral("  Пользователи:"), QStringLiteral("LUsers"), side));
    layout->addWidget(iconBar(QStringLiteral("UserBar"),
                              {actions("AUserAdd"), actions("AUserEdit"), actions("AUserDel"), nullptr,
                               actions("AUserAddBatch")},
                              side));
    layout->addWidget(m_users, 3);

    // groupChanged has its own guarded call, so this connection needs none around it.
    connect(m_groups, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) { groupChanged(item); });
    // Clicking a group's name alters no check mark and so raises no itemChanged; the learners are
    // read again all the same.
    connect(m_groups, &QTreeWidget::itemClicked, this, [this] { guarded([this] { AUserUpdate(); }); });
    connect(m_groups, &CheckList::userDropped, this, [this](qint32 userId, QTreeWidgetItem *target) {
        guarded([&] { moveUserToGroup(userId, target); });
    });
    // A click and the keyboard both change the selection, which the attempt list follows.
    connect(m_users, &QTreeWidget::itemSelectionChanged, this, [this] { guarded([this] { ATestTableUpdate(); }); });
    return side;
}

// Builds the attempt list, the statistics and the answer grid, and connects the attempt selection
// to showSelectedAttempt. The closing ClearAttemptDisplay touches the labels and both grids, so it
// has to come after all of them are created.
QWidget *TFUsersPage::createAttemptsSide()
{
    auto *side = new QWidget(this);
    auto *attemptsPanel = new FoldingPanel(QStringLiteral("Пройденые тесты:"), QStringLiteral("TestsPanel"), side);
    m_attempts = new QTreeWidget(attemptsPanel);
    m_attempts->setObjectName(QStringLiteral("TestsList"));
    m_attempts->setHeaderHidden(true);
    m_attempts->setRootIsDecorated(false);
    // The title, then when the attempt began and its points and mark.
    m_attempts->setColumnCount(3);
    m_attempts->header()->setStretchLastSection(false);
    m_attempts->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_attempts->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_attempts->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_attempts->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_attempts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_attempts->setMinimumHeight(113);
    // Lets the page see key presses meant for the list, so that eventFilter can turn Delete into a
    // deletion.
    m_attempts->installEventFilter(this);
    attemptsPanel->contentLayout()->addWidget(m_attempts);
    attemptsPanel->addTitleWidget(exportButton(QStringLiteral("BitBtn5"),
                                               QStringLiteral("Экспорт в Excel результатов по текущему тестируемому"),
                                               [this] { exportLearner(); }));
    connect(m_attempts, &QTreeWidget::itemSelectionChanged, this, [this] { guarded([this] { showSelectedAttempt(); }); });

    m_statPanel = new FoldingPanel(QStringLiteral("Статистика:"), QStringLiteral("StatPanel"), side);
    m_stat = grid(QStringLiteral("StatGrid"), admin::statisticsHeadings(), m_statPanel);
    m_stat->setRowCount(1);
    m_stat->setWordWrap(false);
    setColumnWidths(m_stat, kStatWidths);
    m_stat->horizontalHeader()->setStretchLastSection(true);
    // Room for the scroll bar that a narrow window needs to show the last columns.
    m_stat->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height adds up the heading, one row, the frame above and below, and the horizontal
    // scroll bar, so the single row stays visible when the bar appears.
    m_stat->setFixedHeight(m_stat->horizontalHeader()->sizeHint().height() + m_stat->verticalHeader()->defaultSectionSize()
                           + 2 * m_stat->frameWidth() + m_stat->horizontalScrollBar()->sizeHint().height());
    m_mark = new ui::HtmlLabel(m_statPanel);
    m_mark->setObjectName(QStringLiteral("Mark"));
    auto *markRow = new QHBoxLayout;
    markRow->addWidget(headingLabel(QStringLiteral("Оценка:"), QStringLiteral("LMark"), m_statPanel));
    markRow->addWidget(m_mark, 1);
    // What the tester kept beside the attempt: the time it was given and the learner's leavings
    // of its window.
    m_allowedTime = new QLabel(m_statPanel);
    m_allowedTime->setObjectName(QStringLiteral("AllowedTime"));
    m_away = new QLabel(m_statPanel);
    m_away->setObjectName(QStringLiteral("Away"));
    auto *keptRow = new QHBoxLayout;
    keptRow->addWidget(headingLabel(QStringLiteral("Отведено времени:"), QStringLiteral("LAllowedTime"), m_statPanel));
    keptRow->addWidget(m_allowedTime);
    keptRow->addSpacing(16);
    keptRow->addWidget(headingLabel(QStringLiteral("Уходы из окна:"), QStringLiteral("LAway"), m_statPanel));
    keptRow->addWidget(m_away);
    keptRow->addStretch(1);
    m_statPanel->contentLayout()->addWidget(m_stat);
    m_statPanel->contentLayout()->addLayout(markRow);
    m_statPanel->contentLayout()->addLayout(keptRow);

    m_answers = grid(QStringLiteral("ReportGrid"), admin::answerHeadings(), side);
    setColumnWidths(m_answers, {43, 55, 235, 235});
    // The question takes the room a wide window gives; the other columns keep their widths.
    m_answers->horizontalHeader()->setSectionResizeMode(kQuestionColumn, QHeaderView::Stretch);
    // Rows follow the font but never fall below 18 pixels: a font 13 high would give 17 and is
    // raised to 18, while one 20 high gives 24.
    m_answers->verticalHeader()->setDefaultSectionSize(qMax(18, m_answers->fontMetrics().height() + 4));
    m_answers->setWordWrap(false);
    connect(m_answers, &QTableWidget::cellClicked, this, &TFUsersPage::showAnswerCell);

    auto *layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(attemptsPanel, 1);
    layout->addWidget(m_statPanel);
    auto *answersHeading = new QHBoxLayout;
    answersHeading->addWidget(headingLabel(QStringLiteral("  Отчет:"), QStringLiteral("LReport"), side), 1);
    answersHeading->addWidget(exportButton(QStringLiteral("BitBtn4"), QStringLiteral("Экспорт в Excel результатов по данному тесту"),
                                           [this] { exportAttempt(); }));
    layout->addLayout(answersHeading);
    layout->addWidget(m_answers, 3);
    // Starts the display in the same blank state that it has whenever no attempt is selected.
    ClearAttemptDisplay();
    return side;
}

QToolButton *TFUsersPage::exportButton(const QString &name, const QString &hint, const std::function<void()> &run)
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    // The slot keeps its own copy of run, because the reference passed in ends with this call.
    // Running it through guarded means the export methods need no error handling for the database.
    connect(button, &QToolButton::clicked, this, [this, run] { guarded(run); });
    return button;
}

// Reads the attempt again by its id instead of collecting texts from the grids. No selection and
// an attempt that can't be found lead to the same request to choose one. openSheet reports its own
// write errors, so its result isn't needed here.
void TFUsersPage::exportAttempt()
{
    const QList<QTreeWidgetItem *> selected = m_attempts->selectedItems();
    const std::optional<admin::AttemptView> attempt =
        selected.isEmpty() ? std::nullopt : m_browser.attempt(selected.first()->data(0, Qt::UserRole).toInt());
    if (!attempt) {
        ui::messages().message(admin::adminText("sChooseAttempt"));
        return;
    }
    openSheet(admin::attemptSheet(*attempt), admin::adminText("sSheetTest"));
}

// Takes the ids and titles from the rows now listed, so the sheet is given the same attempts in
// the same order as on screen. Only those two fields are filled in; the details come through the
// callback, which asks m_browser by id.
void TFUsersPage::exportLearner()
{
    const std::optional<admin::UserItem> learner = m_register.user(selectedUserId());
    if (!learner) {
        ui::messages().message(admin::adminText("sChooseLearner"));
        return;
    }
    QVector<admin::AttemptItem> items;
    for (int i = 0; i < m_attempts->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = m_attempts->topLevelItem(i);
        admin::AttemptItem attempt;
        attempt.Id = item->data(0, Qt::UserRole).toInt();
        attempt.Caption = item->text(0);
        items.append(attempt);
    }
    openSheet(admin::learnerSheet(*learner, items, [this](qint32 id) { return m_browser.attempt(id); }),
              admin::adminText("sSheetLearner"));
}

// Ties each named action to a method of the page. Every command goes through guarded, so the
// methods themselves may let store errors out.
void TFUsersPage::connectActions(const ActionLookup &actions)
{
    const auto bind = [&](const char *name, void (TFUsersPage::*command)()) {
        // The method pointer is copied into the slot, as bind and its arguments are gone by the
        // time the action is triggered.
        connect(actions(name), &QAction::triggered, this, [this, command] { guarded([this, command] { (this->*command)(); }); });
    };
    bind("AGroupAdd", &TFUsersPage::AGroupAdd);
    bind("AGroupEdit", &TFUsersPage::AGroupEdit);
    bind("AGroupDel", &TFUsersPage::AGroupDel);
    bind("AGroupCheckAll", &TFUsersPage::AGroupCheckAll);
    bind("AGroupCheckNone", &TFUsersPage::AGroupCheckNone);
    bind("ARefreshGroupsList", &TFUsersPage::ARefreshGroupsList);
    bind("AUserAdd", &TFUsersPage::AUserAdd);
    bind("AUserEdit", &TFUsersPage::AUserEdit);
    bind("AUserDel", &TFUsersPage::AUserDel);
    bind("AUserAddBatch", &TFUsersPage::AUserAddBatch);
    bind("AUserUpdate", &TFUsersPage::AUserUpdate);
    bind("ATestTableUpdate", &TFUsersPage::ATestTableUpdate);
    // The regrade is the main window's; the attempt list offers it where a wrong mark shows.
    attachPopup(m_attempts, QStringLiteral("TestsPopup"), {actions("ARegrade")});
}

// Defined here because turning UserList into its base class needs the full class, which the header
// only declares by name.
QTreeWidget *TFUsersPage::userList() const
{
    return m_users;
}

// The boundary between commands and the event loop: an exception must not travel through Qt's
// signal delivery. EDatabaseError comes first so that its own message() is used; other standard
// exceptions have their text read as UTF-8. Whatever the command did before it threw stays done,
// as nothing is rolled back here.
void TFUsersPage::guarded(const std::function<void()> &command)
{
    try {
        command();
    } catch (const EDatabaseError &error) {
        ui::messages().error(error.message());
    } catch (const std::exception &error) {
        ui::messages().error(QString::fromUtf8(error.what()));
    }
}

// The counterpart of guarded for dialogs: the error becomes the returned text instead of a message
// box. An empty string means the change was accepted, so a change has to return empty on success
// and its refusal otherwise.
QString TFUsersPage::submitted(const std::function<QString()> &change)
{
    try {
        return change();
    } catch (const EDatabaseError &error) {
        return error.message();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
}

// Filling comes first because checking works on the groups the register holds. AGroupCheckAll then
// redraws the list with its marks and loads the learners.
void TFUsersPage::startUp()
{
    guarded([this] {
        FillGroupList();
        AGroupCheckAll();
    });
}

// On failure the message is shown and the list keeps its present rows. Learners aren't refreshed
// here; callers follow up with AUserUpdate or a command that includes it.
bool TFUsersPage::FillGroupList()
{
    if (!m_register.fillGroups()) {
        ui::messages().message(adminText("sCantPrepareDB"));
        return false;
    }
    showGroups();
    return true;
}

// Redraws the list from the register's groups without reading the database. The current group is
// remembered by id, because clear() destroys the items; if that group is gone, no row is made
// current here.
void TFUsersPage::showGroups()
{
    const qint32 current = CheckList::idOf(m_groups->currentItem());
    // Setting a check mark raises itemChanged. The flag makes groupChanged ignore it; otherwise
    // each row drawn would write back to the register and reload the learners while its groups are
    // still being walked.
    m_showingGroups = true;
    m_groups->clear();
    for (const admin::GroupItem &group : m_register.groups()) {
        QTreeWidgetItem *item = m_groups->addEntry(group.Name, group.Id, group.Comment);
        item->setCheckState(0, group.Checked ? Qt::Checked : Qt::Unchecked);
        if (group.Id == current)
            m_groups->setCurrentItem(item);
    }
    m_showingGroups = false;
}

void TFUsersPage::groupChanged(QTreeWidgetItem *item)
{
    if (m_showingGroups)
        return;
    // The register holds the real check marks, so it is told first; AUserUpdate then asks it for
    // the learners that match.
    m_register.setChecked(CheckList::idOf(item), item->checkState(0) == Qt::Checked);
    guarded([this] { AUserUpdate(); });
}

void TFUsersPage::AGroupCheckAll()
{
    // The marks are set in the register and the list is redrawn from it. Since showGroups
    // suppresses groupChanged, the learners are refreshed once at the end and not once per group.
    m_register.checkAll();
    showGroups();
    AUserUpdate();
}

void TFUsersPage::AGroupCheckNone()
{
    m_register.checkNone();
    showGroups();
    AUserUpdate();
}

void TFUsersPage::ARefreshGroupsList()
{
    FillGroupList();
    AUserUpdate();
}

void TFUsersPage::AUpdateDB()
{
    // The tables read afresh; the groups the teacher has checked stay checked.
    m_register.reloadFromDisk();
    FillGroupList();
    AUserUpdate();
}

// Refills the learners from the register and then the attempts. Callers must have brought the
// register up to date beforehand, since nothing is read from disk by this method itself.
void TFUsersPage::AUserUpdate()
{
    // Must be read before clear(), which takes the selection away.
    const qint32 current = selectedUserId();
    m_users->setEnabled(false);
    // Clearing a list with a selection would raise itemSelectionChanged and refresh the attempts
    // halfway through. With the signals blocked this happens once, by the direct call at the end.
    const QSignalBlocker quiet(m_users);
    m_users->clear();
    for (const admin::UserItem &user : m_register.users())
        m_users->addUser(user.Name, user.GroupName, user.UserId);
    m_users->resizeColumnToContents(1);
    // The group column fits its contents but is at least 80 wide: contents of 64 give 80, contents
    // of 120 stay 120.
    m_users->setColumnWidth(1, qMax(80, m_users->columnWidth(1)));
    m_users->setEnabled(true);
    // The refreshed list has no selection, so the attempt list empties; the current row is
    // kept only to let the keyboard go on from where it was.
    if (current >= 0)
        for (int i = 0; i < m_users->topLevelItemCount(); ++i)
            if (UserList::userIdOf(m_users->topLevelItem(i)) == current)
                m_users->setCurrentItem(m_users->topLevelItem(i), 0, QItemSelectionModel::NoUpdate);
    ATestTableUpdate();
}

// Goes by the selection and not the current row, because AUserUpdate leaves a row current without
// selecting it. Commands on a learner therefore do nothing, or ask for a choice, until one is
// selected again.
qint32 TFUsersPage::selectedUserId() const
{
    const QList<QTreeWidgetItem *> selected = m_users->selectedItems();
    return selected.isEmpty() ? -1 : UserList::userIdOf(selected.first());
}

// Lists the attempts of the selected learner, passing -1 when there is none. Blocked signals keep
// showSelectedAttempt from running while rows vanish, so the details below are cleared explicitly
// at the end.
void TFUsersPage::ATestTableUpdate()
{
    const QSignalBlocker quiet(m_attempts);
    m_attempts->clear();
    const QLocale locale;
    for (const admin::AttemptItem &attempt : m_browser.attemptsOf(selectedUserId())) {
        // The mark may carry the tester's formatting; the list shows its words.
        const QString mark = QTextDocumentFragment::fromHtml(attempt.Mark).toPlainText();
        // With 7 points and the mark "<b>good</b>" the row shows "7 (good)"; with no words in the
        // mark it shows "7". The points are put in first, so a percent sign within the mark is
        // never taken for a placeholder.
        const QString result = mark.isEmpty() ? QString::number(attempt.Balls) : QStringLiteral("%1 (%2)").arg(attempt.Balls).arg(mark);
        auto *item = new QTreeWidgetItem(m_attempts, {attempt.Caption, locale.toString(attempt.Started, QLocale::ShortFormat), result});
        item->setData(0, Qt::UserRole, attempt.Id);
    }
    ClearAttemptDisplay();
}

// Puts the details into the state for no attempt. The statistics get blank cells, and setItem
// deletes those they replace. The answer grid keeps one row without items, which is why
// showAnswerCell has to check for null.
void TFUsersPage::ClearAttemptDisplay()
{
    m_mark->setCaption(QString());
    m_allowedTime->clear();
    m_away->clear();
    for (int column = 0; column < m_stat->columnCount(); ++column)
        m_stat->setItem(0, column, cell(QString()));
    m_answers->clearContents();
    m_answers->setRowCount(1);
}

// Shows the selected attempt in the labels and both grids. An empty selection and an id that the
// browser no longer finds both end in a cleared display, so details of an earlier attempt don't
// linger.
void TFUsersPage::showSelectedAttempt()
{
    const QList<QTreeWidgetItem *> selected = m_attempts->selectedItems();
    const std::optional<admin::AttemptView> view =
        selected.isEmpty() ? std::nullopt : m_browser.attempt(selected.first()->data(0, Qt::UserRole).toInt());
    if (!view) {
        ClearAttemptDisplay();
        return;
    }
    m_mark->setCaption(view->Statistics.Mark);
    m_allowedTime->setText(attemptsignals::allowedTimeText(view->Allowed));
    m_away->setText(attemptsignals::awayText(view->Away));
    const QStringList cells = view->Statistics.cells();
    // Stops at the shorter of the two, so a difference between the values and the headings can't
    // write outside the grid.
    for (int column = 0; column < cells.size() && column < m_stat->columnCount(); ++column)
        m_stat->setItem(0, column, cell(cells[column]));
    // Measured again because these values may be wider than those of the attempt shown before.
    setColumnWidths(m_stat, kStatWidths);
    m_answers->clearContents();
    m_answers->setRowCount(int(view->Answers.size()));
    for (int row = 0; row < view->Answers.size(); ++row) {
        const admin::AnswerRow &answer = view->Answers[row];
        m_answers->setItem(row, 0, cell(QString::number(answer.Number)));
        m_answers->setItem(row, 1, cell(QString::number(answer.Balls)));
        m_answers->setItem(row, kQuestionColumn, cell(answer.Question));
        m_answers->setItem(row, kAnswerColumn, cell(answer.Answer));
    }
}

// The grid cuts long texts to one line, so a click on a question or answer shows the whole of it
// in a message. Missing items and empty texts open nothing.
void TFUsersPage::showAnswerCell(int row, int column)
{
    if (column != kQuestionColumn && column != kAnswerColumn)
        return;
    const QTableWidgetItem *item = m_answers->item(row, column);
    if (item && !item->text().isEmpty())
        ui::messages().message(item->text());
}

// Handles Delete in the attempt list and returns true so that the list doesn't see the key as
// well. Everything else goes on to the base class.
bool TFUsersPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_attempts && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        guarded([this] { deleteSelectedAttempt(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFUsersPage::deleteSelectedAttempt()
{
    const QList<QTreeWidgetItem *> selected = m_attempts->selectedItems();
    if (selected.isEmpty())
        return;
    const QTreeWidgetItem *attempt = selected.first();
    // Both texts, the title and the starting time, are inserted in one arg call, so a percent sign
    // in the title can't disturb the second.
    if (ui::messages().askYesNo(adminText("sDeleteAttemptQuestion").arg(attempt->text(0), attempt->text(1)),
                                adminText("sDeleteCaption"), ui::Icon::None) != ui::Answer::Yes)
        return;
    // The id is read before the refresh, which destroys the item. The learner stays selected, so
    // the same learner's remaining attempts are listed.
    m_editor.deleteAttempt(attempt->data(0, Qt::UserRole).toInt());
    ATestTableUpdate();
}

// The dialog calls back with the typed fields and gets either an empty string or the reason for
// refusal. The groups are synchronised and redrawn whatever the outcome, so a cancelled dialog
// also ends in a fresh list.
void TFUsersPage::AGroupAdd()
{
    m_groupDialog->ask({}, [this](const TFGroup::Fields &fields) {
        return submitted([&] { return admin::messageOf(m_editor.addGroup({fields.Name, fields.Comment})); });
    });
    m_register.syncGroups();
    showGroups();
}

void TFUsersPage::AGroupEdit()
{
    const std::optional<admin::GroupItem> group = m_register.groupItem(CheckList::idOf(m_groups->currentItem()));
    if (!group)
        return;
    // The callback refers to the local group, so it may be used only while ask is running. The id
    // comes from that copy and doesn't depend on the list row.
    m_groupDialog->ask({group->Name, group->Comment}, [&](const TFGroup::Fields &fields) {
        return submitted([&] { return admin::messageOf(m_editor.editGroup(group->Id, {fields.Name, fields.Comment})); });
    });
    m_register.syncGroups();
    showGroups();
}

void TFUsersPage::AGroupDel()
{
    QTreeWidgetItem *item = m_groups->currentItem();
    if (!item)
        return;
    if (ui::messages().askYesNo(adminText("sDeleteGroupQuestion").arg(item->text(0)), adminText("sDeleteCaption"),
                                ui::Icon::None) != ui::Answer::Yes)
        return;
    // The id is taken while the item still exists: showGroups clears the list, and item must not
    // be used after it. The groups are redrawn on failure too, while the learners are refreshed
    // only after a deletion.
    const bool deleted = m_editor.deleteGroup(CheckList::idOf(item));
    m_register.syncGroups();
    showGroups();
    if (!deleted) {
        ui::messages().message(adminText("sDeleteGroupFailed"));
        return;
    }
    AUserUpdate();
}

// The position in this list is what a dialog hands back as GroupIndex, so the order must stay that
// of groupChoices.
QStringList TFUsersPage::groupChoiceNames() const
{
    QStringList names;
    for (const admin::GroupItem &group : m_register.groupChoices())
        names.append(group.Name);
    return names;
}

// Turns a dialog's position back into an id. With three groups, index 1 gives the second group's
// id, while -1 and 3 give -1. It is right only if the choices haven't changed since
// groupChoiceNames was called.
qint32 TFUsersPage::groupChoiceId(int index) const
{
    const QVector<admin::GroupItem> groups = m_register.groupChoices();
    return index >= 0 && index < groups.size() ? groups[index].Id : -1;
}

void TFUsersPage::AUserAdd()
{
    // Reloaded before the names are collected, so that the offered groups and the later lookup by
    // index rest on the same tables. The current group's name is passed along as the suggested
    // choice.
    m_register.reloadFromDisk();
    const QTreeWidgetItem *group = m_groups->currentItem();
    const bool added = m_userDialog->ask(
        TFDBNewUser::Mode::Adding, groupChoiceNames(), group ? group->text(0) : QString(), QString(),
        [this](const TFDBNewUser::Fields &fields) {
            return submitted([&] {
                return admin::messageOf(
                    m_editor.addUser({groupChoiceId(fields.GroupIndex), fields.Fio, fields.Pass1, fields.Pass2}));
            });
        });
    if (added)
        AUserUpdate();
}

// Edits the selected learner together with the extra time, which is kept through learnertime and
// not the register editor. The learner is looked up after the reload, and nothing opens if the
// record has gone in the meantime.
void TFUsersPage::AUserEdit()
{
    const qint32 userId = selectedUserId();
    if (userId < 0)
        return;
    m_register.reloadFromDisk();
    const std::optional<admin::UserItem> user = m_register.user(userId);
    if (!user)
        return;
    std::optional<learnertime::ExtraTime> extra;
    // Here submitted serves as a plain try: the value goes out through extra and the error text
    // through the result. A failed read stops before the dialog opens, so an unknown extra time is
    // never offered as the present one.
    if (const QString refusal = submitted([&] {
            extra = learnertime::read(m_db.dbPath(), userId);
            return QString();
        });
        !refusal.isEmpty()) {
        ui::messages().error(refusal);
        return;
    }
    m_userDialog->ask(
        TFDBNewUser::Mode::Editing, groupChoiceNames(), user->GroupName, user->Name,
        [&](const TFDBNewUser::Fields &fields) {
            return submitted([&] {
                const QString refusal = admin::messageOf(
                    m_editor.editUser(userId, {groupChoiceId(fields.GroupIndex), fields.Fio, fields.Pass1, fields.Pass2}));
                // The extra time is written after the register accepts the edit, never for a
                // refused one, and only when it differs from what was read. An error from this
                // write also reaches the dialog as text.
                if (refusal.isEmpty() && fields.Extra != extra)
                    learnertime::write(m_db.dbPath(), userId, fields.Extra);
                return refusal;
            });
        },
        extra);
    AUserUpdate();
}

// The reload comes before the question so that it shows the learner's present name; if the record
// isn't found, the name is left blank. The selection survives the reload, since only AUserUpdate
// refills the list.
void TFUsersPage::AUserDel()
{
    m_register.reloadFromDisk();
    const qint32 userId = selectedUserId();
    if (userId < 0)
        return;
    const std::optional<admin::UserItem> user = m_register.user(userId);
    if (ui::messages().askYesNo(adminText("sDeleteUserQuestion").arg(user ? user->Name : QString()),
                                adminText("sDeleteCaption"), ui::Icon::None) != ui::Answer::Yes)
        return;
    if (!m_editor.deleteUser(userId)) {
        ui::messages().message(adminText("sDeleteUserFailed"));
        return;
    }
    AUserUpdate();
}

// Adds several learners to one group in a single request. The dialog's yes-or-no choice becomes
// the password rule the editor expects, and the learner list is refreshed only if ask reports
// success.
void TFUsersPage::AUserAddBatch()
{
    m_register.reloadFromDisk();
    const bool added = m_batchDialog->ask(groupChoiceNames(), [this](const TFDBNewUserBatch::Fields &fields) {
        return submitted([&] {
            const admin::BatchPassword passwords =
                fields.FirstFourLetters ? admin::BatchPassword::FirstFourLetters : admin::BatchPassword::None;
            return admin::messageOf(m_editor.addUserBatch({groupChoiceId(fields.GroupIndex), fields.Names, passwords}));
        });
    });
    if (added)
        AUserUpdate();
}

// A drop that hits no group moves nobody, but the learners are still refreshed. Store errors are
// left to the caller, which is the guarded drop handler on this page.
void TFUsersPage::moveUserToGroup(qint32 userId, QTreeWidgetItem *group)
{
    if (group)
        m_editor.moveUser(userId, CheckList::idOf(group));
    AUserUpdate();
}
