/*
 * Records a learner's test attempts in the results database and, when DumpData is set, in a result
 * file as well. RegisterInfo appends an unfinished record and leaves its number in m_user.TestId;
 * AddInfo later finds the record by that number and fills in the outcome, so RegisterInfo has to
 * come first. PrepareDB sets the database folder and opens the tables before they are used. Writes
 * to the tables take the folder lock, then reload, change and save inside redoIfChangedMeanwhile.
 * The free functions at the end add groups and learners in the same way, with variants for a
 * caller that already holds the lock.
 */
#include "results/UserApi.h"

#include "common/Cp1251.h"
#include "common/DateTime.h"
#include "common/EventLog.h"
#include "results/NewNumber.h"
#include "results/ResultFile.h"
#include "store/FolderLock.h"
#include "store/Pager.h"
#include "store/ResultsSchema.h"
#include "store/StoreMessages.h"

#include <QFileInfo>

namespace {

const QString kTitle = QStringLiteral("UUserAPI");

void log(const QString &text)
{
    LogEvent(kTitle, text);
}

// "INIT name" now and "END INIT name" on every way out.
class LogScope
{
public:
    explicit LogScope(const QString &name, bool active = true, const QString &detail = {})
        : m_name(name)
        , m_active(active)
    {
        if (m_active)
            log(QStringLiteral("INIT ") + m_name + detail);
    }
    ~LogScope()
    {
        if (m_active)
            log(QStringLiteral("END INIT ") + m_name);
    }

private:
    QString m_name;
    bool m_active;
};

}  // namespace

TUserAPI::TUserAPI(TDBData &data, TTestUser &user, TesterPrompts &prompts, Settings settings)
    : m_data(data)
    , m_user(user)
    , m_prompts(prompts)
    , m_settings(std::move(settings))
    , m_random(systemRandomSource())
{
}

QString TUserAPI::sCantPrepareDB()
{
    return storeText("sDBCantPrepare");
}

QString TUserAPI::sAddInfoFailed()
{
    return storeText("sDBAddInfoFailed");
}

QByteArray TUserAPI::unfinishedSuffix()
{
    return cp1251::fromUnicode(u"(Незавершенный тест)");
}

double TUserAPI::now() const
{
    return datetime::fromQDateTime(m_clock());
}

bool TUserAPI::PrepareDB()
{
    LogScope scope(QStringLiteral("Prepare DB"));
    log(QStringLiteral("Hint> ") + m_settings.DBDir);
    // Recovery is tried only when the folder exists but the data files aren't all found; the
    // second check then decides, so a recovery that didn't help ends in false.
    if (!schema::databaseFilesExist(m_settings.DBDir) && QFileInfo(m_settings.DBDir).isDir())
        pager::recoverMissingTables(m_settings.DBDir);
    if (!schema::databaseFilesExist(m_settings.DBDir)) {
        log(QStringLiteral("ERROR can't find data files"));
        return false;
    }
    m_data.DB.setDatabasePath(m_settings.DBDir);
    m_data.GroupsTable.Open();
    m_data.UsersTable.Open();
    m_data.TestsTable.Open();
    return true;
}

// Goes from the learner's Group_Id to the group's Name. An unknown learner, a missing group and a
// database that can't be prepared all give an empty array; only the last one shows a message.
QByteArray TUserAPI::GetGroupNameByUserId(qint32 userId)
{
    LogScope scope(QStringLiteral("GetGroupNameByUserId"));
    if (!PrepareDB()) {
        m_prompts.showMessage(sCantPrepareDB());
        return {};
    }
    if (!m_data.UsersTable.Locate(QStringLiteral("User_Id"), userId, loCaseInsensitive))
        return {};
    const qint32 groupId = m_data.UsersTable.FieldByName(QStringLiteral("Group_Id")).asInteger();
    if (!m_data.GroupsTable.Locate(QStringLiteral("Id"), groupId))
        return {};
    return m_data.GroupsTable.FieldByName(QStringLiteral("Name")).asString();
}

