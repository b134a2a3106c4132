/*
 * Drives the register's editing rules and lists over a fixture database. The cases fill the tables
 * through the fixture or the editor, let RegisterEditor add, rename, move or delete, and then
 * compare the result code, the row counts and what a Register lists. A Register keeps its own
 * group list with check marks, so after a change made elsewhere it needs fillGroups or syncGroups
 * before its groups are compared. The data-driven cases give one input per row and also pin which
 * refusal wins when several apply.
 */
#include "AdminFixtures.h"
#include "TestRunner.h"
#include "results/AttemptSignals.h"

#include "admin/core/Register.h"
#include "admin/core/RegisterEditor.h"
#include "admin/core/RegisterMessages.h"

using namespace admin;
using namespace adminfixtures;

namespace {

// Keeps the order of the list, so a comparison with a QStringList checks sorting and duplicates as
// well as who is listed.
QStringList namesOf(const QVector<UserItem> &users)
{
    QStringList names;
    for (const UserItem &user : users)
        names.append(user.Name);
    return names;
}

// Marks a checked group with a trailing plus, so one comparison covers names, order and check
// marks: a checked "9А" becomes "9А+" and an unchecked one stays "9А".
QStringList namesOf(const QVector<GroupItem> &groups)
{
    QStringList names;
    for (const GroupItem &group : groups)
        names.append(group.Name + (group.Checked ? "+" : ""));
    return names;
}

// Reads a learner's stored digest after a reload. A missing row gives the word "missing" instead
// of an empty value, so a lost learner can't pass for one without a password. On success the users
// table stays on the row found, and editUserWithEmptyPasswordsRemovesIt reads further fields from
// it.
QByteArray passwordOf(Database &db, qint32 userId)
{
    db.database->ReloadTables();
    TFileTable &users = db.data.UsersTable;
    return users.Locate("User_Id", userId) ? users.FieldByName("Password").asString() : QByteArray("missing");
}

}  // namespace

// Groups and learners: the lists of the page, the dialogs' rules and the cascades.
class TestRegister : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addGroup_data();
    void addGroup();
    void numbersReusedAfterDeletion();
    void editGroup();
    void userListFollowsCheckMarks();
    void syncKeepsCheckMarks();
    void reloadSeesOtherPrograms();
    void addUser_data();
    void addUser();
    void editUserWithEmptyPasswordsRemovesIt();
    void deleteGroupWithItsLearnersAndAttempts();
    void deleteUserWithAttempts();
    void moveUserOfSameNameInOtherGroup();
    void moveRefusedWhenGroupGone();
    void batchPlan_data();
    void batchPlan();
    void batchForm_data();
    void batchForm();
    void batchAddsInOneSave();
    void deleteAttempt();
    void missingDatabase();
};

// Each row is the second group added: addGroup has put "9А" in the table before it, which is what
// makes "9А" and "9а" duplicates. A single blank is not trimmed away, so it counts as a name.
void TestRegister::addGroup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<GroupResult>("result");
    QTest::newRow("new name") << "10Б" << GroupResult::Done;
    QTest::newRow("same name") << "9А" << GroupResult::DuplicateName;
    QTest::newRow("other letter case, Cyrillic") << "9а" << GroupResult::DuplicateName;
    QTest::newRow("empty") << "" << GroupResult::EmptyName;
    QTest::newRow("blank is a name") << " " << GroupResult::Done;
}

void TestRegister::addGroup()
{
    QFETCH(QString, name);
    QFETCH(GroupResult, result);
    Database db;
    RegisterEditor editor(*db.database);
    qint32 id = -1;
    QCOMPARE(editor.addGroup({"9А", "первая"}, &id), GroupResult::Done);
    QCOMPARE(id, 1);
    QCOMPARE(editor.addGroup({name, "комментарий"}, &id), result);
    QCOMPARE(db.count(schema::kGroupsTable), result == GroupResult::Done ? 2 : 1);
    // The message is empty exactly when the add succeeded, so each refusal in the rows has
    // something to show the user.
    QCOMPARE(messageOf(result).isEmpty(), result == GroupResult::Done);
    if (result == GroupResult::Done) {
        QCOMPARE(id, 2);
        Register reg(*db.database);
        QVERIFY(reg.fillGroups());
        QCOMPARE(reg.groupItem(2)->Comment, QStringLiteral("комментарий"));
    }
}

