/*
 * Drives the administrator's main window through its menu commands and buttons and checks both
 * what the user is told and what ends up on disk. Each test builds a fixture with its own database
 * folder, fills the tables, starts the window and triggers a command. File choices and answers are
 * queued beforehand, because the dialogs take them while the command is running; the boxes shown
 * are then compared in order. The export tests put their own URL opener in place for the length of
 * the clicks and read the written sheet back.
 */
#include "AdminWindowFixture.h"
#include "TestRunner.h"

#include "XlsxContent.h"

#include "admin/CheckList.h"
#include "admin/ReportsPage.h"
#include "store/Backup.h"
#include "ui/UrlOpener.h"

#include <QPushButton>
#include <QToolButton>
#include <QTabWidget>
#include "results/ResultFile.h"

using Fixture = AdminWindowFixture;
using adminfixtures::cp;

namespace {

// A file that cannot be opened reads as empty bytes.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Builds the bytes of an offline result file for a finished attempt with one question. The attempt
// number goes into TestId, and the learner is named both by number and by name, so the import can
// describe someone the database does not know.
QByteArray finishedResultFile(qint32 attemptId, qint32 userId)
{
    ResultFileRecord r;
    r.Finished = 1;
    r.UserId = userId;
    r.TestId = attemptId;
    r.UserName = cp(u"Сидоров Сидор");
    r.Written = 45432.5;
    r.Caption = cp(u"География");
    r.StartTime = 45432.45;
    r.Questions = 1;
    r.Entries = {{0, 1, 1, cp(u"Столица Франции?"), cp(u"Париж")}};
    return encodeResultFile(r);
}

}  // namespace

