/*
 * Scores the recorded attempts again as a dry run against a given test, shows old and new results
 * side by side and writes the new ones on request. A changed group tick or a newly credited
 * question goes through refresh(), which makes a new plan from options() and lets showPlan() draw
 * it. apply() hands over the same choices, not the plan on show, and refreshes afterwards. start()
 * has to come first: it sets the test, the group list and the range of question numbers the other
 * steps work with.
 */
#include "admin/RegradeDialog.h"

#include "admin/AdminContext.h"
#include "admin/CheckList.h"
#include "admin/Panels.h"
#include "admin/core/AdminMessages.h"
#include "admin/core/RegisterTables.h"
#include "common/Cp1251.h"
#include "store/Backup.h"
#include "ui/MessageService.h"
#include "ui/TestFileDialogs.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString text(const QByteArray &bytes)
{
    return cp1251::toUnicode(bytes);
}

// AnswerNotMatched leaves the switch and takes the return at the end, which also gives a value
// outside the enum a text.
QString reasonText(regrade::KeptReason reason)
{
    switch (reason) {
    case regrade::KeptReason::QuestionMissing: return admin::adminText("sRegradeKeptMissing");
    case regrade::KeptReason::QuestionChanged: return admin::adminText("sRegradeKeptChanged");
    case regrade::KeptReason::KindChanged: return admin::adminText("sRegradeKeptKind");
    case regrade::KeptReason::AnswerNotMatched: break;
    }
    return admin::adminText("sRegradeKeptNotMatched");
}

// Questions count from 0 in the plan and from 1 on screen: question 4 going from 2 points to 3
// reads as number 5 with 2 and 3. A kept question shows its old points and the reason in place of
// new points.
QString questionLine(const regrade::QuestionChange &q)
{
    if (q.kept)
        return admin::adminText("sRegradeKept").arg(q.question + 1).arg(q.oldBalls).arg(reasonText(*q.kept));
    return admin::adminText("sRegradeQuestion").arg(q.question + 1).arg(q.oldBalls).arg(q.newBalls);
}

// The caller owns the returned item until it is put in a list; the question lines are its children
// and are deleted with it.
QTreeWidgetItem *attemptItem(const regrade::AttemptRegrade &a)
{
    auto *item = new QTreeWidgetItem({QString::number(a.id), text(a.learner), text(a.group),
                                      QString::number(a.oldBalls), QString::number(a.newBalls), text(a.oldMark),
                                      text(a.newMark)});
    // Such an attempt gets a grey note in the last column and no question lines. When both flags
    // are set, the note says unfinished.
    if (a.unfinished || a.damaged) {
        item->setText(7, admin::adminText(a.unfinished ? "sRegradeUnfinished" : "sRegradeDamaged"));
        item->setForeground(7, Qt::gray);
        return item;
    }
    for (const regrade::QuestionChange &q : a.questions)
        (new QTreeWidgetItem(item))->setText(0, questionLine(q));
    if (a.changed()) {
        // Columns 4 and 6 are the new points and the new mark; both turn bold together.
        QFont bold = item->font(4);
        bold.setBold(true);
        item->setFont(4, bold);
        item->setFont(6, bold);
    }
    return item;
}

}  // namespace