// A deleted row's number is given out again: with groups 1 and 2 present, deleting 1 makes the
// next group 1, not 3. Anything left behind under the old number would attach itself to the
// newcomer, which is why deletions have to cascade.
void TestRegister::numbersReusedAfterDeletion()
{
    Database db;
    RegisterEditor editor(*db.database);
    qint32 id = 0;
    QCOMPARE(editor.addGroup({"A", {}}, &id), GroupResult::Done);
    QCOMPARE(id, 1);
    qint32 user = 0;
    QCOMPARE(editor.addUser({1, "Первый", {}, {}}, &user), UserResult::Done);
    QCOMPARE(user, 1);
    QCOMPARE(editor.addGroup({"B", {}}, &id), GroupResult::Done);
    QCOMPARE(id, 2);
    // Removes learner 1 together with the group, so both tables have number 1 free for the two
    // adds that follow.
    QVERIFY(editor.deleteGroup(1));
    QCOMPARE(editor.addGroup({"C", {}}, &id), GroupResult::Done);
    QCOMPARE(id, 1);
    QCOMPARE(editor.addUser({1, "Второй", {}, {}}, &user), UserResult::Done);
    QCOMPARE(user, 1);
}

void TestRegister::editGroup()
{
    Database db;
    const qint32 a = db.group(u"9А");
    db.group(u"9Б");
    RegisterEditor editor(*db.database);
    // A rename to another group's name is refused, as adding refuses it, letter case aside.
    QCOMPARE(editor.editGroup(a, {"9Б", "переименована"}), GroupResult::DuplicateName);
    QCOMPARE(editor.editGroup(a, {"9б", "переименована"}), GroupResult::DuplicateName);
    // Its own name, in another case, is no other group's.
    QCOMPARE(editor.editGroup(a, {"9а", "переименована"}), GroupResult::Done);
    QCOMPARE(editor.editGroup(a, {"9В", "переименована"}), GroupResult::Done);
    QCOMPARE(editor.editGroup(a, {"", "x"}), GroupResult::EmptyName);
    QCOMPARE(editor.editGroup(77, {"x", "x"}), GroupResult::Missing);
    Register reg(*db.database);
    QVERIFY(reg.fillGroups());
    QCOMPARE(namesOf(reg.groups()), QStringList({"9Б", "9В"}));
    QCOMPARE(reg.groupItem(a)->Comment, QStringLiteral("переименована"));
}

void TestRegister::userListFollowsCheckMarks()
{
    Database db;
    Register reg(*db.database);
    // No group row has this number, so the learner belongs to no group that could be checked.
    const qint32 orphanGroup = 5;
    db.learner(u"Без группы", orphanGroup);
    QVERIFY(reg.fillGroups());
    // With the group table empty every learner is listed.
    QCOMPARE(namesOf(reg.users()), QStringList({"Без группы"}));
    QCOMPARE(reg.users().first().GroupName, QString());

    const qint32 a = db.group(u"9А");
    const qint32 b = db.group(u"9Б");
    db.learner(u"Яковлев Яков", a);
    db.learner(u"Андреев Андрей", a);
    db.learner(u"Борисов Борис", b);
    QVERIFY(reg.fillGroups());
    QCOMPARE(namesOf(reg.groups()), QStringList({"9А", "9Б"}));
    // Once the table holds groups, the check marks decide, and fillGroups has left them all off,
    // so nobody is listed.
    QCOMPARE(reg.users(), QVector<UserItem>());
    reg.setChecked(a, true);
    QCOMPARE(namesOf(reg.users()), QStringList({"Андреев Андрей", "Яковлев Яков"}));
    QCOMPARE(reg.users().first().GroupName, QStringLiteral("9А"));
    reg.checkAll();
    // Checking everything still leaves out the learner of group 5, since that number has no row to
    // check.
    QCOMPARE(namesOf(reg.users()), QStringList({"Андреев Андрей", "Борисов Борис", "Яковлев Яков"}));
    reg.checkNone();
    QCOMPARE(reg.users(), QVector<UserItem>());
    QCOMPARE(reg.user(1)->Name, QStringLiteral("Без группы"));
}