bool TUserAPI::FindTest(const QByteArray &caption)
{
    LogScope scope(QStringLiteral("FindTest"), true, QLatin1Char(' ') + cp1251::toUnicode(caption));
    if (!PrepareDB()) {
        m_prompts.showMessage(sCantPrepareDB());
        return false;
    }
    log(QStringLiteral("Hint> DB dir - ") + m_data.DB.DatabasePath());
    // Both fields have to match, so another learner's attempt at the same test doesn't count.
    // loPartialKey accepts a stored caption that merely begins with the given one, which lets
    // titles with a suffix be found.
    return m_data.TestsTable.Locate(QStringLiteral("Caption;User_Id"), QVariantList{caption, m_user.UserId},
                                    loPartialKey);
}

bool TUserAPI::RegisterUser()
{
    LogScope scope(QStringLiteral("Register User"));
    if (!PrepareDB()) {
        m_prompts.showMessage(sCantPrepareDB());
        return false;
    }
    const std::optional<SignedInUser> user = m_prompts.signIn(m_data);
    if (!user)
        return false;
    m_user.Name = user->Name;
    m_user.UserId = user->UserId;
    return true;
}

void TUserAPI::RegisterInfo(const QByteArray &caption)
{
    LogScope fileScope(QStringLiteral("Register Info In File"), m_settings.DumpData);
    // A name to fall back on until the attempt has a number: if the database can't be prepared
    // below, AddInfo still creates the finished file under it, for example as unalloc417.
    if (m_settings.DumpData)
        m_user.ResultFileName = "unalloc" + QByteArray::number(m_random(1000));
    LogScope dbScope(QStringLiteral("Register Info In DB"));
    if (!PrepareDB()) {
        m_prompts.showMessage(sCantPrepareDB());
        return;
    }
    // Held until the function returns, so taking the number and saving the record with it happen
    // under one lock, and another program that takes the lock can't pick the same number.
    const auto lock = m_data.lockFolder();
    redoIfChangedMeanwhile([&] { appendAttempt(caption); });
}

void TUserAPI::appendAttempt(const QByteArray &caption)
{
    TDBData::reopen(m_data.GroupsTable);
    // The number must come from the table as it is now, not as it was at start.
    TDBData::reopen(m_data.TestsTable);
    TFileTable &tests = m_data.TestsTable;
    m_user.TestId = newNumber(tests, QStringLiteral("Id"));
    if (m_settings.DumpData) {
        m_user.ResultFileName = "f_" + QByteArray::number(m_user.TestId);
        writeUnfinishedFile(caption);
    }
    // One reading of the clock serves all three fields, so they start out equal; completeAttempt
    // later puts in m_user.StartTime and the moment of the end.
    const double moment = now();
    tests.Append();
    tests.FieldByName(QStringLiteral("Id")).setInteger(m_user.TestId);
    // The suffix marks the attempt until completeAttempt writes the caption anew without it; an
    // attempt that never gets that far keeps it.
    tests.FieldByName(QStringLiteral("Caption")).setString(caption + unfinishedSuffix());
    tests.FieldByName(QStringLiteral("User_Id")).setInteger(m_user.UserId);
    tests.FieldByName(QStringLiteral("Date")).setDateTime(moment);
    tests.FieldByName(QStringLiteral("Time_start")).setDateTime(moment);
    tests.FieldByName(QStringLiteral("Time_end")).setDateTime(moment);
    tests.FieldByName(QStringLiteral("Questions")).setInteger(0);
    tests.Post();
    tests.SaveChanges();
}