TFRegrade::TFRegrade(AdminContext &context, std::function<void()> applied, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_applied(std::move(applied))
    , m_summary(new QLabel(this))
    , m_creditedLabel(new QLabel(this))
    , m_groups(new CheckList(QStringLiteral("RegradeGroups"), this))
    , m_list(new QTreeWidget(this))
    , m_creditNo(new QSpinBox(this))
    , m_applyButton(new QPushButton(QStringLiteral("Применить"), this))
{
    setObjectName(QStringLiteral("FRegrade"));
    setWindowTitle(QStringLiteral("Пересчёт по тесту"));
    m_summary->setObjectName(QStringLiteral("LSummary"));
    m_summary->setWordWrap(true);
    m_creditedLabel->setObjectName(QStringLiteral("LCredited"));
    // Each change of a tick scores everything again at once, so code that fills the list has to
    // block this signal, as start() does.
    connect(m_groups, &QTreeWidget::itemChanged, this, [this] { refresh(); });

    m_list->setObjectName(QStringLiteral("RegradeList"));
    m_list->setHeaderLabels({QStringLiteral("№"), QStringLiteral("Имя"), QStringLiteral("Группа"),
                             QStringLiteral("Баллы были"), QStringLiteral("Баллы станут"), QStringLiteral("Оценка была"),
                             QStringLiteral("Оценка станет"), QStringLiteral("Примечание")});
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The question lines under an attempt span the row; they must not widen the number column.
    m_list->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_list->setColumnWidth(0, 70);
    // Rows are one line high, so the view needn't measure each of them.
    m_list->setUniformRowHeights(true);

    m_creditNo->setObjectName(QStringLiteral("CreditNo"));
    auto *credit = new QPushButton(QStringLiteral("Засчитать вопрос всем"), this);
    credit->setObjectName(QStringLiteral("BtnCredit"));
    credit->setToolTip(QStringLiteral("Вопрос с этим номером засчитывается верным во всех попытках"));
    connect(credit, &QPushButton::clicked, this, &TFRegrade::creditQuestion);
    m_applyButton->setObjectName(QStringLiteral("BtnApply"));
    connect(m_applyButton, &QPushButton::clicked, this, &TFRegrade::apply);
    auto *close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("BtnClose"));
    connect(close, &QPushButton::clicked, this, &TFRegrade::reject);

    auto *groupsSide = new QVBoxLayout;
    groupsSide->addWidget(headingLabel(QStringLiteral("  Группы:"), QStringLiteral("LRegradeGroups"), this));
    groupsSide->addWidget(m_groups, 1);
    auto *listSide = new QVBoxLayout;
    listSide->addWidget(m_summary);
    listSide->addWidget(m_list, 1);
    auto *lists = new QHBoxLayout;
    lists->addLayout(groupsSide, 1);
    lists->addLayout(listSide, 4);
    auto *questionNo = new QLabel(QStringLiteral("Вопрос №"), this);
    questionNo->setObjectName(QStringLiteral("LCreditNo"));
    questionNo->setBuddy(m_creditNo);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(questionNo);
    bottom->addWidget(m_creditNo);
    bottom->addWidget(credit);
    bottom->addWidget(m_creditedLabel, 1);
    bottom->addWidget(m_applyButton);
    bottom->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(bottom);
    resize(1120, 540);
}