void TestRegister::syncKeepsCheckMarks()
{
    Database db;
    const qint32 a = db.group(u"Б-группа");
    db.group(u"В-группа");
    Register reg(*db.database);
    QVERIFY(reg.fillGroups());
    reg.setChecked(a, true);
    RegisterEditor editor(*db.database);
    QCOMPARE(editor.addGroup({"А-группа", {}}), GroupResult::Done);
    // The check mark belongs to the group's number, so it has to survive a rename that also moves
    // the group from first to last place.
    QCOMPARE(editor.editGroup(a, {"Г-группа", {}}), GroupResult::Done);
    reg.syncGroups();
    // The sync brings in the new group unchecked, sorts again and keeps the mark on the renamed
    // one.
    QCOMPARE(namesOf(reg.groups()), QStringList({"А-группа", "В-группа", "Г-группа+"}));
    QVERIFY(editor.deleteGroup(a));
    reg.syncGroups();
    QCOMPARE(namesOf(reg.groups()), QStringList({"А-группа", "В-группа"}));
    // The order of the dialogs' group choice is the table's.
    QCOMPARE(namesOf(reg.groupChoices()), QStringList({"В-группа", "А-группа"}));
}

void TestRegister::reloadSeesOtherPrograms()
{
    Database db;
    const qint32 group = db.group(u"9А");
    Register reg(*db.database);
    QVERIFY(reg.fillGroups());
    reg.checkAll();
    // A tester registers a learner through its own copy of the tables.
    TDBData tester;
    tester.DB.setDatabasePath(db.dbDir);
    addLearner(tester, cp(u"Новиков Никита"), EmptyPasswordDigest(), group, 45000);
    // A Register lists what its own database object has loaded; rows saved through another one
    // stay unseen until reloadFromDisk.
    QCOMPARE(reg.users(), QVector<UserItem>());
    reg.reloadFromDisk();
    QCOMPARE(namesOf(reg.users()), QStringList({"Новиков Никита"}));
}

// The rows pin two orders of checks: the group comes before the name, and a duplicate before the
// passwords. A row with no group and no name answers NoGroup, and one with a taken name and
// passwords "a" and "b" answers Duplicate. Names are compared without regard to letter case, but
// the passwords "a" and "A" differ.
void TestRegister::addUser_data()
{
    QTest::addColumn<int>("group");  // 0: the first group, 1: the second, -1: none, 9: a removed one
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<UserResult>("result");

    QTest::newRow("new learner") << 0 << "Петров Пётр" << "пароль" << "пароль" << UserResult::Done;
    QTest::newRow("no group") << -1 << "Петров Пётр" << "" << "" << UserResult::NoGroup;
    QTest::newRow("group removed meanwhile") << 9 << "Петров Пётр" << "" << "" << UserResult::NoGroup;
    QTest::newRow("no group before an empty name") << -1 << "" << "" << "" << UserResult::NoGroup;
    QTest::newRow("empty name") << 0 << "" << "" << "" << UserResult::EmptyName;
    QTest::newRow("same name in the group") << 0 << "Иванов Иван" << "" << "" << UserResult::Duplicate;
    QTest::newRow("same name, other letter case") << 0 << "ИВАНОВ иван" << "" << "" << UserResult::Duplicate;
    QTest::newRow("duplicate before passwords") << 0 << "Иванов Иван" << "a" << "b" << UserResult::Duplicate;
    QTest::newRow("same name in another group") << 1 << "Иванов Иван" << "" << "" << UserResult::Done;
    QTest::newRow("passwords differ") << 0 << "Петров Пётр" << "a" << "A" << UserResult::PasswordsDiffer;
}

