#pragma once

#include "admin/FormLog.h"
#include "admin/core/Regrade.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class AdminContext;
class CheckList;
class QLabel;
class QPushButton;
class QSpinBox;
class QTreeWidget;

// "Пересчитать по тесту…": the dry run of a corrected test over the recorded attempts (old and
// new points and mark, the questions whose points change or are kept, and why), filtered by
// group; "Засчитать вопрос всем" credits a broken question; "Применить" writes it all after a
// backup archive. The scoring is regrade's; the window only shows it and passes choices in.
class TFRegrade : public QDialog
{
    Q_OBJECT
public:
    // `applied` runs after the changes are written, so that the lists show them.
    TFRegrade(AdminContext &context, std::function<void()> applied, QWidget *parent = nullptr);

    // Fills the window for the corrected test; `checkedGroups` are checked in the group list,
    // every group when none is given. regrade() then shows it until it is closed.
    void start(const TKVTest &test, const QStringList &checkedGroups);
    void regrade(const TKVTest &test, const QStringList &checkedGroups);
    // "Пересчитать по тесту…": asks for the corrected test file, then regrade().
    void chooseTestAndRegrade(const QStringList &checkedGroups);
    // Scores the attempts again with the choices as they are now.
    void refresh();
    // "Засчитать вопрос всем" for the question number in the spin box.
    void creditQuestion();
    // "Применить".
    void apply();

    const regrade::Plan &plan() const { return m_plan; }
    QTreeWidget *attemptList() const { return m_list; }
    CheckList *groupList() const { return m_groups; }
    QSpinBox *creditNumber() const { return m_creditNo; }

private:
    regrade::Options options() const;
    void showPlan();

    FormLog m_log{QStringLiteral("FRegrade")};
    AdminContext &m_context;
    TKVTest m_test;
    std::function<void()> m_applied;
    QSet<int> m_credited;
    regrade::Plan m_plan;
    QLabel *m_summary;
    QLabel *m_creditedLabel;
    CheckList *m_groups;
    QTreeWidget *m_list;
    QSpinBox *m_creditNo;
    QPushButton *m_applyButton;
};
