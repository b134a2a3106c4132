#pragma once

#include "results/Details.h"
#include "results/Tally.h"
#include "store/DBData.h"
#include "testdoc/QuestionOrder.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

// The learner of this run of Tester.
struct TTestUser {
    QByteArray Name;
    qint32 UserId = -1;
    double StartTime = 0;  // days since 30 December 1899
    qint32 TestId = -1;
    QByteArray ResultFileName;
};

struct SignedInUser {
    QByteArray Name;
    qint32 UserId = -1;
};

// What the access layer asks of the program's windows.
class TesterPrompts
{
public:
    virtual ~TesterPrompts() = default;
    virtual void showMessage(const QString &text) = 0;
    // The sign-in window over the prepared database; nothing when it is cancelled.
    virtual std::optional<SignedInUser> signIn(TDBData &data) = 0;
};

// How an attempt ended, as the test window hands it over.
struct AttemptEnd {
    QByteArray Suffix;  // empty, or "(таймер)" when the time ran out
    QVector<TShowQuestionsItem> Questions;
    QByteArray Mark;
};

// Tester's access to the results database: prepares it, signs the learner in, finds earlier
// attempts and records an attempt at its start and at its end. Every change runs under the
// folder lock on freshly read tables.
class TUserAPI
{
public:
    struct Settings {
        QString DBDir;  // database folder, used as a prefix
        bool DumpData = true;
        QString ResultDir = QStringLiteral("tdata/");
    };
    using Clock = std::function<QDateTime()>;

    TUserAPI(TDBData &data, TTestUser &user, TesterPrompts &prompts, Settings settings);

    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setRandom(RandomSource random) { m_random = std::move(random); }

    bool PrepareDB();
    QByteArray GetGroupNameByUserId(qint32 userId);
    bool FindTest(const QByteArray &caption);
    bool RegisterUser();
    void RegisterInfo(const QByteArray &caption);
    void AddInfo(const QByteArray &caption, const AttemptEnd &end);

    static QString sCantPrepareDB();
    static QString sAddInfoFailed();
    static QByteArray unfinishedSuffix();

private:
    double now() const;
    void writeUnfinishedFile(const QByteArray &caption);
    void writeFinishedFile(const QByteArray &caption, const AttemptEnd &end, const AttemptTally &tally,
                           const QVector<DetailsEntry> &entries);
    void writeResultFile(const QByteArray &bytes);
    // The reload -> change -> save of the two records of an attempt, under the folder lock.
    void appendAttempt(const QByteArray &caption);
    bool completeAttempt(const QByteArray &caption, const AttemptEnd &end, const AttemptTally &tally,
                         const QByteArray &details);

    TDBData &m_data;
    TTestUser &m_user;
    TesterPrompts &m_prompts;
    Settings m_settings;
    Clock m_clock = &QDateTime::currentDateTime;
    RandomSource m_random;
    bool m_resultFileCreated = false;
};

// A new group or learner with the smallest free number, under the folder lock. The database
// folder must be set (PrepareDB). Returns the number.
qint32 addGroup(TDBData &data, const QByteArray &name, const QByteArray &comment = {});
qint32 addLearner(TDBData &data, const QByteArray &name, const QByteArray &passwordDigest, qint32 groupId,
                  double registerDate);
// The number of the group of that name (any letter case), the group added first when there is
// none; look-up and addition under one folder lock, so two programs can't both add it.
qint32 groupIdOrNew(TDBData &data, const QByteArray &name);
// The same two for a caller that holds the folder lock already.
qint32 groupIdOrNewLocked(TDBData &data, const QByteArray &name);
qint32 addLearnerLocked(TDBData &data, const QByteArray &name, const QByteArray &passwordDigest, qint32 groupId,
                        double registerDate);
// The smallest unused number of an integer field, among all records, filtered or not.
qint32 newNumber(TFileTable &table, const QString &field);
