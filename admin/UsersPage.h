#pragma once

#include "admin/core/RegisterEditor.h"
#include "results/Attempts.h"
#include "results/Register.h"

#include <QWidget>
#include <functional>

class AdminDatabase;
class CheckList;
class FoldingPanel;
class QLabel;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QToolButton;
class RegisterFollow;
class TFDBNewUser;
class TFDBNewUserBatch;
class TFGroup;
class UserList;
namespace admin {
class Register;
struct RegisterChanges;
}
namespace ui {
class HtmlLabel;
}

// The page "Пользователи и группы": the groups with their check marks, the learners of the
// checked groups, the selected learner's attempts and the selected attempt's answers. The
// lists show what the register and the attempt browser of the core hold; every change goes
// through the register editor, and a store error is shown without losing what was typed.
class TFUsersPage : public QWidget
{
    Q_OBJECT
public:
    using ActionLookup = std::function<QAction *(const char *name)>;

    TFUsersPage(admin::Register &reg, AdminDatabase &db, RegisterFollow &follow, const ActionLookup &actions,
                QWidget *parent = nullptr);
    ~TFUsersPage() override;

    // At program start: the group list filled and every group checked.
    void startUp();
    // Rebuilds the group list from the database, all unchecked; false (after the message)
    // when the database can't be prepared.
    bool FillGroupList();

    // The commands of the page, run by the main window's actions.
    void AGroupAdd();
    void AGroupEdit();
    void AGroupDel();
    void AGroupCheckAll();
    void AGroupCheckNone();
    void AUserAdd();
    void AUserEdit();
    void AUserDel();
    void AUserAddBatch();

    // What other programs changed in the register, shown keeping the checked groups, the
    // selected learner and attempt and the scrolled places; a list that stays the same is not
    // rebuilt.
    void followRegister(const admin::RegisterChanges &changes);

    // A learner dropped on a group of the group list.
    void moveUserToGroup(qint32 userId, QTreeWidgetItem *group);
    // The display of the attempt selected in the attempt list.
    void showSelectedAttempt();
    void deleteSelectedAttempt();
    // The spreadsheets of the selected attempt and of the selected learner's attempts.
    void exportAttempt();
    void exportLearner();

    CheckList *groupList() const { return m_groups; }
    QTreeWidget *userList() const;
    // -1 when no learner is selected.
    qint32 selectedUserId() const;
    // -1 when no attempt is selected.
    qint32 selectedAttemptId() const;
    QTreeWidget *attemptList() const { return m_attempts; }
    QTableWidget *statGrid() const { return m_stat; }
    QTableWidget *reportGrid() const { return m_answers; }
    ui::HtmlLabel *markLabel() const { return m_mark; }
    // "Отведено времени:" and "Уходы из окна:" of the selected attempt.
    QLabel *allowedTimeLabel() const { return m_allowedTime; }
    QLabel *awayLabel() const { return m_away; }
    TFGroup *groupDialog() const { return m_groupDialog; }
    TFDBNewUser *userDialog() const { return m_userDialog; }
    TFDBNewUserBatch *batchDialog() const { return m_batchDialog; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createGroupsSide(const ActionLookup &actions);
    QWidget *createAttemptsSide();
    void connectActions(const ActionLookup &actions);
    QToolButton *exportButton(const QString &name, const QString &hint, const std::function<void()> &run);
    void showGroups();
    void groupChanged(QTreeWidgetItem *item);
    // The learners of the checked groups and the selected learner's attempts, from the tables
    // in memory, keeping the selection.
    void showUsers();
    void showAttempts();
    void ClearAttemptDisplay();
    void showAnswerCell(int row, int column);
    QStringList groupChoiceNames() const;
    qint32 groupChoiceId(int index) const;
    // Runs a command; a store error is shown in the system's words.
    void guarded(const std::function<void()> &command);
    // A dialog's submit: the refusal of the change, or the store's error text.
    QString submitted(const std::function<QString()> &change);

    admin::Register &m_register;
    admin::RegisterEditor m_editor;
    admin::AttemptBrowser m_browser;
    AdminDatabase &m_db;
    RegisterFollow &m_follow;
    bool m_showingGroups = false;
    // What the lists and grids show, so that a refresh that finds the same rebuilds nothing.
    QVector<admin::UserItem> m_shownUsers;
    QVector<admin::AttemptItem> m_shownAttempts;
    std::optional<admin::AttemptView> m_shownAttempt;
    CheckList *m_groups = nullptr;
    UserList *m_users = nullptr;
    QTreeWidget *m_attempts = nullptr;
    FoldingPanel *m_statPanel = nullptr;
    QTableWidget *m_stat = nullptr;
    ui::HtmlLabel *m_mark = nullptr;
    QLabel *m_allowedTime = nullptr;
    QLabel *m_away = nullptr;
    QTableWidget *m_answers = nullptr;
    TFGroup *m_groupDialog = nullptr;
    TFDBNewUser *m_userDialog = nullptr;
    TFDBNewUserBatch *m_batchDialog = nullptr;
};
