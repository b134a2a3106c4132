/*
 * Drives the register page of the administrator's program through its real dialogs: groups and
 * learners are added, edited, moved, deleted and filtered. Each test seeds its own database
 * through f.db, mostly before f.start(), then triggers a command by its action name. A dialog
 * blocks the trigger until it closes, so the handler given to onNextModal, and any queued answer,
 * must be in place beforehand. Results are then checked in the lists on the page, in the store
 * tables and in the recorded messages.
 */
#include "AdminWindowFixture.h"
#include "TestRunner.h"
#include "UiTestHelpers.h"
#include "results/LearnerTime.h"

#include "admin/CheckList.h"
#include "admin/GroupDialog.h"
#include "admin/NewUserBatchDialog.h"
#include "admin/NewUserDialog.h"
#include "store/ResultsSchema.h"

#include <QComboBox>
#include <QGroupBox>
#include <QSpinBox>
#include <QLabel>
#include <QStyle>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>

using Fixture = AdminWindowFixture;

namespace {

// Clears the name first, so the same open dialog can be filled and submitted several times. An
// empty name leaves the field empty, which is how a test provokes the refusal of a nameless group.
void fillGroupDialog(QWidget *dialog, const QString &name, const QString &comment)
{
    auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("Name"));
    nameEdit->clear();
    typeText(nameEdit, name);
    dialog->findChild<QLineEdit *>(QStringLiteral("Comment"))->setText(comment);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("BtnOk")), Qt::LeftButton);
}

// An empty group leaves the combo box as the dialog set it, so a test can check or rely on the
// preselected group. The form is submitted with Return in the name field instead of a click on
// BtnOk, which covers the keyboard route.
void fillUserDialog(QWidget *dialog, const QString &group, const QString &name, const QString &password = {},
                    const QString &confirmation = {})
{
    auto *groups = dialog->findChild<QComboBox *>(QStringLiteral("Group"));
    if (!group.isEmpty())
        groups->setCurrentIndex(groups->findText(group));
    auto *fio = dialog->findChild<QLineEdit *>(QStringLiteral("Fio"));
    fio->clear();
    typeText(fio, name);
    typeText(dialog->findChild<QLineEdit *>(QStringLiteral("Pass1")), password);
    typeText(dialog->findChild<QLineEdit *>(QStringLiteral("Pass2")), confirmation);
    QTest::keyClick(fio, Qt::Key_Return);
}

// Drops the learner on the group item as a drag from the user list ends.
void dropUser(CheckList *groups, qint32 userId, const QString &groupName)
{
    // visualItemRect gives viewport coordinates, which is why both events go to the viewport and
    // not to the list itself.
    QTreeWidgetItem *target = Fixture::itemNamed(groups, groupName);
    const QPoint at = groups->visualItemRect(target).center();
    QMimeData data;
    data.setData(kUserMimeType, QByteArray::number(userId));
    // The enter event comes first, as in a real drag, where the target decides whether it takes
    // the data before anything is dropped. The payload is the learner's number as decimal text, so
    // learner 12 travels as "12". Both events are delivered synchronously, so the local data
    // outlives their use.
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(groups->viewport(), &enter);
    QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(groups->viewport(), &drop);
}

}  // namespace

class TestAdminRegisterWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Extra time is set, changed and taken away in the learner dialog, beside "Users.d".
    void extraTimeInTheLearnerDialog()
    {
        Fixture f;
        const qint32 group = f.db.group(u"9Б");
        const qint32 learner = f.db.learner(u"Петров Пётр", group);
        QVERIFY(f.start());
        // Runs one full edit: arm the handler, select the learner, open the dialog. The inner
        // handler copies its values because it runs later, from within the trigger. Kind 0 stands
        // for no extra time, kind 1 puts the amount into the first number of the record and kind 2
        // into the second.
        const auto edit = [&](int kind, int amount, const QString &note) {
            onNextModal([=](QWidget *dialog) {
                QVERIFY(dialog->findChild<QGroupBox *>(QStringLiteral("GBExtraTime"))->isVisibleTo(dialog));
                dialog->findChild<QComboBox *>(QStringLiteral("ExtraKind"))->setCurrentIndex(kind);
                dialog->findChild<QSpinBox *>(QStringLiteral("ExtraAmount"))->setValue(amount);
                dialog->findChild<QLineEdit *>(QStringLiteral("ExtraNote"))->setText(note);
                QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("BtnOk")), Qt::LeftButton);
            });
            f.selectUser(QStringLiteral("Петров Пётр"));
            f.trigger("AUserEdit");
        };
        edit(1, 50, QStringLiteral("ПМПК"));
        QCOMPARE(learnertime::read(f.db.dbDir, learner), (learnertime::ExtraTime{50, 0, adminfixtures::cp(u"ПМПК")}));
        // Shown as set when the dialog opens again.
        QString shown;
        // Captures by reference are fine here, as the handler finishes before the trigger below
        // returns. Rejecting the dialog closes it without submitting, so this look at the fields
        // is not itself another edit.
        onNextModal([&](QWidget *dialog) {
            shown = dialog->findChild<QComboBox *>(QStringLiteral("ExtraKind"))->currentText() + u' ' +
                    dialog->findChild<QSpinBox *>(QStringLiteral("ExtraAmount"))->text() + u' ' +
                    dialog->findChild<QLineEdit *>(QStringLiteral("ExtraNote"))->text();
            static_cast<QDialog *>(dialog)->reject();
        });
        f.selectUser(QStringLiteral("Петров Пётр"));
        f.trigger("AUserEdit");
        QCOMPARE(shown, QStringLiteral("процентов от времени теста 50 ПМПК"));
        // Changing the kind must replace the record, not add to it: {50, 0} with a note becomes
        // {0, 15} with an empty one.
        edit(2, 15, QString());
        QCOMPARE(learnertime::read(f.db.dbDir, learner), (learnertime::ExtraTime{0, 15, {}}));
        // The amount is still 15, yet kind 0 alone must remove the record, so that reading it
        // finds nothing.
        edit(0, 15, QString());
        QVERIFY(!learnertime::read(f.db.dbDir, learner));
        // A new learner has no number yet: no extra time in the adding dialog.
        bool shownWhenAdding = true;
        // The flag starts as true, so the check after the trigger also fails if the dialog never
        // opened.
        onNextModal([&](QWidget *dialog) {
            shownWhenAdding = dialog->findChild<QGroupBox *>(QStringLiteral("GBExtraTime"))->isVisibleTo(dialog);
            static_cast<QDialog *>(dialog)->reject();
        });
        f.trigger("AUserAdd");
        QVERIFY(!shownWhenAdding);
        QCOMPARE(f.messages->unexpected(), 0);
    }

    // One continuous scenario in which each step works on what the previous ones left. It starts
    // with group 9Б holding one learner with one attempt, and ends with 10А and a single learner.
    void groupsAndLearnersAreAddedEditedMovedAndDeleted()
    {
        Fixture f;
        const qint32 other = f.db.group(u"9Б");
        f.db.attempt(f.db.learner(u"Старый Ученик", other), u"Тест");
        QVERIFY(f.start());
        QCOMPARE(Fixture::captions(f.page()->groupList()), QStringList{QStringLiteral("9Б")});
        // A group that exists at the start is checked, whereas one added during the session comes
        // unchecked, as tested below.
        QCOMPARE(f.page()->groupList()->checkedIds(), QList<qint32>{other});

        onNextModal([](QWidget *dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("FGroup"));
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Группы"));
            fillGroupDialog(dialog, QStringLiteral("10А"), QStringLiteral("Физмат"));
        });
        f.trigger("AGroupAdd");
        // Numbers in the names in number order.
        QCOMPARE(Fixture::captions(f.page()->groupList()), (QStringList{QStringLiteral("9Б"), QStringLiteral("10А")}));
        QTreeWidgetItem *added = Fixture::itemNamed(f.page()->groupList(), QStringLiteral("10А"));
        QCOMPARE(added->toolTip(0), QStringLiteral("Физмат"));
        QCOMPARE(added->checkState(0), Qt::Unchecked);
        // The user list shows learners of checked groups, so without this mark the two learners
        // added next would be missing from it.
        added->setCheckState(0, Qt::Checked);

        // The selected group becomes the preselected one in the adding dialog. That is why the
        // handler below passes an empty group and still expects the learners in 10А.
        f.selectGroup(QStringLiteral("10А"));
        for (const QString &name : {QStringLiteral("Петров Пётр"), QStringLiteral("Сидорова Анна")}) {
            onNextModal([name](QWidget *dialog) {
                QCOMPARE(dialog->objectName(), QStringLiteral("FDBNewUser"));
                QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("Group"))->currentText(), QStringLiteral("10А"));
                QVERIFY(!dialog->findChild<QLabel *>(QStringLiteral("LPasswordHint"))->isVisibleTo(dialog));
                fillUserDialog(dialog, {}, name, QStringLiteral("пароль"), QStringLiteral("пароль"));
            });
            f.trigger("AUserAdd");
        }
        // The list is ordered by learner name across groups: Старый Ученик was there first but
        // comes last. Column 1 must follow the same order, giving 10А, 10А, 9Б.
        QCOMPARE(Fixture::captions(f.page()->userList()),
                 (QStringList{QStringLiteral("Петров Пётр"), QStringLiteral("Сидорова Анна"), QStringLiteral("Старый Ученик")}));
        QCOMPARE(Fixture::captions(f.page()->userList(), 1),
                 (QStringList{QStringLiteral("10А"), QStringLiteral("10А"), QStringLiteral("9Б")}));
        QCOMPARE(f.db.count(schema::kUsersTable), 3);

        // Editing: the hint under the empty password fields, a new name.
        f.selectUser(QStringLiteral("Петров Пётр"));
        // The learner was created with a password, but the dialog opens with empty password fields
        // and shows a hint that stays hidden when adding. The new name is submitted with both
        // fields left empty.
        onNextModal([](QWidget *dialog) {
            QVERIFY(dialog->findChild<QLabel *>(QStringLiteral("LPasswordHint"))->isVisibleTo(dialog));
            QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("Fio"))->text(), QStringLiteral("Петров Пётр"));
            QVERIFY(dialog->findChild<QLineEdit *>(QStringLiteral("Pass1"))->text().isEmpty());
            fillUserDialog(dialog, {}, QStringLiteral("Петров Павел"));
        });
        f.trigger("AUserEdit");
        QVERIFY(Fixture::itemNamed(f.page()->userList(), QStringLiteral("Петров Павел")));
        QVERIFY(!Fixture::itemNamed(f.page()->userList(), QStringLiteral("Петров Пётр")));

        // Dragged onto 9Б.
        const qint32 anna = UserList::userIdOf(Fixture::itemNamed(f.page()->userList(), QStringLiteral("Сидорова Анна")));
        f.selectUser(QStringLiteral("Сидорова Анна"));
        // 9Б is still checked, so the learner stays in the list after the move and her row can be
        // read for the new group.
        dropUser(f.page()->groupList(), anna, QStringLiteral("9Б"));
        QCOMPARE(Fixture::itemNamed(f.page()->userList(), QStringLiteral("Сидорова Анна"))->text(1), QStringLiteral("9Б"));

        // 9Б goes with its two learners and the attempt; 10А keeps its learner.
        f.selectGroup(QStringLiteral("9Б"));
        // The answer has to be queued before the command, which asks for confirmation while it
        // runs.
        f.messages->queueAnswer(ui::Answer::Yes);
        f.trigger("AGroupDel");
        QCOMPARE(f.messages->boxes().last().caption, QStringLiteral("Подтверждение удаления"));
        QVERIFY(f.messages->boxes().last().text.startsWith(QStringLiteral("Вы действительно хотите удалить группу «9Б»?")));
        QCOMPARE(Fixture::captions(f.page()->groupList()), QStringList{QStringLiteral("10А")});
        QCOMPARE(Fixture::captions(f.page()->userList()), QStringList{QStringLiteral("Петров Павел")});
        // Two groups less 9Б leave one. Three learners less Старый Ученик and the moved Сидорова
        // Анна leave one. The only attempt belonged to Старый Ученик, so none remains.
        QCOMPARE(f.db.count(schema::kGroupsTable), 1);
        QCOMPARE(f.db.count(schema::kUsersTable), 1);
        QCOMPARE(f.db.count(schema::kTestsTable), 0);
        QCOMPARE(f.messages->unexpected(), 0);
    }

    // Each row breaks one rule and names the exact message expected. The third row differs from
    // the seeded learner in letter case alone, so names must be compared without regard to case.
    void refusalsKeepTheDialogOpenWithWhatWasTyped_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        QTest::newRow("no group") << QString() << "Новиков" << "" << "" << "Вы должны указать группу пользователя.";
        QTest::newRow("no name") << "7В" << "" << "" << "" << "Вы должны ввести имя пользователя.";
        QTest::newRow("same name, other case") << "7В" << "ИВАНОВ ИВАН" << "" << "" << "Пользователь с такими данными уже существует.";
        QTest::newRow("passwords differ") << "7В" << "Новиков" << "a" << "b" << "Пароль и подтверждение не совпадают.";
    }

    void refusalsKeepTheDialogOpenWithWhatWasTyped()
    {
        QFETCH(QString, group);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        Fixture f;
        f.db.learner(u"Иванов Иван", f.db.group(u"7В"));
        QVERIFY(f.start());
        // With a current group the dialog would open with that group already chosen, and the row
        // without a group would not be refused for the missing group.
        f.page()->groupList()->setCurrentItem(nullptr);
        // The checks run inside the handler because the dialog must be seen still open after the
        // refusal. Escape at the end closes it, which lets the trigger return.
        onNextModal([&](QWidget *dialog) {
            fillUserDialog(dialog, group, name, password, confirmation);
            QVERIFY(dialog->isVisible());
            QCOMPARE(f.messages->texts(), QStringList{message});
            QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("Fio"))->text(), name);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        f.trigger("AUserAdd");
        // Just the seeded learner remains, so nothing was stored before the refusal.
        QCOMPARE(f.db.count(schema::kUsersTable), 1);
    }

    void aGroupNameTakenInAnotherCaseIsRefused()
    {
        Fixture f;
        f.db.group(u"Демо-группа");
        QVERIFY(f.start());
        onNextModal([&](QWidget *dialog) {
            // Two refusals in a row in the same dialog: first the empty name, then the existing
            // name in capitals. Messages accumulate, so each check looks at the last one.
            fillGroupDialog(dialog, QString(), QString());
            QCOMPARE(f.messages->texts().last(), QStringLiteral("Имя группы не должно быть пустым."));
            fillGroupDialog(dialog, QStringLiteral("ДЕМО-ГРУППА"), QString());
            QCOMPARE(f.messages->texts().last(), QStringLiteral("Группа с таким именем уже существует."));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        f.trigger("AGroupAdd");
        QCOMPARE(f.db.count(schema::kGroupsTable), 1);
    }

    // The group has one learner, Иванов, and the batch has five lines. The blank line is skipped,
    // the second Орлов counts once, and иванов matches the existing learner despite its case.
    // Орлов and Ли are added, so 1 + 2 = 3 learners.
    void aBatchAddsEachNewNameOnce()
    {
        Fixture f;
        f.db.learner(u"Иванов", f.db.group(u"5А"));
        QVERIFY(f.start());
        onNextModal([&](QWidget *dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("FDBNewUserBatch"));
            auto *text = dialog->findChild<QPlainTextEdit *>(QStringLiteral("FioBatch"));
            auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("BtnOk"));
            text->setPlainText(QStringLiteral("Орлов\n\nОрлов\nиванов\nЛи"));
            QTest::mouseClick(ok, Qt::LeftButton);
            QCOMPARE(f.messages->texts().last(), QStringLiteral("Вы должны указать группу пользователя."));
            // The first click was refused for want of a group. The text is not entered again, so
            // the second click also shows that the refusal kept it. Index 0 is 5А, the single
            // group in the store.
            dialog->findChild<QComboBox *>(QStringLiteral("Group"))->setCurrentIndex(0);
            dialog->findChild<QComboBox *>(QStringLiteral("PassAllow"))->setCurrentIndex(1);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        f.trigger("AUserAddBatch");
        QCOMPARE(Fixture::captions(f.page()->userList()),
                 (QStringList{QStringLiteral("Иванов"), QStringLiteral("Ли"), QStringLiteral("Орлов")}));
        QCOMPARE(f.db.count(schema::kUsersTable), 3);
    }

    // Answers the same question first with No, then with Yes. The learner is selected once, so the
    // refusal must also leave the selection in place for the second command. Of the two attempts,
    // the one by Лебедев must survive.
    void deletingALearnerAsksAndTakesTheAttempts()
    {
        Fixture f;
        const qint32 group = f.db.group(u"8А");
        const qint32 learner = f.db.learner(u"Кузнецов", group);
        f.db.attempt(learner, u"Алгебра");
        f.db.attempt(f.db.learner(u"Лебедев", group), u"Алгебра");
        QVERIFY(f.start());
        f.selectUser(QStringLiteral("Кузнецов"));
        f.messages->queueAnswer(ui::Answer::No);
        f.trigger("AUserDel");
        QCOMPARE(f.db.count(schema::kUsersTable), 2);
        f.messages->queueAnswer(ui::Answer::Yes);
        f.trigger("AUserDel");
        QCOMPARE(f.messages->boxes().last().text,
                 QStringLiteral("Вы действительно хотите удалить пользователя «Кузнецов»?\n"
                                "При этом вся информация о пройденых им тестах будет уничтожена."));
        QCOMPARE(Fixture::captions(f.page()->userList()), QStringList{QStringLiteral("Лебедев")});
        QCOMPARE(f.db.count(schema::kTestsTable), 1);
    }

    void uncheckingHasAnIconOfItsOwn()
    {
        Fixture f;
        QVERIFY(f.start());
        // Icons are compared as rendered images, since QIcon has no equality operator while QImage
        // compares by content. Both sides use the same size of 16, as different sizes would never
        // match.
        const auto image = [&](QStyle::StandardPixmap icon) { return f.app->mainWindow()->style()->standardIcon(icon).pixmap(16).toImage(); };
        const QImage uncheck = f.app->mainWindow()->action("AGroupCheckNone")->icon().pixmap(16).toImage();
        QCOMPARE(uncheck, image(QStyle::SP_DialogResetButton));
        QVERIFY(uncheck != f.app->mainWindow()->action("AGroupDel")->icon().pixmap(16).toImage());
    }

    // Three groups with one learner each make the number of rows equal to the number of checked
    // groups: 2 at the start, 0 after unchecking, 1 with group "2" checked, and 3 at the end.
    void checkMarksChooseTheLearnersShown()
    {
        Fixture f;
        f.db.learner(u"Альфа", f.db.group(u"1"));
        f.db.learner(u"Бета", f.db.group(u"2"));
        QVERIFY(f.start());
        QCOMPARE(f.page()->userList()->topLevelItemCount(), 2);
        f.trigger("AGroupCheckNone");
        QCOMPARE(f.page()->userList()->topLevelItemCount(), 0);
        Fixture::itemNamed(f.page()->groupList(), QStringLiteral("2"))->setCheckState(0, Qt::Checked);
        QCOMPARE(Fixture::captions(f.page()->userList()), QStringList{QStringLiteral("Бета")});
        // Both refreshes keep the choice; a group made meanwhile by another program comes unchecked.
        const qint32 second = CheckList::idOf(Fixture::itemNamed(f.page()->groupList(), QStringLiteral("2")));
        f.db.learner(u"Гамма", f.db.group(u"3"));
        // The first refresh brings in group "3", which was written straight to the store. The
        // second must leave it unchecked as well. Checked groups are compared by id, so the mark
        // has to stay with the same group and not merely with the same row.
        for (const char *refresh : {"AUpdateDB", "ARefreshGroupsList"}) {
            f.trigger(refresh);
            QCOMPARE(Fixture::captions(f.page()->groupList()), (QStringList{"1", "2", "3"}));
            QCOMPARE(f.page()->groupList()->checkedIds(), QList<qint32>{second});
            QCOMPARE(Fixture::captions(f.page()->userList()), QStringList{QStringLiteral("Бета")});
        }
        f.trigger("AGroupCheckAll");
        QCOMPARE(f.page()->userList()->topLevelItemCount(), 3);
    }

    void aStoreErrorIsShownAndTheDialogKeepsItsText()
    {
        Fixture f;
        f.db.group(u"6А");
        QVERIFY(f.start());
        // The table vanished under the program (a restore in progress, a share gone away).
        QVERIFY(QFile::remove(f.db.dbDir + schema::kGroupsTable));
        // The table is removed after the start, so the failure comes when the new group is saved.
        // The wording of the message is left open: there must be exactly one box, and its text
        // must not be empty. The dialog stays open with the typed name, and Escape then ends it.
        onNextModal([&](QWidget *dialog) {
            fillGroupDialog(dialog, QStringLiteral("6Б"), QString());
            QVERIFY(dialog->isVisible());
            QCOMPARE(f.messages->boxes().size(), 1);
            QVERIFY(!f.messages->texts().first().isEmpty());
            QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("Name"))->text(), QStringLiteral("6Б"));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        f.trigger("AGroupAdd");
    }
};

KELVRA_REGISTER_TEST(TestAdminRegisterWindows)
#include "tst_adminwindows_register.moc"
