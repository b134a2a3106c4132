/*
 * Runs the whole admin program inside a test. The constructor writes the options file and replaces
 * the program launcher, start() then builds AdminApp over the same folder, and the helpers find
 * and click items in its main window. A test reads the outcome from the lists, from the recorded
 * launches and from the value start() left in ended.
 */
#pragma once

#include "AdminFixtures.h"

#include "admin/AdminApp.h"
#include "admin/CheckList.h"
#include "admin/MainWindow.h"
#include "admin/UserList.h"
#include "admin/UsersPage.h"
#include "ui/ScriptedMessageService.h"

#include <QAction>
#include <QFile>
#include <QTest>
#include <QTreeWidget>

// The admin program started on a database in a temporary folder, the way main() starts it,
// with the message boxes answered by the test and no program really launched.
struct AdminWindowFixture {
    explicit AdminWindowFixture(const QByteArray &hash = EmptyPasswordDigest())
    {
        writeOptions(hash);
        // The lambda keeps this pointer, so the fixture must stay where it was built. Returning
        // true makes each launch look successful.
        services.startProgram = [this](const admin::LaunchCommand &command) {
            launched.append(command);
            return true;
        };
    }

    QString folder() const { return db.dir.path() + QLatin1Char('/'); }

    void writeOptions(const QByteArray &hash)
    {
        // Opening for writing empties the file, so a later call replaces all the options. DBDir
        // names the folder that db has already filled.
        QFile file(admin::optionsFilePath(folder()));
        if (file.open(QIODevice::WriteOnly))
            file.write("[security]\r\nhash=" + hash + "\r\n[dirs]\r\nTester=tester\r\nCreator=workshop\r\n"
                       "TestDir=Tests\\\r\nDBDir=DB\\\r\n[misc]\r\nLanguage=\r\n");
    }

    // Starts the program; the main window when it opened.
    TFMain *start(const QStringList &arguments = {})
    {
        // On a second call the new AdminApp is built before the old one is destroyed.
        app = std::make_unique<AdminApp>(layout::Places::portable(folder()), arguments, services);
        ended = app->start();
        return app->mainWindow();
    }

    // Needs start() first, and a main window that opened; trigger() and the select helpers need
    // the same.
    TFUsersPage *page() const { return app->mainWindow()->usersPage(); }
    void trigger(const char *action) const { app->mainWindow()->action(action)->trigger(); }

    static QTreeWidgetItem *itemNamed(QTreeWidget *list, const QString &caption)
    {
        // Looks at top-level items by their first column; of several with the same caption the
        // first is taken.
        const QList<QTreeWidgetItem *> found = list->findItems(caption, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    static QStringList captions(QTreeWidget *list, int column = 0)
    {
        QStringList result;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            result.append(list->topLevelItem(i)->text(column));
        return result;
    }
    // A click on the item's text, as the user makes it.
    static void clickItem(QTreeWidget *list, const QString &caption)
    {
        QTreeWidgetItem *item = itemNamed(list, caption);
        QVERIFY(item);
        // visualItemRect is in viewport coordinates, so an item scrolled out of sight would put
        // the click outside the viewport.
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }
    void selectGroup(const QString &name) const { clickItem(page()->groupList(), name); }
    void selectUser(const QString &name) const { clickItem(page()->userList(), name); }

    // app is declared after the database, messages and services it works with, so it is destroyed
    // before them.
    adminfixtures::Database db;
    ui::ScopedScriptedMessages messages;
    AdminServices services;
    QVector<admin::LaunchCommand> launched;
    std::unique_ptr<AdminApp> app;
    std::optional<int> ended;
};