void TUserAPI::AddInfo(const QByteArray &caption, const AttemptEnd &end)
{
    // The tally and the encoded details are worked out once, before locking; the tally serves both
    // the file and the database record. The file comes first, so it is attempted even when
    // PrepareDB then fails.
    const AttemptTally tally = tallyOf(end.Questions);
    QVector<DetailsEntry> entries;
    for (const TShowQuestionsItem &item : end.Questions)
        entries.append(detailsEntryOf(item));
    const QByteArray details = encodeDetails(entries);
    if (m_settings.DumpData) {
        LogScope fileScope(QStringLiteral("Add info in File"));
        writeFinishedFile(caption, end, tally, entries);
    }
    LogScope dbScope(QStringLiteral("Add info in DB"));
    if (!PrepareDB()) {
        m_prompts.showMessage(sCantPrepareDB());
        return;
    }
    const auto lock = m_data.lockFolder();
    if (!redoIfChangedMeanwhile([&] { return completeAttempt(caption, end, tally, details); }))
        m_prompts.showMessage(sAddInfoFailed());
}

bool TUserAPI::completeAttempt(const QByteArray &caption, const AttemptEnd &end, const AttemptTally &tally,
                               const QByteArray &details)
{
    TFileTable &tests = m_data.TestsTable;
    TDBData::reopen(tests);
    // TestId is -1 until RegisterInfo has given the attempt a number, and the record may be gone
    // from the reloaded table. Both cases leave before Edit, so no record is touched.
    if (m_user.TestId < 0 || !tests.Locate(QStringLiteral("Id"), m_user.TestId))
        return false;
    const double moment = now();
    tests.Edit();
    tests.FieldByName(QStringLiteral("Caption")).setString(caption + end.Suffix);
    tests.FieldByName(QStringLiteral("User_Id")).setInteger(m_user.UserId);
    tests.FieldByName(QStringLiteral("Date")).setDateTime(moment);
    tests.FieldByName(QStringLiteral("Time_start")).setDateTime(m_user.StartTime);
    tests.FieldByName(QStringLiteral("Time_end")).setDateTime(moment);
    tests.FieldByName(QStringLiteral("Questions")).setInteger(tally.questions);
    tests.FieldByName(QStringLiteral("Questions_right")).setInteger(tally.right);
    tests.FieldByName(QStringLiteral("Questions_prop")).setInteger(tally.skipped);
    tests.FieldByName(QStringLiteral("Balls")).setInteger(tally.points);
    tests.FieldByName(QStringLiteral("Mark")).setString(end.Mark);
    tests.FieldByName(QStringLiteral("Details")).setBlob(details);
    tests.Post();
    tests.SaveChanges();
    return true;
}

void TUserAPI::writeResultFile(const QByteArray &bytes)
{
    // A file that can't be written is logged; the database still gets the attempt.
    try {
        const QString name = cp1251::toUnicode(m_user.ResultFileName);
        // The first successful write creates the file and keeps the name that createResultFile
        // returns; later ones replace the file named in m_user. The flag is set after the
        // creation, so a write that failed with EDatabaseError leaves it unset and the next write
        // tries to create the file again.
        if (m_resultFileCreated) {
            replaceResultFile(m_settings.ResultDir, name, bytes);
        } else {
            m_user.ResultFileName = cp1251::fromUnicode(createResultFile(m_settings.ResultDir, name, bytes));
            m_resultFileCreated = true;
        }
    } catch (const EDatabaseError &error) {
        log(QStringLiteral("ERROR ") + error.message());
    }
}

// Called by appendAttempt once TestId is set, since the record carries it. The counts, mark and
// entries keep the defaults of ResultFileRecord.
void TUserAPI::writeUnfinishedFile(const QByteArray &caption)
{
    ResultFileRecord record;
    record.Finished = 0;
    record.UserId = m_user.UserId;
    record.TestId = m_user.TestId;
    record.UserName = m_user.Name;
    record.Written = now();
    record.Caption = caption + unfinishedSuffix();
    writeResultFile(encodeResultFile(record));
}

void TUserAPI::writeFinishedFile(const QByteArray &caption, const AttemptEnd &end, const AttemptTally &tally,
                                 const QVector<DetailsEntry> &entries)
{
    ResultFileRecord record;
    record.Finished = 1;
    record.UserId = m_user.UserId;
    record.TestId = m_user.TestId;
    record.UserName = m_user.Name;
    record.Written = now();
    record.Caption = caption + end.Suffix;
    record.StartTime = m_user.StartTime;
    record.Questions = tally.questions;
    record.QuestionsRight = tally.right;
    record.QuestionsProp = tally.skipped;
    record.Balls = tally.points;
    record.Mark = end.Mark;
    record.Entries = entries;
    writeResultFile(encodeResultFile(record));
}