// The menu "База данных": roll-back point, restore and the offline result files.
class TestAdminDatabaseMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void backUpRestoreBringsTheLearnerBack()
    {
        Fixture f;
        const qint32 group = f.db.group(u"9 А");
        f.db.learner(u"Петров Пётр", group);
        QVERIFY(f.start());
        QCOMPARE(Fixture::captions(f.page()->userList()), QStringList{"Петров Пётр"});
        const QString archive = f.db.dir.filePath("откат.zip");
        // The chooser asks while the command runs, so its reply must be waiting before the
        // trigger.
        f.messages->queueFile(archive);
        f.trigger("ADBBackUp");
        QVERIFY(QFileInfo::exists(archive));
        QCOMPARE(f.messages->boxes().size(), 1);  // the file chooser alone
        // It offers the dated name of the scheduled backup in "backup/".
        QCOMPARE(f.messages->boxes().first().folder,
                 f.folder() + "backup/" + backup::automaticArchiveName(QDate::currentDate()));

        // The learner is gone (deleted by another program), then restored.
        TFileTable::CreateTable(f.db.dbDir + "Users.d", schema::usersFields());
        // The page goes on showing the rows it read at the start until it is told to read the
        // tables again.
        f.trigger("AUpdateDB");
        QVERIFY(Fixture::captions(f.page()->userList()).isEmpty());
        // These are the bytes of the emptied table. The restore is expected to put them aside
        // before it replaces them.
        const QByteArray usersBefore = fileBytes(f.db.dbDir + "Users.d");
        f.messages->queueFile(archive);
        f.messages->queueAnswer(ui::Answer::Yes);
        f.trigger("ADBRestoreBackUp");
        QCOMPARE(Fixture::captions(f.page()->userList()), QStringList{"Петров Пётр"});
        QCOMPARE(f.messages->unexpected(), 0);

        // Asked with the figures of both sides, told what was restored and where the replaced
        // tables are.
        const auto &boxes = f.messages->boxes();
        // Counted from the start of the test: the chooser of the backup, the chooser of the
        // restore, the question and the final report. The indexes 2 and 3 below rest on this
        // order.
        QCOMPARE(boxes.size(), 4);
        QCOMPARE(boxes[2].caption, QStringLiteral("Восстановление из отката"));
        // The archive was made with one learner and the table was emptied afterwards, so the two
        // sides differ in the number of users alone: 1 against 0.
        QVERIFY2(boxes[2].text.contains(QStringLiteral("групп — 1, пользователей — 1, попыток — 0.\n"
                                                       "Сейчас в базе: групп — 1, пользователей — 0, попыток — 0.")),
                 qPrintable(boxes[2].text));
        const QStringList kept = QDir(f.folder() + "backup").entryList({"DB*_before-restore.zip"});
        QCOMPARE(kept.size(), 1);
        // The question already names the archive that will keep the present tables, so the user
        // knows before answering how to get back.
        QVERIFY(boxes[2].text.contains(kept.first()));
        QVERIFY2(boxes[3].text.startsWith(QStringLiteral("База данных восстановлена из архива ") + archive +
                                          QStringLiteral(" (таблицы Groups.d, Tests.d, Users.d).\n"
                                                         "Групп — 1, пользователей — 1, попыток — 0.\n"
                                                         "Прежние таблицы сохранены в архиве ")),
                 qPrintable(boxes[3].text));
        const QVector<backup::RestoreTable> keptTables = backup::ReadRestoreArchive(f.folder() + "backup/" + kept.first());
        QCOMPARE(keptTables.size(), 3);
        // The tables come in the order Groups.d, Tests.d, Users.d, which puts the users at index
        // 2.
        QCOMPARE(keptTables[2].name, QStringLiteral("Users.d"));
        // The kept copy must match byte for byte, even though the table it saves has no rows.
        QCOMPARE(keptTables[2].bytes, usersBefore);
    }

    void aDeclinedRestoreChangesNothing()
    {
        Fixture f;
        f.db.learner(u"Петров Пётр", f.db.group(u"9 А"));
        QVERIFY(f.start());
        const QString archive = f.db.dir.filePath("b.zip");
        backup::BackupDatabase(f.db.dbDir, archive);
        // Added after the backup, so the archive and the database differ and a restore carried out
        // by mistake would change Users.d. The window is not refreshed either: the question must
        // still count 2 groups and 2 users.
        f.db.learner(u"Сидоров Сидор", f.db.group(u"9 Б"));
        const QByteArray users = fileBytes(f.db.dbDir + "Users.d");
        f.messages->queueFile(archive);
        f.messages->queueAnswer(ui::Answer::No);
        f.trigger("ADBRestoreBackUp");
        // The chooser and the question, with no report after a "No".
        QCOMPARE(f.messages->boxes().size(), 2);
        QVERIFY(f.messages->boxes().last().text.contains(QStringLiteral("Сейчас в базе: групп — 2, пользователей — 2")));
        QCOMPARE(fileBytes(f.db.dbDir + "Users.d"), users);
        // The copy of the present tables is made after the user agrees, not while the question is
        // being put.
        QVERIFY(QDir(f.folder() + "backup").entryList({"*.zip"}).isEmpty());
    }

    void cancelledChoosersDoNothing()
    {
        Fixture f;
        QVERIFY(f.start());
        const QByteArray users = fileBytes(f.db.dbDir + "Users.d");
        for (const char *command : {"ADBBackUp", "ADBRestoreBackUp", "AImportFromFile"}) {
            // An empty optional stands for a chooser closed without choosing a file.
            f.messages->queueFile(std::nullopt);
            f.trigger(command);
        }
        // One chooser for each of the three commands, and no message after it.
        QCOMPARE(f.messages->boxes().size(), 3);
        QCOMPARE(fileBytes(f.db.dbDir + "Users.d"), users);
        QVERIFY(QDir(f.folder()).entryList({"*.zip"}).isEmpty());
    }

    void refusedArchiveIsTold()
    {
        Fixture f;
        f.db.learner(u"Петров Пётр", f.db.group(u"9 А"));
        QVERIFY(f.start());
        const QString archive = f.db.dir.filePath("b.zip");
        backup::BackupDatabase(f.db.dbDir, archive);
        QByteArray crafted = fileBytes(archive);
        // Both names are seven characters long, so the sizes and offsets inside the zip stay valid
        // and the name is all that is wrong. A zip holds each name twice, in the entry and in the
        // central directory, and replace() changes both.
        crafted.replace("Users.d", "../Us.d");
        writeBytes(archive, crafted);
        const QByteArray tests = fileBytes(f.db.dbDir + "Tests.d");
        f.messages->queueFile(archive);
        f.trigger("ADBRestoreBackUp");
        QCOMPARE(f.messages->boxes().last().icon, ui::Icon::Error);
        QVERIFY(f.messages->boxes().last().text.contains(QStringLiteral("«../Us.d»")));
        // Tests.d has a proper name in the archive, yet it must not be restored when another entry
        // is refused: the archive is taken whole or not at all.
        QCOMPARE(fileBytes(f.db.dbDir + "Tests.d"), tests);
    }

    void backupIntoMissingFolderIsTold()
    {
        Fixture f;
        QVERIFY(f.start());
        f.messages->queueFile(f.db.dir.filePath("none/b.zip"));
        f.trigger("ADBBackUp");
        QCOMPARE(f.messages->boxes().last().icon, ui::Icon::Error);
        // A backup reports the missing folder and does not create it.
        QVERIFY(!QFileInfo::exists(f.db.dir.filePath("none")));
    }

    void importAsksAndNamesAnUnknownLearner()
    {
        Fixture f;
        QVERIFY(f.start());
        const QString path = f.db.dir.filePath("f_5.dat");
        // No learner has been added to this database, so number 42 is unknown and the import has
        // to ask a second question.
        writeBytes(path, finishedResultFile(5, 42));
        f.messages->queueFile(path);
        // The answers are used in the order they were queued, so they must follow the order of the
        // questions.
        f.messages->queueAnswer(ui::Answer::Yes);  // "Добавить информацию в БД?"
        f.messages->queueAnswer(ui::Answer::Yes);  // "Создать запись?"
        f.trigger("AImportFromFile");
        const auto &boxes = f.messages->boxes();
        QCOMPARE(boxes.size(), 3);
        QCOMPARE(boxes[0].folder, f.folder() + "tdata");
        QCOMPARE(boxes[1].caption, QStringLiteral("?"));
        QVERIFY(boxes[1].text.contains(QStringLiteral("Название теста: География\r\nТестируемый не найден в базе: 42\r\n\r\n"
                                                      "Добавить информацию в БД?")));
        QCOMPARE(boxes[2].caption, QStringLiteral("Запись"));
        // The attempt is recorded although its learner was not in the database before.
        QCOMPARE(f.db.count("Tests.d"), 1);
        QCOMPARE(f.messages->unexpected(), 0);
    }

    void truncatedFileIsToldAndChangesNothing()
    {
        Fixture f;
        QVERIFY(f.start());
        const QString path = f.db.dir.filePath("f_5.dat");
        // The last five bytes are cut off, so the file begins properly and ends in the middle of
        // the record.
        writeBytes(path, finishedResultFile(5, 42).chopped(5));
        const QByteArray tests = fileBytes(f.db.dbDir + "Tests.d");
        f.messages->queueFile(path);
        f.trigger("AImportFromFile");
        // The chooser and the error. The user is not asked whether to add a file that cannot be
        // read in full.
        QCOMPARE(f.messages->boxes().size(), 2);
        QCOMPARE(f.messages->boxes().last().icon, ui::Icon::Error);
        QVERIFY(f.messages->boxes().last().text.contains(path));
        QCOMPARE(fileBytes(f.db.dbDir + "Tests.d"), tests);
    }

    void reportExportOpensTheSheet()
    {
        Fixture f;
        const qint32 learner = f.db.learner(u"Петров Пётр", f.db.group(u"9 А"));
        f.db.attempt(learner, u"Физика", 45432, 4);
        QVERIFY(f.start());
        QUrl opened;
        // The test's opener notes the address and starts no program. Returning true says that the
        // sheet was opened, so no message with its path should follow.
        const ui::UrlOpener previous = ui::setUrlOpener([&](const QUrl &url) {
            opened = url;
            return true;
        });
        TFReportsPage *reports = f.app->mainWindow()->reportsPage();
        f.app->mainWindow()->pages()->setCurrentWidget(reports);
        reports->groupList()->setAllChecked(true);
        reports->testList()->setAllChecked(true);
        // BitBtn3 builds the report from the ticked groups and tests, and BitBtn2 writes it to a
        // sheet. In the other order the row for the learner would be missing.
        QTest::mouseClick(reports->findChild<QPushButton *>("BitBtn3"), Qt::LeftButton);
        QTest::mouseClick(reports->findChild<QPushButton *>("BitBtn2"), Qt::LeftButton);
        // Put back before the checks, because a failed check leaves the function at once. The
        // opener refers to a local variable and must not outlive this test.
        ui::setUrlOpener(previous);
        QVERIFY(opened.isLocalFile());
        const QString path = opened.toLocalFile();
        QVERIFY(path.endsWith(".xlsx"));
        const XlsxContent sheet = XlsxContent::read(fileBytes(path));
        // The sheet stays on disk after the export, so the test deletes it once its contents have
        // been read.
        QFile::remove(path);
        QCOMPARE(sheet.values.value("A1"), QStringLiteral("#"));
        // Row 1 holds the headings, so the single attempt is in row 2.
        QCOMPARE(sheet.values.value("B2"), QStringLiteral("Петров Пётр"));
        QCOMPARE(sheet.values.value("D2"), QStringLiteral("Физика"));
        QVERIFY(f.messages->boxes().isEmpty());
    }

    void reportExportNobodyOpensTellsWhere()
    {
        Fixture f;
        QVERIFY(f.start());
        // Returning false plays a workstation with no program for such files. The user must then
        // be told where the sheet is.
        const ui::UrlOpener previous = ui::setUrlOpener([](const QUrl &) { return false; });
        TFReportsPage *reports = f.app->mainWindow()->reportsPage();
        QTest::mouseClick(reports->findChild<QPushButton *>("BitBtn2"), Qt::LeftButton);
        ui::setUrlOpener(previous);
        QCOMPARE(f.messages->boxes().size(), 1);
        const QString text = f.messages->boxes().first().text;
        QVERIFY(text.startsWith(QStringLiteral("Таблица сохранена в файле ")));
        // Everything after the fixed words is the path, so reading the sheet from it also checks
        // that the message names the real file.
        const QString path = text.mid(QStringLiteral("Таблица сохранена в файле ").size());
        QCOMPARE(XlsxContent::read(fileBytes(path)).values.size(), 8);  // the headings alone
        QFile::remove(path);
    }

    void attemptAndLearnerExports()
    {
        Fixture f;
        const qint32 learner = f.db.learner(u"Петров Пётр", f.db.group(u"9 А"));
        f.db.attempt(learner, u"Физика", 45432, 4);
        f.db.attempt(learner, u"Химия", 45433, 5);
        QVERIFY(f.start());
        QStringList opened;
        const ui::UrlOpener previous = ui::setUrlOpener([&](const QUrl &url) {
            opened.append(url.toLocalFile());
            return true;
        });
        TFUsersPage *page = f.page();
        // Nothing selected: a message instead of an empty sheet.
        QTest::mouseClick(page->findChild<QToolButton *>("BitBtn4"), Qt::LeftButton);
        QTest::mouseClick(page->findChild<QToolButton *>("BitBtn5"), Qt::LeftButton);
        QCOMPARE(f.messages->texts(), (QStringList{QStringLiteral("Выберите тест в списке пройденных тестов."),
                                                   QStringLiteral("Выберите тестируемого в списке пользователей.")}));
        f.selectUser(QStringLiteral("Петров Пётр"));
        // The attempt list is filled by selecting the learner, so the attempt can be clicked only
        // after that.
        Fixture::clickItem(page->attemptList(), QStringLiteral("Химия"));
        // The same two buttons as before, now with something selected. The attempt is exported
        // first, so opened[0] is its sheet and opened[1] is the learner's.
        QTest::mouseClick(page->findChild<QToolButton *>("BitBtn4"), Qt::LeftButton);
        QTest::mouseClick(page->findChild<QToolButton *>("BitBtn5"), Qt::LeftButton);
        ui::setUrlOpener(previous);
        QCOMPARE(opened.size(), 2);
        const XlsxContent attempt = XlsxContent::read(fileBytes(opened[0]));
        const XlsxContent learnerSheet = XlsxContent::read(fileBytes(opened[1]));
        for (const QString &path : opened)
            QFile::remove(path);
        QCOMPARE(attempt.values.value("C1"), QStringLiteral("Химия"));
        // The points of the clicked attempt: 5 for "Химия", not the 4 of "Физика".
        QCOMPARE(attempt.values.value("C6"), QStringLiteral("5"));
        QCOMPARE(learnerSheet.values.value("C1"), QStringLiteral("Петров Пётр"));
        QCOMPARE(learnerSheet.values.value("A4"), QStringLiteral("Физика"));
        // The learner's sheet has a block for every attempt, not just the selected one. The second
        // block starts four rows below the first, at row 8 after row 4.
        QCOMPARE(learnerSheet.values.value("A8"), QStringLiteral("Химия"));
        QCOMPARE(learnerSheet.values.value("E10"), QStringLiteral("5"));
    }
};

KELVRA_REGISTER_TEST(TestAdminDatabaseMenu)
#include "tst_adminwindows_database.moc"
