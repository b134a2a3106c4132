/*
 * Creates a results database on disk for one test and keeps it open through AdminDatabase. The
 * constructor lays out the files before anything opens them; the builders then add records through
 * the same TDBData that AdminDatabase was given. count() bypasses that shared state and opens the
 * table file by itself, so it can confirm what was really saved.
 */
#pragma once

#include "common/Cp1251.h"
#include "results/AdminDatabase.h"
#include "results/Details.h"
#include "results/UserApi.h"
#include "store/DBData.h"
#include "store/FolderLock.h"
#include "store/ResultsSchema.h"
#include "testdoc/Digest.h"

#include <QTemporaryDir>
#include <memory>

// A results database in a temporary folder, opened as admin opens it, with builders of
// groups, learners and attempts written as the other programs write them.
namespace adminfixtures {

inline QByteArray cp(QStringView text)
{
    return cp1251::fromUnicode(text);
}

struct AttemptValues {
    qint32 UserId = 0;
    QString Caption;
    double Date = 45000;  // days since 30 December 1899
    qint32 Balls = 0;
    QString Mark;
    QVector<DetailsEntry> Details;
};

class Database
{
public:
    // dateTimeDates: "Date" of "Tests.d" keeps the time of day too, as some older files do.
    explicit Database(bool dateTimeDates = false)
        : dbDir(dir.filePath(QStringLiteral("DB")) + QLatin1Char('/'))
    {
        schema::createDatabase(dbDir);
        // The Tests table is created a second time, with the wider "Date", before AdminDatabase is
        // built, so admin meets only this layout.
        if (dateTimeDates) {
            QVector<TTableField> fields = schema::testsFields();
            for (TTableField &field : fields)
                if (field.Name == "Date")
                    field = TTableField::make("Date", FieldType::DateTime);
            layOutFields(fields);
            TFileTable::CreateTable(dbDir + schema::kTestsTable, fields);
        }
        database = std::make_unique<AdminDatabase>(data, dbDir);
        database->PrepareDB();
    }

    qint32 group(QStringView name, QStringView comment = {})
    {
        return addGroup(data, cp(name), cp(comment));
    }

    qint32 learner(QStringView name, qint32 groupId, QStringView password = {})
    {
        // The learner is given the digest of the password in Windows-1251 bytes, not the password.
        // The fixed 45000.5 is noon of 15 March 2023, so repeated runs write the same value.
        return addLearner(data, cp(name), DigestText(cp(password)), groupId, 45000.5);
    }

    qint32 attempt(const AttemptValues &values)
    {
        // Held until the method returns, so that choosing the number, posting and saving happen
        // under one lock.
        const auto lock = data.lockFolder();
        TFileTable &tests = data.TestsTable;
        TDBData::reopen(tests);
        const qint32 id = newNumber(tests, QStringLiteral("Id"));
        tests.Append();
        tests.FieldByName("Id").setInteger(id);
        tests.FieldByName("Caption").setString(cp(values.Caption));
        tests.FieldByName("User_Id").setInteger(values.UserId);
        tests.FieldByName("Date").setDateTime(values.Date);
        // The fractions are parts of a day: for a whole Date such as 45000, 0.375 is 09:00 and 0.4
        // is 09:36.
        tests.FieldByName("Time_start").setDateTime(values.Date + 0.375);
        tests.FieldByName("Time_end").setDateTime(values.Date + 0.4);
        tests.FieldByName("Questions").setInteger(values.Details.size());
        qint32 right = 0, skipped = 0;
        for (const DetailsEntry &entry : values.Details) {
            // Any non-zero points count as right, and Answered == 0 counts as skipped. Balls is
            // written as the caller gave it and is not summed from the entries, so a test that
            // needs the two to agree must set both.
            right += entry.Balls != 0;
            skipped += entry.Answered == 0;
        }
        tests.FieldByName("Questions_right").setInteger(right);
        tests.FieldByName("Questions_prop").setInteger(skipped);
        tests.FieldByName("Balls").setInteger(values.Balls);
        tests.FieldByName("Mark").setString(cp(values.Mark));
        tests.FieldByName("Details").setBlob(encodeDetails(values.Details));
        tests.Post();
        tests.SaveChanges();
        return id;
    }

    qint32 attempt(qint32 userId, QStringView caption, double date = 45000, qint32 balls = 0)
    {
        // With no details the question counts are all 0, whatever the points: balls of 8 gives
        // Balls 8 and Questions 0.
        return attempt({userId, caption.toString(), date, balls, {}, {}});
    }

    // What the files hold now, read by a program of its own.
    int count(const QString &table)
    {
        TFileTable file(nullptr, dbDir + table);
        file.Open();
        return file.RecordCount();
    }

    // The order of these members matters: dbDir is computed from dir, and destruction runs
    // backwards, so database goes before data and the temporary folder goes last.
    QTemporaryDir dir;
    QString dbDir;
    TDBData data;
    std::unique_ptr<AdminDatabase> database;
};

}  // namespace adminfixtures