void TestRegister::addUser()
{
    QFETCH(int, group);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(UserResult, result);
    Database db;
    const qint32 groups[] = {db.group(u"9А"), db.group(u"9Б")};
    db.learner(u"Иванов Иван", groups[0]);
    // Turns the row's code into the number to pass: -1 and 9 go through as they are and match no
    // group, while 0 and 1 pick one of the two groups just made.
    const qint32 groupId = group < 0 ? -1 : group == 9 ? 9 : groups[group];
    RegisterEditor editor(*db.database);
    qint32 id = -1;
    QCOMPARE(editor.addUser({groupId, name, password, confirmation}, &id), result);
    QCOMPARE(messageOf(result).isEmpty(), result == UserResult::Done);
    QCOMPARE(db.count(schema::kUsersTable), result == UserResult::Done ? 2 : 1);
    if (result != UserResult::Done)
        return;
    QCOMPARE(id, 2);
    QCOMPARE(passwordOf(db, id), DigestText(cp(password)));
    Register reg(*db.database);
    QCOMPARE(reg.user(id)->GroupId, groupId);
    QCOMPARE(reg.user(id)->Name, name);
}

void TestRegister::editUserWithEmptyPasswordsRemovesIt()
{
    Database db;
    const qint32 a = db.group(u"9А");
    const qint32 b = db.group(u"9Б");
    const qint32 user = db.learner(u"Иванов Иван", a, u"секрет");
    db.learner(u"Петров Пётр", b);
    QCOMPARE(passwordOf(db, user), DigestText(cp(u"секрет")));
    RegisterEditor editor(*db.database);
    // A name the new group holds is refused, as adding refuses it; the learner's own is not.
    QCOMPARE(editor.editUser(user, {b, "петров пётр", "", ""}), UserResult::Duplicate);
    // The same name is accepted in the first group, because duplicates are looked for only within
    // the group the learner would end up in.
    QCOMPARE(editor.editUser(user, {a, "Петров Пётр", "", ""}), UserResult::Done);
    QCOMPARE(editor.editUser(user, {b, "Иванов Иван", "", ""}), UserResult::Done);
    QCOMPARE(editor.editUser(user, {b, "Иванов Иван", "", ""}), UserResult::Done);
    // Leaving both passwords empty does not keep the old one; it is replaced with the digest for
    // none. The call also reloads the table and places it on this learner, which the two field
    // reads below depend on.
    QCOMPARE(passwordOf(db, user), EmptyPasswordDigest());
    QCOMPARE(db.data.UsersTable.FieldByName("Register_Date").asDateTime(), 45000.5);
    QCOMPARE(db.data.UsersTable.FieldByName("Group_Id").asInteger(), b);
    QCOMPARE(editor.editUser(user, {b, "Иванов Иван", "x", "y"}), UserResult::PasswordsDiffer);
    QCOMPARE(editor.editUser(user, {b, "", "", ""}), UserResult::EmptyName);
    QCOMPARE(editor.editUser(99, {b, "Кто-то", "", ""}), UserResult::Missing);
    // This result carries no message although nothing was saved, so an empty message alone does
    // not mean success.
    QCOMPARE(messageOf(UserResult::Missing), QString());
}

