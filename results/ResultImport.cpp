#include "results/ResultImport.h"

#include "common/Cp1251.h"
#include "common/DateTime.h"
#include "results/ResultFile.h"
#include "results/UserApi.h"
#include "store/FolderLock.h"
#include "store/ResultsSchema.h"
#include "store/StoreMessages.h"
#include "testdoc/KVStreamer.h"

#include <QLocale>
#include <cmath>

QString sLearnerNotFound(qint32 userId)
{
    return storeText("sLearnerNotFound").arg(userId);
}

QString sNotAResultFile(const QString &path, const QString &detail)
{
    return storeText("sNotAResultFile").arg(path, detail);
}

QString sAddToDatabaseQuestion()
{
    return storeText("sAddToDatabaseQuestion");
}

QString sCreateRecordQuestion()
{
    return storeText("sCreateRecordQuestion");
}

namespace {

// Beyond the year 9999 either way: no moment a program of the suite writes.
bool isCalendarMoment(double days)
{
    return std::isfinite(days) && std::fabs(days) <= 3.0e6;
}

// In the interface language, which the programs make the default locale: the short date, and
// the time to the second unless it is midnight.
QString formatMoment(double days)
{
    if (!isCalendarMoment(days))
        return {};
    const QDateTime moment = datetime::toQDateTime(days);
    QString text = QLocale().toString(moment.date(), QLocale::ShortFormat);
    if (moment.time() != QTime(0, 0))
        text += QLatin1Char(' ') + moment.time().toString(QStringLiteral("HH:mm:ss"));
    return text;
}

}  // namespace

QString ReadImportSummary(QIODevice &file)
{
    file.seek(0);
    const ResultFileRecord head = readResultFileHead(file);
    file.seek(0);
    const QString crlf = QStringLiteral("\r\n");
    return storeText("sImportFinished") + QString::number(head.Finished & 0x7F) + crlf + storeText("sImportLearner") +
           cp1251::toUnicode(head.UserName) + crlf + storeText("sImportDate") + formatMoment(head.Written) + crlf +
           storeText("sImportTestName") + cp1251::toUnicode(head.Caption) + crlf + crlf;
}

ResultFileRecord ReadCheckedResultFile(QIODevice &file)
{
    file.seek(0);
    const ResultFileRecord record = readResultFile(file);
    const bool atEnd = file.atEnd();
    file.seek(0);
    if (!atEnd)
        throw StreamError(storeText("sResultBytesFollow"));
    if (!isCalendarMoment(record.Written) || (record.Finished && !isCalendarMoment(record.StartTime)))
        throw StreamError(storeText("sResultNoDates"));
    return record;
}

namespace {

bool learnerRegistered(AdminDatabase &database, qint32 userId)
{
    if (!database.PrepareDB())
        return true;  // the import itself says that the database is missing
    TFileTable users(&database.data().DB, schema::kUsersTable);
    users.setReadOnly(true);
    users.Open();
    return users.AllIntegerValues(QStringLiteral("User_Id")).contains(userId);
}

}  // namespace

QString ReadCheckedImportSummary(QIODevice &file, AdminDatabase &database)
{
    const ResultFileRecord record = ReadCheckedResultFile(file);
    QString summary = ReadImportSummary(file);
    if (!learnerRegistered(database, record.UserId))
        summary.insert(summary.size() - 2, sLearnerNotFound(record.UserId) + QStringLiteral("\r\n"));
    return summary;
}

namespace {

// A tester that could not reach the database wrote its file without an attempt number.
bool hasAttemptNumber(const ResultFileRecord &r)
{
    return r.TestId > 0;
}

void writeAttempt(TFileTable &tests, const ResultFileRecord &r, qint32 id)
{
    const bool finished = r.Finished != 0;
    tests.FieldByName(QStringLiteral("Caption")).setString(r.Caption);
    tests.FieldByName(QStringLiteral("Id")).setInteger(id);
    tests.FieldByName(QStringLiteral("User_Id")).setInteger(r.UserId);
    tests.FieldByName(QStringLiteral("Date")).setDateTime(r.Written);
    tests.FieldByName(QStringLiteral("Time_start")).setDateTime(finished ? r.StartTime : r.Written);
    tests.FieldByName(QStringLiteral("Time_end")).setDateTime(r.Written);
    tests.FieldByName(QStringLiteral("Questions")).setInteger(finished ? r.Questions : 0);
    tests.FieldByName(QStringLiteral("Questions_right")).setInteger(finished ? r.QuestionsRight : 0);
    tests.FieldByName(QStringLiteral("Questions_prop")).setInteger(finished ? r.QuestionsProp : 0);
    tests.FieldByName(QStringLiteral("Balls")).setInteger(finished ? r.Balls : 0);
    tests.FieldByName(QStringLiteral("Mark")).setString(finished ? r.Mark
                                                                 : cp1251::fromUnicode(u"Незавершенный тест"));
    tests.FieldByName(QStringLiteral("Details")).setBlob(finished ? encodeDetails(r.Entries) : QByteArray());
}

}  // namespace

namespace {

// The row of the file's attempt: the row of its number, or for a file without a number the row
// that an earlier import of the same file made, known by its learner and its moments.
bool locateAttempt(TFileTable &tests, const ResultFileRecord &r)
{
    if (hasAttemptNumber(r))
        return tests.Locate(QStringLiteral("Id"), r.TestId);
    const double start = r.Finished ? r.StartTime : r.Written;
    return tests.Locate(QStringLiteral("User_Id;Time_start;Time_end"), {r.UserId, start, r.Written});
}

// Rewrites the located row with the file's attempt; the row keeps its number.
ImportOutcome updateAttempt(TFileTable &tests, const ResultFileRecord &r)
{
    const qint32 id = tests.FieldByName(QStringLiteral("Id")).asInteger();
    tests.Edit();
    writeAttempt(tests, r, id);
    tests.Post();
    tests.SaveChanges();
    return ImportOutcome::Updated;
}

}  // namespace

ImportOutcome ImportResultFile(QIODevice &file, AdminDatabase &database, ImportPrompts &prompts)
{
    const ResultFileRecord record = ReadCheckedResultFile(file);
    if (!database.PrepareDB()) {
        prompts.showMessage(TUserAPI::sCantPrepareDB());
        return ImportOutcome::DatabaseUnavailable;
    }
    TFileTable &tests = database.data().TestsTable;
    {
        const auto lock = database.data().lockFolder();
        TDBData::reopen(tests);
        if (locateAttempt(tests, record))
            return updateAttempt(tests, record);
    }
    // The question is asked without holding the lock, so other programs go on meanwhile.
    if (!prompts.confirmCreateRecord())
        return ImportOutcome::Declined;
    const auto lock = database.data().lockFolder();
    TDBData::reopen(tests);
    if (locateAttempt(tests, record))
        return updateAttempt(tests, record);
    // Without a number of its own the attempt gets a new one: stored as -1, the next such file
    // would overwrite it.
    tests.Append();
    writeAttempt(tests, record, hasAttemptNumber(record) ? record.TestId : newNumber(tests, QStringLiteral("Id")));
    tests.Post();
    tests.SaveChanges();
    return ImportOutcome::Created;
}
