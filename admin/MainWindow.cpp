/*
 * Builds the main window of the administration program and joins its pages, menus and commands.
 * Actions are created first and found by object name afterwards, by the menus, the pages and the
 * constructor alike. One RegisterFollow reports changes in the register, and the window passes
 * them to the users page and, while it is on top, to the reports page. Reloads go through
 * updateDB() or catchUp(), which turn database errors into boxes. startUp() has to be called after
 * construction to load the data and start the following.
 */
#include "admin/MainWindow.h"

#include "admin/AdminContext.h"
#include "admin/AnalysisPage.h"
#include "admin/CheckList.h"
#include "admin/LivePage.h"
#include "admin/OptionsDialog.h"
#include "admin/RegisterFollow.h"
#include "admin/RegradeDialog.h"
#include "admin/ReportsPage.h"
#include "admin/UsersPage.h"
#include "admin/core/AdminMessages.h"
#include "admin/core/Launch.h"
#include "ui/AboutBox.h"
#include "ui/MakerAddresses.h"
#include "ui/ManualHelp.h"
#include "ui/MessageService.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

const QString kProgramCaption = QStringLiteral("Kelvra Tester Admin");

ui::AboutInfo aboutInfo()
{
    ui::AboutInfo info;
    info.description = kProgramCaption;
    info.details = QStringLiteral("Администрирование базы результатов тестирования: группы, пользователи, "
                                  "результаты и отчеты.");
    info.mailAddress = ui::AboutInfo::builtInMailAddress();
    info.webAddress = ui::AboutInfo::builtInWebAddress();
    return info;
}

}  // namespace

TFMain::TFMain(AdminContext &context, QWidget *parent)
    : QMainWindow(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("FMain"));
    setWindowTitle(kProgramCaption);
    // Has to come before the menus and pages, which look up the actions by name. The handlers
    // connected in it use members that are still unset here; they read them only when an action is
    // triggered.
    createActions();
    createMenus();

    const auto lookup = [this](const char *name) { return action(name); };
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    // Made before the users and reports pages, because both take it by reference.
    m_follow = new RegisterFollow(context.database(), this);
    m_users = new TFUsersPage(context.reg(), context.database(), *m_follow, lookup, m_pages);
    m_reports = new TFReportsPage(context.database(), *m_follow, m_pages);
    // The report follows while it is on screen, and catches up when it comes back on it.
    connect(m_follow, &RegisterFollow::changed, this, [this](const admin::RegisterChanges &changes) {
        m_users->followRegister(changes);
        if (m_pages->currentWidget() == m_reports)
            m_reports->followRegister(changes);
    });
    // A restore ends in the full reload, an import in the lighter catch-up. The callbacks capture
    // this window, which owns the commands object and so outlives it.
    m_databaseCommands = std::make_unique<DatabaseCommands>(
        context, [this] { updateDB(); }, [this] { catchUp(); });
    m_pages->addTab(m_users, QStringLiteral("Пользователи и группы"));
    m_pages->addTab(m_reports, QStringLiteral("Отчеты"));
    // A click on the report list refreshes the selected learner's attempts, which may have changed.
    connect(m_reports->reportList(), &QTreeWidget::itemClicked, action("ATestTableUpdate"), &QAction::trigger);
    m_analysis = new TFAnalysisPage(context.database(), m_pages);
    m_pages->addTab(m_analysis, QStringLiteral("Анализ"));
    m_live = new TFLivePage(context.database(), m_pages);
    m_pages->addTab(m_live, QStringLiteral("Сейчас"));
    // Connected after the tabs are added, since adding the first one already changes the current
    // page. The reports page gets all() because changes reported while it was hidden were not
    // passed on to it, so it cannot tell what it missed.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_pages->widget(index) == m_reports)
            m_reports->followRegister(admin::RegisterChanges::all());
        if (m_pages->widget(index) == m_analysis)
            m_analysis->refill();
    });
    setCentralWidget(m_pages);
    // The first call creates the bar, in which the actions' status tips appear.
    statusBar();

    // The dialog is given functions instead of the context: one saves the options, the other opens
    // the tester's own options for the path it is handed.
    m_options = new TFOptions(
        [this] { m_context.saveOptions(); },
        [this](const QString &testerPath) {
            m_context.services().startProgram(admin::testerOptionsCommand(testerPath, m_context.places().programs,
                                                                               m_context.places().settings));
        },
        this);
    m_about = new ui::TFAbout(aboutInfo(), this);
    // The regrade's new marks show on every page, the report on show included.
    m_regrade = new TFRegrade(context, [this] { updateDB(); }, this);
    connect(action("ARegrade"), &QAction::triggered, this, &TFMain::regrade);
    connect(m_reports, &TFReportsPage::regradeRequested, action("ARegrade"), &QAction::trigger);

    resize(980, 680);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // On a screen with 1024 by 600 available, the 980 by 680 window becomes 980 by 600.
        resize(size().boundedTo(available.size()));
        // rect() starts at 0,0, so its centre is half the window's size, and the difference is the
        // top left corner. In the case above 511,299 minus 489,299 gives 22,0. Subtracting from
        // the available area's centre keeps this right when that area does not start at 0,0.
        move(available.center() - rect().center());
    }
}

