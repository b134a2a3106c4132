#pragma once

#include "results/Details.h"
#include "results/ResultFile.h"
#include "testdoc/KVTest.h"
#include "testdoc/QuestionOrder.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVector>
#include <optional>

class AdminDatabase;
class TDBData;

// Scoring recorded attempts again after a test's key was fixed: each answer text of "Details"
// is matched back to the corrected question and judged by the tester's own checkers; the
// points, the count of right answers and the mark follow. A dry run changes nothing; apply
// writes every change in one save.
namespace regrade {

// Why an entry keeps the points it had.
enum class KeptReason {
    QuestionMissing,   // the test has no question of that number any more
    QuestionChanged,   // the question of that number has another text now
    KindChanged,       // the answer has the form of another kind of question
    AnswerNotMatched,  // a text of the answer is no longer among the question's texts
};

struct QuestionChange {
    int question = 0;  // number in the test, from 0
    qint32 oldBalls = 0;
    qint32 newBalls = 0;
    std::optional<KeptReason> kept;

    bool operator==(const QuestionChange &) const = default;
};

struct Options {
    // Group names as written; nothing: every group (learners without one too).
    std::optional<QVector<QByteArray>> groups;
    QSet<int> creditQuestions;    // numbers in the test, from 0: counted right for everyone
    QByteArray noMark;            // recorded where the corrected test gives no mark: the program's text
};

// What a recorded attempt holds that the regrade reads and may change.
struct RecordedAttempt {
    qint32 id = 0;
    qint32 userId = 0;
    QByteArray caption;
    qint32 balls = 0;
    qint32 right = 0;
    QByteArray mark;
    QVector<DetailsEntry> entries;
};

struct AttemptRegrade {
    qint32 id = 0;
    qint32 userId = 0;
    QByteArray learner;
    QByteArray group;
    QByteArray caption;
    bool unfinished = false;  // listed, left alone
    bool damaged = false;     // "Details" unreadable: left alone
    qint32 oldBalls = 0;
    qint32 newBalls = 0;
    qint32 oldRight = 0;
    qint32 newRight = 0;
    QByteArray oldMark;
    QByteArray newMark;
    // The entries whose points change and those that keep theirs for a reason, in order.
    QVector<QuestionChange> questions;
    QVector<DetailsEntry> entries;  // "Details" as it would be written

    bool changed() const;
};

struct Plan {
    QVector<AttemptRegrade> attempts;  // table order
    int changedCount() const;
};

// The corrected test prepared once for many attempts.
class Regrader
{
public:
    Regrader(const TKVTest &corrected, Options options);

    const QByteArray &title() const { return m_test.Header.Details.Name; }
    const Options &options() const { return m_options; }
    // Whether a recorded caption is an attempt at this test, in any of its end forms.
    bool takes(const QByteArray &caption) const;
    AttemptRegrade regrade(const RecordedAttempt &attempt) const;

private:
    // The verdict on one answer text to a question, without the question's own checks.
    struct Judged {
        std::optional<KeptReason> kept;
        qint32 balls = 0;
    };

    QuestionChange score(const DetailsEntry &entry) const;
    Judged judge(int q, const QByteArray &answerText) const;
    QByteArray markFor(const QVector<TShowQuestionsItem> &counted, int earned) const;

    TKVTest m_test;  // every Price of 0 made 1, as the tester makes it when it checks the answer
    QVector<qint8> m_prices;  // the prices as written
    QVector<QByteArray> m_texts;  // each question's plain text, blanks collapsed
    Options m_options;
    // A class gives the same few answers to a question, and the same few totals: each is
    // judged once.
    mutable QHash<QPair<int, QByteArray>, Judged> m_judged;
    mutable QHash<QPair<int, int>, QByteArray> m_marks;
};

// The attempts of the test in the open tables (display filters set aside), of the chosen groups.
Plan dryRun(TDBData &data, const Regrader &regrader);

struct Applied {
    Plan plan;
    QString archive;  // the backup made first
};

// "DB2026-12-17_00-10-05_before-regrade.zip".
QString beforeRegradeArchiveName(const QDateTime &moment);

// The folder for the backup before a regrade could not be made; nothing was changed.
struct BackupFolderNotCreated {
    QString folder;
};

// Backs the database up into `backupFolder` (BackupFolderNotCreated, backup::BackupError), then under the folder lock
// on freshly read tables writes every changed attempt in one save of "Tests.d", and logs it.
Applied apply(AdminDatabase &database, const Regrader &regrader, const QString &backupFolder,
              const QDateTime &now = QDateTime::currentDateTime());

// An offline result file's record regraded the same way.
AttemptRegrade regradeResultFile(const ResultFileRecord &record, const Regrader &regrader);
ResultFileRecord regradedRecord(ResultFileRecord record, const AttemptRegrade &regrade);

}  // namespace regrade
