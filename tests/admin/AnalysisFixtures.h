/*
 * Writes groups, users and attempts straight into the table files, with numbers and moments chosen
 * by the test, so that an analysis has known input. DatabaseBuilder creates the database, keeps
 * its three tables open and posts records to them; save() must come last, before anything else
 * reads the files. Attempts take their entries from entry(), and their totals are computed from
 * those entries.
 */
#pragma once

#include "common/Cp1251.h"
#include "common/DateTime.h"
#include "results/Details.h"
#include "store/FileTable.h"
#include "store/ResultsSchema.h"

#include <QDateTime>
#include <QString>
#include <QVector>

// A results database written record by record, for the item analysis tests.
namespace analysisfixtures {

inline QByteArray cp(QStringView text)
{
    return cp1251::fromUnicode(text);
}

// One entry of "Details": question number from 0, points, the answer.
inline DetailsEntry entry(int question, int balls, const QString &answer, const QString &text = {})
{
    // Questions are stored from 0 but named from 1: entry(0, 1, "x") gets the text "Вопрос 1".
    const QString questionText = text.isEmpty() ? QStringLiteral("Вопрос %1").arg(question + 1) : text;
    // An empty answer sets Answered to 0, which marks the question as not answered; the points are
    // kept as given.
    return {qint16(question), balls, quint8(answer.isEmpty() ? 0 : 1), cp(questionText), cp(answer)};
}

struct AttemptRow {
    QString caption;
    // Attempts belong to user 1 unless the test says otherwise; the builder does not check that
    // such a user was added.
    qint32 userId = 1;
    QDateTime when;
    QVector<DetailsEntry> entries;
};

class DatabaseBuilder
{
public:
    explicit DatabaseBuilder(const QString &folder) : m_folder(folder)
    {
        // The table files must exist before the three tables are opened on them.
        schema::createDatabase(folder);
        m_groups.setTableName(folder + schema::kGroupsTable);
        m_users.setTableName(folder + schema::kUsersTable);
        m_tests.setTableName(folder + schema::kTestsTable);
        m_groups.Open();
        m_users.Open();
        m_tests.Open();
    }

    // The caller picks the number, here and in addUser(), and nothing checks it for duplicates.
    void addGroup(qint32 id, const QString &name)
    {
        m_groups.Append();
        m_groups.FieldByName(QStringLiteral("Id")).setInteger(id);
        m_groups.FieldByName(QStringLiteral("Name")).setString(cp(name));
        m_groups.Post();
    }

    void addUser(qint32 id, const QString &name, qint32 groupId)
    {
        m_users.Append();
        m_users.FieldByName(QStringLiteral("User_Id")).setInteger(id);
        m_users.FieldByName(QStringLiteral("Name")).setString(cp(name));
        m_users.FieldByName(QStringLiteral("Group_Id")).setInteger(groupId);
        m_users.Post();
    }

    // A finished attempt when the caption has no "(Незавершенный тест)"; counts from the entries.
    void addAttempt(const AttemptRow &row)
    {
        int right = 0, balls = 0;
        for (const DetailsEntry &e : row.entries) {
            // Only points above 0 make an answer right. Entries worth 1, 0 and 2 give Questions 3,
            // Questions_right 2 and Balls 3.
            right += e.Balls > 0;
            balls += e.Balls;
        }
        // The date, start and end share one moment, so the attempt has no length.
        const double moment = datetime::fromQDateTime(row.when);
        m_tests.Append();
        // Attempts are numbered 1, 2, 3 in the order they are added, damaged ones included.
        m_tests.FieldByName(QStringLiteral("Id")).setInteger(++m_lastId);
        m_tests.FieldByName(QStringLiteral("Caption")).setString(cp(row.caption));
        m_tests.FieldByName(QStringLiteral("User_Id")).setInteger(row.userId);
        m_tests.FieldByName(QStringLiteral("Date")).setDateTime(moment);
        m_tests.FieldByName(QStringLiteral("Time_start")).setDateTime(moment);
        m_tests.FieldByName(QStringLiteral("Time_end")).setDateTime(moment);
        m_tests.FieldByName(QStringLiteral("Questions")).setInteger(row.entries.size());
        m_tests.FieldByName(QStringLiteral("Questions_right")).setInteger(right);
        m_tests.FieldByName(QStringLiteral("Balls")).setInteger(balls);
        m_tests.FieldByName(QStringLiteral("Details")).setBlob(encodeDetails(row.entries));
        m_tests.Post();
    }

    // An attempt whose "Details" ends in the middle of an entry.
    void addDamagedAttempt(const QString &caption, const QDateTime &when)
    {
        addAttempt({caption, 1, when, {entry(0, 1, QStringLiteral("x"))}});
        // Edits the record just posted, so only its details are spoiled: Questions,
        // Questions_right and Balls still say 1. The length 3 is given because the bytes begin
        // with zeros, which would end a plain C string at once.
        m_tests.Edit();
        m_tests.FieldByName(QStringLiteral("Details")).setBlob(QByteArray("\x00\x00\x01", 3));
        m_tests.Post();
    }

    void save()
    {
        // SaveChanges is called nowhere else in the builder, so records added after this need
        // another save().
        m_groups.SaveChanges();
        m_users.SaveChanges();
        m_tests.SaveChanges();
    }

private:
    QString m_folder;
    TFileTable m_groups, m_users, m_tests;
    qint32 m_lastId = 0;
};

}  // namespace analysisfixtures