void TFRegrade::start(const TKVTest &test, const QStringList &checkedGroups)
{
    m_test = test;
    // Credited questions are indexes into the test's question table and mean nothing in another
    // test.
    m_credited.clear();
    // The box counts from 1 to the number of questions. For a test without questions qMax() keeps
    // the range valid, as 1 to 1.
    m_creditNo->setRange(1, qMax(1, int(test.Questions.QuestionTable.size())));
    // Adding and ticking entries changes items, and each change would otherwise run a dry run on a
    // half-filled list. The one refresh() at the end stands in for them all.
    const QSignalBlocker quiet(m_groups);
    m_groups->clear();
    admin::FilterAside aside(m_context.data().GroupsTable);
    for (const admin::GroupRecord &group : admin::readGroups(m_context.data().GroupsTable)) {
        QTreeWidgetItem *item = m_groups->addEntry(text(group.Name), group.Id, text(group.Comment));
        // Names are compared after decoding. An empty list ticks every group, while a list in
        // which no name matches leaves them all unticked.
        const bool checked = checkedGroups.isEmpty() || checkedGroups.contains(text(group.Name));
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
    refresh();
}

void TFRegrade::regrade(const TKVTest &test, const QStringList &checkedGroups)
{
    start(test, checkedGroups);
    // exec() is modal, so RegisterFollow::tick() skips its looks until the window is closed.
    exec();
}

regrade::Options TFRegrade::options() const
{
    regrade::Options options;
    // The group choice is made present even if nothing is ticked, so that "no groups" stays
    // distinct from "no choice given".
    options.groups.emplace();
    // Captions go back to CP1251, the encoding text() decoded the group names from.
    for (const QString &group : m_groups->checkedCaptions())
        options.groups->append(cp1251::fromUnicode(group));
    options.creditQuestions = m_credited;
    options.noMark = cp1251::fromUnicode(admin::adminText("sMarkError"));
    return options;
}

void TFRegrade::refresh()
{
    try {
        m_plan = regrade::dryRun(m_context.data(), regrade::Regrader(m_test, options()));
    } catch (const EDatabaseError &e) {
        // An empty plan makes showPlan() clear the list, so results of earlier choices don't stay
        // on screen as if they belonged to the present ones.
        m_plan = {};
        ui::messages().error(e.message());
    }
    showPlan();
}

void TFRegrade::showPlan()
{
    // The list owns its items, so the previous plan's rows are deleted here together with their
    // question lines.
    m_list->clear();
    for (const regrade::AttemptRegrade &a : std::as_const(m_plan.attempts)) {
        QTreeWidgetItem *item = attemptItem(a);
        m_list->addTopLevelItem(item);
        // A question's line spans the row; only an item in the list can span.
        for (int i = 0; i < item->childCount(); ++i)
            item->child(i)->setFirstColumnSpanned(true);
    }
    m_list->expandAll();
    m_summary->setText(admin::adminText("sRegradeSummary")
                           .arg(text(m_test.Header.Details.Name))
                           .arg(m_plan.attempts.size())
                           .arg(m_plan.changedCount()));
    QStringList credited;
    for (int q : std::as_const(m_credited))
        credited.append(QString::number(q + 1));
    // A QSet has no order, so the numbers are sorted here, and by value: as text, 10 would come
    // before 9. Indexes 9, 1 and 8 are shown as 2, 9, 10.
    std::sort(credited.begin(), credited.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    m_creditedLabel->setText(credited.isEmpty() ? QString() : admin::adminText("sRegradeCredited").arg(credited.join(QStringLiteral(", "))));
    // With nothing changed the button is off, so a click can't start apply() for a plan without
    // effect.
    m_applyButton->setEnabled(m_plan.changedCount() > 0);
}

void TFRegrade::creditQuestion()
{
    // Number 5 in the box is index 4 in the set. Crediting a question twice changes nothing, and a
    // credit lasts until start() clears the set.
    m_credited.insert(m_creditNo->value() - 1);
    refresh();
}

void TFRegrade::apply()
{
    const QString backupFolder = QDir(m_context.places().data).filePath(QStringLiteral("backup"));
    // The user confirms the count of the plan on show and sees where the backup goes before
    // anything is written.
    const QString question = admin::adminText("sRegradeApplyQuestion").arg(m_plan.changedCount()).arg(backupFolder);
    if (ui::messages().askYesNo(question) != ui::Answer::Yes)
        return;
    regrade::Applied applied;
    try {
        // The plan on show isn't passed along. The call returns a plan of its own, and the closing
        // message takes its count from there rather than from the question asked above.
        applied = regrade::apply(m_context.database(), regrade::Regrader(m_test, options()), backupFolder);
    } catch (const regrade::BackupFolderNotCreated &e) {
        ui::messages().error(admin::adminText("sFolderNotCreated").arg(e.folder));
        // Each failure returns before the callback and the closing message, and leaves the window
        // open with its choices, so the user can try again.
        return;
    } catch (const backup::BackupError &e) {
        ui::messages().error(e.message());
        return;
    } catch (const EDatabaseError &e) {
        ui::messages().error(e.message());
        return;
    }
    // The callback is optional. It runs before the message box opens, so the pages behind are
    // brought up to date first.
    if (m_applied)
        m_applied();
    ui::messages().message(admin::adminText("sRegradeApplied").arg(applied.plan.changedCount()).arg(applied.archive));
    // The plan on show still compares with the results from before the write; a new dry run starts
    // from the written ones.
    refresh();
}

void TFRegrade::chooseTestAndRegrade(const QStringList &checkedGroups)
{
    // The database comes first, so the user isn't asked for a file when the attempts can't be
    // reached.
    if (!m_context.database().PrepareDB()) {
        ui::messages().error(admin::adminText("sCantPrepareDBShort"));
        return;
    }
    const std::optional<QString> path = ui::messages().askOpenFile(
        admin::adminText("sRegradeChooseTest"), admin::adminText("sRegradeTestFilter"),
        QDir(m_context.places().data).filePath(QStringLiteral("Tests")));
    // No path means that no file was chosen, which ends the command without a message.
    if (!path)
        return;
    TKVTest test;
    // The flag below is set after the reset, so that the reset can't undo it.
    ResetTest(test);
    test.AskPassword = false;  // read as the tester reads it
    ui::TestFileDialogs dialogs;
    try {
        // A false result ends quietly here; only a TestFileError is put in a box.
        if (!OpenTest(test, *path, dialogs))
            return;
    } catch (const TestFileError &e) {
        ui::messages().error(e.message());
        return;
    }
    regrade(test, checkedGroups);
}
