#pragma once

#include "admin/DatabaseCommands.h"
#include "admin/FormLog.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class QTabWidget;
class TFUsersPage;
class TFReportsPage;
class TFAnalysisPage;
class TFLivePage;
class TFOptions;
class TFRegrade;
class AdminContext;
class RegisterFollow;
namespace ui {
class ManualHelp;
class TFAbout;
}

// "Kelvra Tester Admin": the register of groups and learners with their results, and the
// reports. Commands are actions named as the language files know them (AGroupAdd, ...), each
// menu is found by its name (MFile, MGroups, MUsers, MDataBase, MHelp) and the pages are tabs
// of PageControl, so later commands and pages are added to them.
class TFMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFMain(AdminContext &context, QWidget *parent = nullptr);
    ~TFMain() override;

    // The group list filled and every group checked, which fills the user list; from then on
    // the pages follow the register.
    void startUp();

    QAction *action(const char *name) const;
    QMenu *menu(const char *name) const;
    QTabWidget *pages() const { return m_pages; }
    TFUsersPage *usersPage() const { return m_users; }
    TFReportsPage *reportsPage() const { return m_reports; }
    TFAnalysisPage *analysisPage() const { return m_analysis; }
    TFLivePage *livePage() const { return m_live; }
    TFOptions *optionsDialog() const { return m_options; }
    ui::TFAbout *aboutBox() const { return m_about; }
    TFRegrade *regradeDialog() const { return m_regrade; }
    RegisterFollow *registerFollow() const { return m_follow; }

private:
    QAction *makeAction(const char *name, const QString &caption, const QString &hint,
                        const QKeySequence &shortcut = {});
    void createActions();
    void createMenus();
    void editOptions();
    void startProgram(const QString &setting);
    void helpNotInstalled();
    // "Обновить": the register read again and every page shown afresh, keeping its place.
    void updateDB();
    void catchUp();
    void regrade();

    FormLog m_log{QStringLiteral("FMain")};
    AdminContext &m_context;
    RegisterFollow *m_follow = nullptr;
    QTabWidget *m_pages = nullptr;
    TFUsersPage *m_users = nullptr;
    TFReportsPage *m_reports = nullptr;
    TFAnalysisPage *m_analysis = nullptr;
    TFLivePage *m_live = nullptr;
    TFOptions *m_options = nullptr;
    ui::TFAbout *m_about = nullptr;
    TFRegrade *m_regrade = nullptr;
    ui::ManualHelp *m_help = nullptr;
    std::unique_ptr<DatabaseCommands> m_databaseCommands;
};