void TestRegister::deleteGroupWithItsLearnersAndAttempts()
{
    Database db;
    const qint32 gone = db.group(u"Выпуск");
    const qint32 kept = db.group(u"9А");
    QVector<qint32> leaving;
    for (const char16_t *name : {u"Один", u"Два", u"Три"})
        leaving.append(db.learner(name, gone));
    const qint32 staying = db.learner(u"Остаётся", kept);
    qint32 goneAttempt = 0;
    // Three learners with four attempts each make twelve rows to remove, so a cascade that stops
    // after the first match would show. goneAttempt ends up as the last of them.
    for (qint32 user : leaving)
        for (int i = 0; i < 4; ++i)
            goneAttempt = db.attempt(user, u"Физика");
    const qint32 keptAttempt = db.attempt(staying, u"Физика");
    for (const qint32 attempt : {goneAttempt, keptAttempt}) {
        attemptsignals::startAttempt(db.dbDir, attempt, {600, 0, 600});
        attemptsignals::write(db.dbDir, attempt, {1, 5});
    }

    Register reg(*db.database);
    QVERIFY(reg.fillGroups());
    reg.setChecked(kept, true);  // the group deleted is not checked
    RegisterEditor editor(*db.database);
    QVERIFY(editor.deleteGroup(gone));
    QVERIFY(!editor.deleteGroup(gone));
    QCOMPARE(db.count(schema::kGroupsTable), 1);
    QCOMPARE(db.count(schema::kUsersTable), 1);
    QCOMPARE(db.count(schema::kTestsTable), 1);
    db.database->ReloadTables();
    // A count of one could also come from deleting the wrong rows, so the survivors are looked up
    // by number.
    QVERIFY(db.data.TestsTable.Locate("Id", keptAttempt));
    QVERIFY(db.data.UsersTable.Locate("User_Id", staying));
    // What the tester kept beside the attempts goes with them.
    QVERIFY(!attemptsignals::read(db.dbDir, goneAttempt));
    QVERIFY(!attemptsignals::readAllowed(db.dbDir, goneAttempt));
    QVERIFY(attemptsignals::read(db.dbDir, keptAttempt));
    QVERIFY(attemptsignals::readAllowed(db.dbDir, keptAttempt));
    reg.syncGroups();
    QCOMPARE(namesOf(reg.groups()), QStringList({"9А+"}));
}

void TestRegister::deleteUserWithAttempts()
{
    Database db;
    const qint32 group = db.group(u"9А");
    const qint32 leaving = db.learner(u"Уходит", group);
    const qint32 staying = db.learner(u"Остаётся", group);
    // The attempts interleave: the one to keep lies between two of the leaving learner's, so the
    // removal has to skip over a row.
    db.attempt(leaving, u"Физика");
    const qint32 stayingAttempt = db.attempt(staying, u"Физика");
    const qint32 leavingAttempt = db.attempt(leaving, u"Химия");
    attemptsignals::write(db.dbDir, stayingAttempt, {1, 5});
    attemptsignals::write(db.dbDir, leavingAttempt, {2, 9});
    RegisterEditor editor(*db.database);
    QVERIFY(editor.deleteUser(leaving));
    QVERIFY(!editor.deleteUser(leaving));
    QCOMPARE(db.count(schema::kUsersTable), 1);
    QCOMPARE(db.count(schema::kTestsTable), 1);
    QVERIFY(!attemptsignals::read(db.dbDir, leavingAttempt));
    QCOMPARE(attemptsignals::read(db.dbDir, stayingAttempt), (attemptsignals::Signals{1, 5}));
    QVERIFY(editor.deleteUser(staying));
    QCOMPARE(db.count(schema::kUsersTable), 0);
    QCOMPARE(db.count(schema::kTestsTable), 0);
    // A learner without attempts goes alone.
    const qint32 alone = db.learner(u"Один", group);
    // This attempt belongs to a learner number with no row. Deleting someone else must not sweep
    // it up.
    db.attempt(77, u"Чужая попытка");
    QVERIFY(editor.deleteUser(alone));
    QCOMPARE(db.count(schema::kTestsTable), 1);
}