// Numbers freed by deletion are given out again, so a number is unique only among the records
// present. The caller needs a freshly loaded table.
qint32 newNumber(TFileTable &table, const QString &field)
{
    return qint32(smallestUnusedNumber(table.AllIntegerValues(field)));
}

namespace {

// Appends a group with the smallest free number; the caller holds the folder lock and has
// reloaded the table.
qint32 appendGroup(TFileTable &groups, const QByteArray &name, const QByteArray &comment)
{
    const qint32 id = newNumber(groups, QStringLiteral("Id"));
    groups.Append();
    groups.FieldByName(QStringLiteral("Id")).setInteger(id);
    groups.FieldByName(QStringLiteral("Name")).setString(name);
    groups.FieldByName(QStringLiteral("Comment")).setString(comment);
    groups.Post();
    groups.SaveChanges();
    return id;
}

// Appends a learner with the smallest free number to the table as it is now; the caller holds
// the folder lock.
qint32 appendLearner(TDBData &data, const QByteArray &name, const QByteArray &passwordDigest, qint32 groupId,
                     double registerDate)
{
    TFileTable &users = data.UsersTable;
    TDBData::reopen(users);
    const qint32 id = newNumber(users, QStringLiteral("User_Id"));
    users.Append();
    users.FieldByName(QStringLiteral("User_Id")).setInteger(id);
    users.FieldByName(QStringLiteral("Name")).setString(name);
    // Stored as handed over; the caller has to pass the digest, not the typed password.
    users.FieldByName(QStringLiteral("Password")).setString(passwordDigest);
    users.FieldByName(QStringLiteral("Group_Id")).setInteger(groupId);
    users.FieldByName(QStringLiteral("Register_Date")).setDateTime(registerDate);
    users.Post();
    users.SaveChanges();
    return id;
}

}  // namespace

// Doesn't look the name up, so adding an existing name gives a second group with its own number;
// groupIdOrNew avoids that.
qint32 addGroup(TDBData &data, const QByteArray &name, const QByteArray &comment)
{
    const auto lock = data.lockFolder();
    return redoIfChangedMeanwhile([&] {
        TDBData::reopen(data.GroupsTable);
        return appendGroup(data.GroupsTable, name, comment);
    });
}

qint32 groupIdOrNewLocked(TDBData &data, const QByteArray &name)
{
    return redoIfChangedMeanwhile([&] {
        TFileTable &groups = data.GroupsTable;
        TDBData::reopen(groups);
        // Look-up and addition share one run over the reloaded table: with a stored group "10A",
        // asking for "10a" returns its Id, while an absent name is appended with an empty comment.
        if (groups.Locate(QStringLiteral("Name"), name, loCaseInsensitive))
            return groups.FieldByName(QStringLiteral("Id")).asInteger();
        return appendGroup(groups, name, {});
    });
}

qint32 groupIdOrNew(TDBData &data, const QByteArray &name)
{
    const auto lock = data.lockFolder();
    return groupIdOrNewLocked(data, name);
}

qint32 addLearner(TDBData &data, const QByteArray &name, const QByteArray &passwordDigest, qint32 groupId,
                  double registerDate)
{
    const auto lock = data.lockFolder();
    return addLearnerLocked(data, name, passwordDigest, groupId, registerDate);
}

// groupId isn't checked against GroupsTable here, so the caller has to pass the number of a group
// that exists.
qint32 addLearnerLocked(TDBData &data, const QByteArray &name, const QByteArray &passwordDigest, qint32 groupId,
                        double registerDate)
{
    return redoIfChangedMeanwhile([&] { return appendLearner(data, name, passwordDigest, groupId, registerDate); });
}