TFMain::~TFMain() = default;

QAction *TFMain::makeAction(const char *name, const QString &caption, const QString &hint,
                            const QKeySequence &shortcut)
{
    // The window is the parent, which action() depends on: it searches the window's direct
    // children only.
    auto *action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    // Without a hint of its own the tool tip is the caption, translated with it.
    if (!hint.isEmpty())
        action->setToolTip(hint);
    // Set even when empty: an action without a hint shows nothing in the status bar, though its
    // tool tip falls back to the caption.
    action->setStatusTip(hint);
    return action;
}

// Gives null for an unknown name, and the callers use the result untested. An action renamed in
// createActions() therefore has to be renamed in the menus, the constructor and the pages that
// look it up. The search skips actions owned by the pages or other children.
QAction *TFMain::action(const char *name) const
{
    return findChild<QAction *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

// Unlike action(), this searches all levels, because a submenu such as "MRun" is a child of its
// menu and not of the menu bar.
QMenu *TFMain::menu(const char *name) const
{
    return menuBar()->findChild<QMenu *>(QLatin1String(name));
}

// Creates the actions first and connects them below. Of the group and user actions only the
// refreshing ones are connected here; the users page receives the lookup function and can reach
// the others through it.
void TFMain::createActions()
{
    QStyle *s = style();
    makeAction("AOptions", QStringLiteral("Настройки"), QStringLiteral("Настройки программы"));
    makeAction("ARunTester", QStringLiteral("Тестер"), QStringLiteral("Запуск программы тестирования"));
    makeAction("ARunCreator", QStringLiteral("Конструктор"), QStringLiteral("Запуск программы создания тестов"));
    makeAction("AExit", QStringLiteral("Выход"), QStringLiteral("Завершение работы с программой"));

    makeAction("AGroupAdd", QStringLiteral("Добавить группу"), QStringLiteral("Добавить группу пользователей"),
               QKeySequence(QStringLiteral("Ctrl+G")))
        ->setIcon(s->standardIcon(QStyle::SP_FileDialogNewFolder));
    makeAction("AGroupEdit", QStringLiteral("Изменить настройки группы"), QStringLiteral("Изменить настройки группы"))
        ->setIcon(s->standardIcon(QStyle::SP_FileDialogDetailedView));
    makeAction("AGroupDel", QStringLiteral("Удалить группу"), QStringLiteral("Удалить группу пользователей"))
        ->setIcon(s->standardIcon(QStyle::SP_TrashIcon));
    makeAction("AGroupCheckAll", QStringLiteral("Выбрать все"), QStringLiteral("Выделить все группы"))
        ->setIcon(s->standardIcon(QStyle::SP_DialogApplyButton));
    // The desktop's themes draw "discard" as a trash can, like "Удалить группу" beside it: "clear" it is.
    makeAction("AGroupCheckNone", QStringLiteral("Снять выделение"), QStringLiteral("Снять выделение со всех групп"))
        ->setIcon(s->standardIcon(QStyle::SP_DialogResetButton));
    makeAction("ARefreshGroupsList", QStringLiteral("Обновить"), QStringLiteral("Обновить список групп"))
        ->setIcon(s->standardIcon(QStyle::SP_BrowserReload));

    makeAction("AUserAdd", QStringLiteral("Добавить пользователя"), QStringLiteral("Добавить пользователя"),
               QKeySequence(QStringLiteral("Ctrl+A")))
        ->setIcon(s->standardIcon(QStyle::SP_FileIcon));
    makeAction("AUserEdit", QStringLiteral("Изменить пользователя"), QStringLiteral("Изменить настройки пользователя"),
               QKeySequence(QStringLiteral("Ctrl+E")))
        ->setIcon(s->standardIcon(QStyle::SP_FileDialogContentsView));
    makeAction("AUserDel", QStringLiteral("Удалить пользователя"), QStringLiteral("Удалить пользователя"),
               QKeySequence(QStringLiteral("Ctrl+Del")))
        ->setIcon(s->standardIcon(QStyle::SP_DialogCloseButton));
    makeAction("AUserAddBatch", QStringLiteral("Добавить список пользователей"),
               QStringLiteral("Добавить список пользователей"))
        ->setIcon(s->standardIcon(QStyle::SP_FileDialogListView));
    makeAction("AUserUpdate", QStringLiteral("Обновить"), QStringLiteral("Обновить список пользователей"))
        ->setIcon(s->standardIcon(QStyle::SP_BrowserReload));
    // In none of the menus built here. Besides the users page, which can look it up, a click on
    // the report list triggers it.
    makeAction("ATestTableUpdate", QStringLiteral("Обновить"), QStringLiteral("Обновить список тестов"));

    makeAction("ADBBackUp", QStringLiteral("Создать откат"), QStringLiteral("Создать резервную копию базы данных"));
    makeAction("ADBRestoreBackUp", QStringLiteral("Восстановить из отката"),
               QStringLiteral("Восстановить базу данных из резервной копии"));
    // The empty hint leaves the caption as the tool tip and the status bar blank.
    makeAction("AImportFromFile", QStringLiteral("Добавить результаты из файла"), QString());
    makeAction("ARegrade", QStringLiteral("Пересчитать по тесту…"),
               QStringLiteral("Пересчитать результаты теста после исправления ключа"));
    makeAction("ADBPush", QStringLiteral("Отправить в районную базу"), QStringLiteral("Отправить результаты в районную базу данных"));
    makeAction("AUpdateDB", QStringLiteral("Обновить"), QStringLiteral("Перечитать базу данных"));

    makeAction("AHelp", QStringLiteral("Помощь"), QStringLiteral("Вызов помощи по программе"), QKeySequence(Qt::Key_F1))
        ->setIcon(s->standardIcon(QStyle::SP_DialogHelpButton));
    makeAction("AWebSite", QStringLiteral("Веб сайт программы"), QStringLiteral("Веб сайт программы"));
    makeAction("AMail", QStringLiteral("Письмо разработчику"), QStringLiteral("Написать письмо разработчику"));
    makeAction("AAbout", QStringLiteral("О программе..."), QStringLiteral("Информация о программе и создателях"));

    connect(action("AOptions"), &QAction::triggered, this, &TFMain::editOptions);
    // The path is read from the options at each click, so a path changed in the options dialog
    // counts without a restart.
    connect(action("ARunTester"), &QAction::triggered, this,
            [this] { startProgram(m_context.options().Tester); });
    connect(action("ARunCreator"), &QAction::triggered, this,
            [this] { startProgram(m_context.options().Creator); });
    connect(action("AExit"), &QAction::triggered, this, &TFMain::close);
    // Every "Обновить" reads the register again; the test list's follows what changed.
    for (const char *refresh : {"AUpdateDB", "ARefreshGroupsList", "AUserUpdate"})
        connect(action(refresh), &QAction::triggered, this, &TFMain::updateDB);
    connect(action("ATestTableUpdate"), &QAction::triggered, this, &TFMain::catchUp);
    // The commands object does not exist yet when this is connected. The lambda captures the
    // window and reads the member at the click, by which time the constructor has set it; the
    // About box below works the same way.
    connect(action("ADBBackUp"), &QAction::triggered, this, [this] { m_databaseCommands->ADBBackUp(); });
    connect(action("ADBRestoreBackUp"), &QAction::triggered, this, [this] { m_databaseCommands->ADBRestoreBackUp(); });
    connect(action("AImportFromFile"), &QAction::triggered, this, [this] { m_databaseCommands->AImportFromFile(); });
    connect(action("ADBPush"), &QAction::triggered, this, [this] { m_databaseCommands->ADBPush(); });
    // The language is passed as a function, so help can ask for the one in force when it is
    // needed, not the one at start.
    m_help = new ui::ManualHelp(
        ui::HelpProgram::Admin, [this] { return m_context.options().Language; }, [this] { helpNotInstalled(); },
        this);
    m_help->watchHelpKey();
    connect(action("AHelp"), &QAction::triggered, this, [this] { m_help->showFor(this); });
    connect(action("AWebSite"), &QAction::triggered, this, [] { ui::openWebSite(); });
    connect(action("AMail"), &QAction::triggered, this, [] { ui::mailToMaker(); });
    // A build without the maker's addresses has nowhere to send the user.
    action("AWebSite")->setVisible(!ui::makerAddresses().web.isEmpty());
    action("AMail")->setVisible(!ui::makerAddresses().mail.isEmpty());
    connect(action("AAbout"), &QAction::triggered, this, [this] { m_about->exec(); });
}

// The menus add existing actions and create none, so a change to an action, such as disabling it,
// shows in each place that uses it. An action missing from createActions() would be added here as
// null.
void TFMain::createMenus()
{
    const auto addMenu = [this](const char *name, const QString &caption) {
        QMenu *menu = menuBar()->addMenu(caption);
        // The name is what menu() searches for. The caption cannot serve, since it holds the "&"
        // of the Alt key and is text for the reader.
        menu->setObjectName(QLatin1String(name));
        return menu;
    };
    QMenu *file = addMenu("MFile", QStringLiteral("&Файл"));
    file->addAction(action("AOptions"));
    QMenu *run = file->addMenu(QStringLiteral("Запуск"));
    run->setObjectName(QStringLiteral("MRun"));
    run->addActions({action("ARunTester"), action("ARunCreator")});
    file->addSeparator();
    file->addAction(action("AExit"));

    QMenu *groups = addMenu("MGroups", QStringLiteral("&Группы"));
    groups->addActions({action("AGroupAdd"), action("AGroupEdit"), action("AGroupDel")});
    groups->addSeparator();
    groups->addActions({action("AGroupCheckAll"), action("AGroupCheckNone")});
    groups->addSeparator();
    groups->addAction(action("ARefreshGroupsList"));

    QMenu *users = addMenu("MUsers", QStringLiteral("&Пользователи"));
    users->addActions({action("AUserAdd"), action("AUserEdit"), action("AUserDel"), action("AUserAddBatch")});
    users->addSeparator();
    users->addAction(action("AUserUpdate"));

    QMenu *database = addMenu("MDataBase", QStringLiteral("&База данных"));
    database->addActions({action("ADBBackUp"), action("ADBRestoreBackUp")});
    database->addSeparator();
    database->addAction(action("AImportFromFile"));
    database->addAction(action("ARegrade"));
    database->addAction(action("ADBPush"));
    database->addSeparator();
    database->addAction(action("AUpdateDB"));

    QMenu *help = addMenu("MHelp", QStringLiteral("&Справка"));
    help->addAction(action("AHelp"));
    help->addSeparator();
    help->addActions({action("AWebSite"), action("AMail")});
    help->addSeparator();
    help->addAction(action("AAbout"));
}

// The order matters: the users page is set up first, then the register is read, and only then does
// the timer start, so no timed check comes before the first load. A database error in catchUp() is
// shown there and does not keep the timer from starting.
void TFMain::startUp()
{
    m_users->startUp();
    catchUp();
    m_follow->timer()->start();
}

void TFMain::editOptions()
{
    m_options->edit(m_context.options());
}

void TFMain::startProgram(const QString &setting)
{
    // A wrong path shows nothing, as the shell's "open" never told.
    m_context.services().startProgram(admin::runProgramCommand(setting, m_context.places().programs));
}

void TFMain::helpNotInstalled()
{
    ui::offerOnlineHelp(admin::adminText("sHelpNoFountCaption"), admin::adminText("sHelpNoFount"));
}

// The full reload, shared by the refresh actions, the restore and the regrade. It can fail in two
// ways: a false result brings a plain message, an exception the error's own text. Both end here,
// because an exception must not leave a handler called from Qt's event loop.
void TFMain::updateDB()
{
    try {
        if (!m_follow->reloadAll())
            ui::messages().message(admin::adminText("sCantPrepareDB"));
    } catch (const EDatabaseError &error) {
        ui::messages().error(error.message());
    }
}

// Takes in what changed since the last reading, without reloading everything. It runs at start,
// after each imported file and when the test list is refreshed, and it catches database errors for
// the same reason as updateDB().
void TFMain::catchUp()
{
    try {
        m_follow->catchUp();
    } catch (const EDatabaseError &error) {
        ui::messages().error(error.message());
    }
}

void TFMain::regrade()
{
    // The groups the teacher is looking at: those checked on the reports page, or the selected
    // learner's; every group when there are none.
    QStringList groups;
    // On the reports page only the check marks count: with none set the list stays empty, even if
    // a learner is selected on the users page. From the other pages, the analysis and live ones
    // included, the learner selected on the users page decides.
    if (m_pages->currentWidget() == m_reports) {
        groups = m_reports->groupList()->checkedCaptions();
    } else if (const std::optional<admin::UserItem> learner = m_context.reg().user(m_users->selectedUserId())) {
        // Reached only if the selected number belongs to a known learner; otherwise the list stays
        // empty and the regrade covers all groups.
        groups.append(learner->GroupName);
    }
    m_regrade->chooseTestAndRegrade(groups);
}