void TestRegister::moveUserOfSameNameInOtherGroup()
{
    Database db;
    const qint32 a = db.group(u"9А");
    const qint32 b = db.group(u"9Б");
    const qint32 c = db.group(u"9В");
    const qint32 first = db.learner(u"Иванов Иван", a);
    const qint32 second = db.learner(u"Иванов Иван", b);
    RegisterEditor editor(*db.database);
    QVERIFY(editor.moveUser(second, c));
    Register reg(*db.database);
    QCOMPARE(reg.user(second)->GroupId, c);
    QCOMPARE(reg.user(first)->GroupId, a);
    // A learner moved to an unchecked group drops out of the list.
    QVERIFY(reg.fillGroups());
    reg.setChecked(b, true);
    QCOMPARE(reg.users(), QVector<UserItem>());
}

void TestRegister::moveRefusedWhenGroupGone()
{
    Database db;
    const qint32 a = db.group(u"9А");
    const qint32 user = db.learner(u"Иванов Иван", a);
    RegisterEditor editor(*db.database);
    // A missing target group and a missing learner both answer false, and the existing learner
    // keeps the old group.
    QVERIFY(!editor.moveUser(user, 42));
    QVERIFY(!editor.moveUser(42, a));
    Register reg(*db.database);
    QCOMPARE(reg.user(user)->GroupId, a);
}

// The columns added and passwordSources run in parallel: the nth name is expected with the digest
// of the nth source text. The rows show that empty lines vanish, that repeats are dropped, as are
// names the group already holds in any letter case, and that blanks around a name are kept.
void TestRegister::batchPlan_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("inGroup");
    QTest::addColumn<BatchPassword>("passwords");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("passwordSources");

    const auto none = BatchPassword::None;
    const auto four = BatchPassword::FirstFourLetters;
    QTest::newRow("name, empty line, same name again") << "Иванов\n\nИванов" << QStringList() << none
                                                       << QStringList({"Иванов"}) << QStringList({""});
    QTest::newRow("names the group holds, any case") << "ПЕТРОВ\nСидоров\n" << QStringList({"петров"}) << none
                                                     << QStringList({"Сидоров"}) << QStringList({""});
    QTest::newRow("first four letters") << "Андреев Андрей" << QStringList() << four
                                        << QStringList({"Андреев Андрей"}) << QStringList({"Андр"});
    QTest::newRow("short name gives the whole name") << "Ли" << QStringList() << four << QStringList({"Ли"})
                                                     << QStringList({"Ли"});
    // The first four characters are taken blanks included: two blanks and "Ян" make the password.
    QTest::newRow("leading blanks count and stay") << "  Ян Ли" << QStringList() << four
                                                   << QStringList({"  Ян Ли"}) << QStringList({"  Ян"});
    QTest::newRow("Windows line breaks, trailing blank kept") << "Ким \r\nЛи\r\n" << QStringList() << none
                                                              << QStringList({"Ким ", "Ли"})
                                                              << QStringList({"", ""});
    QTest::newRow("only empty lines") << "\n\n" << QStringList() << none << QStringList() << QStringList();
}

void TestRegister::batchPlan()
{
    QFETCH(QString, text);
    QFETCH(QStringList, inGroup);
    QFETCH(BatchPassword, passwords);
    QFETCH(QStringList, added);
    QFETCH(QStringList, passwordSources);
    QByteArrayList names;
    for (const QString &name : std::as_const(inGroup))
        names.append(cp(name));
    QVector<BatchUser> expected;
    for (qsizetype i = 0; i < added.size(); ++i)
        expected.append({cp(added[i]), DigestText(cp(passwordSources[i]))});
    // Planning needs no database: the caller gathers the names the group holds and passes them in
    // with the lines.
    QCOMPARE(planBatch(batchLines(text), names, passwords), expected);
}

void TestRegister::batchForm_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("names");
    QTest::addColumn<BatchResult>("result");
    QTest::newRow("fine") << 1 << "Иванов" << BatchResult::Done;
    QTest::newRow("no group") << -1 << "Иванов" << BatchResult::NoGroup;
    QTest::newRow("no lines") << 1 << "" << BatchResult::NoNames;
    QTest::newRow("no group before no lines") << -1 << "" << BatchResult::NoGroup;
    // The form asks only whether the text is empty. A lone line break passes here, though planning
    // such text adds nobody.
    QTest::newRow("a line break is a line") << 1 << "\n" << BatchResult::Done;
}

void TestRegister::batchForm()
{
    QFETCH(int, group);
    QFETCH(QString, names);
    QFETCH(BatchResult, result);
    // The check is static and has no tables to look in, so group 1 passes without existing;
    // addUserBatch refuses an absent group itself.
    QCOMPARE(RegisterEditor::checkBatchForm({group, names, BatchPassword::None}), result);
    QCOMPARE(messageOf(result).isEmpty(), result == BatchResult::Done);
}

void TestRegister::batchAddsInOneSave()
{
    Database db;
    const qint32 a = db.group(u"9А");
    const qint32 b = db.group(u"9Б");
    db.learner(u"Иванов", a);
    db.learner(u"Петров", b);
    RegisterEditor editor(*db.database);
    int added = -1;
    // Of the five lines, "иванов" is already in this group, the empty one is skipped and "сидоров"
    // repeats an earlier line; "Петров" is known only in the other group and so is accepted. That
    // leaves two to add.
    QCOMPARE(editor.addUserBatch({a, "иванов\nПетров\nСидоров\n\nсидоров", BatchPassword::FirstFourLetters}, &added),
             BatchResult::Done);
    QCOMPARE(added, 2);
    // A refused batch resets the count, so the caller can't read the 2 of the earlier one.
    QCOMPARE(editor.addUserBatch({77, "Новый", BatchPassword::None}, &added), BatchResult::NoGroup);
    QCOMPARE(added, 0);
    Register reg(*db.database);
    QVERIFY(reg.fillGroups());
    reg.setChecked(a, true);
    QCOMPARE(namesOf(reg.users()), QStringList({"Иванов", "Петров", "Сидоров"}));
    QCOMPARE(passwordOf(db, 4), DigestText(cp(u"Сидо")));
    QCOMPARE(reg.user(3)->Name, QStringLiteral("Петров"));
    QCOMPARE(reg.user(3)->GroupId, a);
}

void TestRegister::deleteAttempt()
{
    Database db;
    const qint32 user = db.learner(u"Иванов", db.group(u"9А"));
    const qint32 first = db.attempt(user, u"Физика");
    const qint32 second = db.attempt(user, u"Химия");
    for (const qint32 attempt : {first, second}) {
        attemptsignals::startAttempt(db.dbDir, attempt, {600, 0, 600});
        attemptsignals::write(db.dbDir, attempt, {1, 5});
    }
    RegisterEditor editor(*db.database);
    QVERIFY(editor.deleteAttempt(first));
    QVERIFY(!editor.deleteAttempt(first));
    QCOMPARE(db.count(schema::kTestsTable), 1);
    // Its number is free to be given again, without what the tester kept of it.
    QVERIFY(!attemptsignals::read(db.dbDir, first));
    QVERIFY(!attemptsignals::readAllowed(db.dbDir, first));
    QVERIFY(attemptsignals::read(db.dbDir, second));
    QVERIFY(attemptsignals::readAllowed(db.dbDir, second));
}

void TestRegister::missingDatabase()
{
    QTemporaryDir dir;
    TDBData data;
    AdminDatabase database(data, dir.filePath("none") + '/');
    Register reg(database);
    // Reading from a missing database gives false and empty lists instead of an exception.
    QVERIFY(!reg.fillGroups());
    QCOMPARE(reg.users(), QVector<UserItem>());
    QCOMPARE(reg.groupChoices(), QVector<GroupItem>());
    RegisterEditor editor(database);
    // Writing has no result code for a missing database and throws instead, so callers need a
    // handler as well as a check of the result.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, editor.addGroup({"9А", {}}));
    QCOMPARE(RegisterEditor::checkGroupForm({"", {}}), GroupResult::EmptyName);
}

KELVRA_REGISTER_TEST(TestRegister)
#include "tst_register.moc"
