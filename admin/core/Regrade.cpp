/*
 * Recomputes points, right answers and marks of recorded attempts against a corrected test. A
 * Regrader prepares the test once; regrade then scores an attempt's entries one by one, tallies
 * them and finds the mark. dryRun does this for the tests table and returns a Plan without
 * writing, while apply makes a backup, runs dryRun again under the lock and writes the attempts
 * that changed. Result files go through regradeResultFile and then regradedRecord. The Regrader
 * caches judgements and marks, so its test and options must stay as the constructor left them.
 */
#include "admin/core/Regrade.h"

#include "admin/core/RegisterTables.h"
#include "admin/core/TestTitles.h"
#include "common/Cp1251.h"
#include "common/EventLog.h"
#include "results/AdminDatabase.h"
#include "results/RecordedAnswer.h"
#include "results/Scoring.h"
#include "results/Tally.h"
#include "richtext/PlainText.h"
#include "store/Backup.h"
#include "store/FolderLock.h"

#include <QDir>
#include <QHash>
#include <algorithm>

namespace regrade {

namespace {

const QString kLogTitle = QStringLiteral("Regrade");

// Blanks collapsed: the recorded text comes from a rich-edit control of either edition.
QByteArray comparable(const QByteArray &text)
{
    return text.simplified();
}

// Whether a recorded question text is the question's text now; an empty one tells nothing.
bool sameText(const QByteArray &recorded, const QByteArray &now)
{
    if (recorded.isEmpty() || now.isEmpty() || recorded == now)
        return true;
    // Only the recorded side is collapsed here, because the constructor has already done the same
    // to the question texts it keeps.
    return comparable(recorded) == now;
}

// Says why an answer can't be judged again; no value means that it was matched and can be scored.
std::optional<KeptReason> keptFor(AnswerMatch match)
{
    switch (match) {
    case AnswerMatch::Matched: return std::nullopt;
    case AnswerMatch::OtherKind: return KeptReason::KindChanged;
    case AnswerMatch::NotMatched: break;
    }
    return KeptReason::AnswerNotMatched;
}

// The attempt as it stands, nothing changed.
AttemptRegrade unchanged(const RecordedAttempt &attempt)
{
    AttemptRegrade result;
    result.id = attempt.id;
    result.userId = attempt.userId;
    result.caption = attempt.caption;
    // Old and new values start equal, so changed() is false for this result and write() passes it
    // over.
    result.oldBalls = result.newBalls = attempt.balls;
    result.oldRight = result.newRight = attempt.right;
    result.oldMark = result.newMark = attempt.mark;
    result.entries = attempt.entries;
    return result;
}

}  // namespace

bool AttemptRegrade::changed() const
{
    if (oldBalls != newBalls || oldRight != newRight || oldMark != newMark)
        return true;
    // The totals can hide a change: one question gaining a point while another loses one leaves
    // the sum as it was, yet the stored entries differ and must be rewritten.
    return std::any_of(questions.cbegin(), questions.cend(),
                       [](const QuestionChange &q) { return q.oldBalls != q.newBalls; });
}

int Plan::changedCount() const
{
    return int(std::count_if(attempts.cbegin(), attempts.cend(), [](const AttemptRegrade &a) { return a.changed(); }));
}

Regrader::Regrader(const TKVTest &corrected, Options options)
    : m_test(corrected)
    , m_options(std::move(options))
{
    QVector<TQuestionTableItem> &table = m_test.Questions.QuestionTable;
    for (int q = 0; q < table.size(); ++q) {
        // The original price is kept because the table entry is raised from 0 to 1 just below, and
        // regrade still has to know which questions had no price.
        m_prices.append(table[q].Price);
        if (table[q].Price == 0)
            table[q].Price = 1;
        // Plain texts are prepared once per question, so scoring many attempts does not convert
        // the same rich text again and again.
        m_texts.append(comparable(cp1251::fromUnicode(richtext::rtfPlainText(QuestionRichText(m_test, q)))));
    }
}

bool Regrader::takes(const QByteArray &caption) const
{
    return admin::splitAttemptTitle(caption).test == title();
}

QuestionChange Regrader::score(const DetailsEntry &entry) const
{
    // Starts with the recorded points as both old and new, so each early return below leaves the
    // score alone unless it sets newBalls first.
    QuestionChange change{entry.Question, entry.Balls, entry.Balls, std::nullopt};
    const int q = entry.Question;
    if (q < 0 || q >= m_texts.size()) {
        change.kept = KeptReason::QuestionMissing;
        return change;
    }
    // A credited question gives its full price whatever was answered, even nothing, so this comes
    // before the tests for an answer and for a changed text. The price is at least 1 here, since
    // the constructor raised zeros.
    if (m_options.creditQuestions.contains(q)) {
        change.newBalls = m_test.Questions.QuestionTable[q].Price;
        return change;
    }
    if (!entry.Answered)
        return change;
    // An answer given to a different wording is not judged by the new one: the recorded points
    // stay and the reason is noted.
    if (!sameText(entry.QuestionText, m_texts[q])) {
        change.kept = KeptReason::QuestionChanged;
        return change;
    }
    const Judged judged = judge(q, entry.AnswerText);
    change.kept = judged.kept;
    if (!change.kept)
        change.newBalls = judged.balls;
    return change;
}

Regrader::Judged Regrader::judge(int q, const QByteArray &answerText) const
{
    // Learners often give the same answer, so a judgement is remembered by question and answer
    // text. Nothing else varies between calls, because the test is fixed after construction.
    const auto key = qMakePair(q, answerText);
    const auto known = m_judged.constFind(key);
    if (known != m_judged.cend())
        return *known;
    const RecordedAnswer answer = answerFromText(m_test, q, answerText);
    Judged judged{keptFor(answer.match), 0};
    if (!judged.kept) {
        QByteArray text;
        // CheckByKind wants a text argument as well, but only the points it returns are used here.
        judged.balls = CheckByKind(m_test, q, answer.answer, text);
    }
    m_judged.insert(key, judged);
    return judged;
}

QByteArray Regrader::markFor(const QVector<TShowQuestionsItem> &counted, int earned) const
{
    // Two attempts that earned 7 of 10 share one cached mark, even when their questions differ,
    // because the key holds only the points earned and the total.
    const auto key = qMakePair(earned, TotalPoints(m_test, counted));
    const auto known = m_marks.constFind(key);
    if (known != m_marks.cend())
        return *known;
    const std::optional<QString> mark = CalculateMark(m_test, counted, earned);
    // When the test yields no mark for these points, the noMark option takes its place, and that
    // is cached too.
    return *m_marks.insert(key, mark ? cp1251::fromUnicode(*mark) : m_options.noMark);
}

AttemptRegrade Regrader::regrade(const RecordedAttempt &attempt) const
{
    AttemptRegrade result = unchanged(attempt);
    result.unfinished = admin::splitAttemptTitle(attempt.caption).unfinished;
    // An unfinished attempt keeps its recorded values and is only flagged.
    if (result.unfinished)
        return result;
    // The questions that count towards the total as the tester counted them: one whose Price
    // was 0 is worth 1 once its answer was checked, nothing while it never was.
    QVector<TShowQuestionsItem> counted;
    for (DetailsEntry &entry : result.entries) {
        const QuestionChange change = score(entry);
        // Only questions that moved or could not be judged are listed; the entry itself gets its
        // points below in either case.
        if (change.kept || change.newBalls != change.oldBalls)
            result.questions.append(change);
        entry.Balls = change.newBalls;
        const bool credited = m_options.creditQuestions.contains(entry.Question);
        // A credited question counts even if its price was 0 and it was never answered. score()
        // gave it 1 point, so leaving it out would add to the points earned but not to the total.
        if (entry.Question < m_prices.size() && (m_prices[entry.Question] != 0 || entry.Answered || credited)) {
            TShowQuestionsItem item;
            item.Question = quint16(entry.Question);
            counted.append(item);
        }
    }
    // Tallied from the entries just updated, so the loop above has to be finished first.
    const AttemptTally tally = tallyOf(result.entries);
    result.newBalls = tally.points;
    result.newRight = tally.right;
    result.newMark = markFor(counted, result.newBalls);
    return result;
}

Plan dryRun(TDBData &data, const Regrader &regrader)
{
    admin::NameLookup names;
    {
        // The two filters are off only inside this block; they are restored before the attempts
        // are read.
        admin::FilterAside groups(data.GroupsTable), users(data.UsersTable);
        names = admin::NameLookup::build(admin::readGroups(data.GroupsTable), admin::readUsers(data.UsersTable));
    }
    const std::optional<QVector<QByteArray>> &chosen = regrader.options().groups;
    TFileTable &tests = data.TestsTable;
    admin::FilterAside aside(tests);
    const int id = tests.requireField("Id"), owner = tests.requireField("User_Id"),
              caption = tests.requireField("Caption"), right = tests.requireField("Questions_right"),
              balls = tests.requireField("Balls"), mark = tests.requireField("Mark"),
              details = tests.requireField("Details");
    Plan plan;
    SharedTexts texts;
    for (tests.First(); !tests.Eof(); tests.Next()) {
        RecordedAttempt attempt;
        attempt.caption = tests.Fields(caption).asString();
        // The title is checked before the other fields are read, so attempts of other tests are
        // never decoded.
        if (!regrader.takes(attempt.caption))
            continue;
        attempt.userId = tests.Fields(owner).asInteger();
        const QByteArray group = names.groupNameOfUser(attempt.userId);
        // Without a list of groups, attempts of all groups are taken.
        if (chosen && !chosen->contains(group))
            continue;
        attempt.id = tests.Fields(id).asInteger();
        attempt.balls = tests.Fields(balls).asInteger();
        attempt.right = tests.Fields(right).asInteger();
        attempt.mark = tests.Fields(mark).asString();
        AttemptRegrade regraded;
        try {
            attempt.entries = decodeDetails(tests.Fields(details).asBlob(), texts);
            regraded = regrader.regrade(attempt);
        } catch (const StreamError &) {
            regraded = unchanged(attempt);
            regraded.damaged = true;
        }
        regraded.learner = names.userName.value(attempt.userId);
        regraded.group = group;
        plan.attempts.append(std::move(regraded));
    }
    return plan;
}

QString beforeRegradeArchiveName(const QDateTime &moment)
{
    // Year first and fixed-width fields make the names sort by time, and dashes replace the colons
    // that Windows does not allow in file names.
    return QStringLiteral("DB") + moment.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) + QStringLiteral("_before-regrade.zip");
}

namespace {

// Every changed attempt rewritten in place, then one save.
void write(TFileTable &tests, const Plan &plan)
{
    // The pointers refer to elements of plan.attempts, which stay in place because the plan is
    // const here and outlives the map.
    QHash<qint32, const AttemptRegrade *> changed;
    for (const AttemptRegrade &attempt : plan.attempts)
        if (attempt.changed())
            changed.insert(attempt.id, &attempt);
    if (changed.isEmpty())
        return;
    // Attempts hidden by a display filter are in the plan too, so the filter must be off for this
    // pass to reach them.
    admin::FilterAside aside(tests);
    const int id = tests.requireField("Id"), caption = tests.requireField("Caption"),
              right = tests.requireField("Questions_right"), balls = tests.requireField("Balls"),
              mark = tests.requireField("Mark"), details = tests.requireField("Details");
    for (tests.First(); !tests.Eof(); tests.Next()) {
        const AttemptRegrade *attempt = changed.value(tests.Fields(id).asInteger());
        // The caption must match as well as the number, so a record that shares the number but has
        // another title is not overwritten.
        if (!attempt || tests.Fields(caption).asString() != attempt->caption)
            continue;
        tests.Edit();
        tests.Fields(right).setInteger(attempt->newRight);
        tests.Fields(balls).setInteger(attempt->newBalls);
        tests.Fields(mark).setString(attempt->newMark);
        tests.Fields(details).setBlob(encodeDetails(attempt->entries));
        tests.Post();
    }
    tests.SaveChanges();
}

}  // namespace

Applied apply(AdminDatabase &database, const Regrader &regrader, const QString &backupFolder, const QDateTime &now)
{
    if (!database.PrepareDB())
        throw EDatabaseError(QStringLiteral("Cannot do this operation on closed dataset"));
    Applied applied;
    // mkpath also succeeds when the folder already exists. A failure ends the work here, before
    // any attempt is touched.
    if (!QDir().mkpath(backupFolder))
        throw BackupFolderNotCreated{backupFolder};
    applied.archive = QDir(backupFolder).filePath(beforeRegradeArchiveName(now));
    // The archive is made before the first write, so it holds the marks as they were.
    backup::BackupDatabase(database.dbPath(), applied.archive);
    applied.plan = redoIfChangedMeanwhile([&] {
        const auto lock = database.beginChange();
        // The plan is worked out anew from the tables read under the lock, and again on each
        // repeat, so the one returned is the one written and not an earlier preview.
        Plan plan = dryRun(database.data(), regrader);
        write(database.data().TestsTable, plan);
        return plan;
    });
    LogEvent(kLogTitle, QStringLiteral("Applied> %1: %2 of %3 attempts changed, backup %4")
                            .arg(cp1251::toUnicode(regrader.title()))
                            .arg(applied.plan.changedCount())
                            .arg(applied.plan.attempts.size())
                            .arg(applied.archive));
    return applied;
}

AttemptRegrade regradeResultFile(const ResultFileRecord &record, const Regrader &regrader)
{
    const RecordedAttempt attempt{record.TestId, record.UserId, record.Caption, record.Balls,
                                  record.QuestionsRight, record.Mark, record.Entries};
    AttemptRegrade result = record.Finished ? regrader.regrade(attempt) : unchanged(attempt);
    // The record's own flag and the caption can each mark an attempt as unfinished; unchanged()
    // sets neither, so both are joined here.
    result.unfinished = result.unfinished || !record.Finished;
    result.learner = record.UserName;
    return result;
}

// Works on its own copy of the record and replaces only the regraded values; the learner, the
// caption and the numbers stay.
ResultFileRecord regradedRecord(ResultFileRecord record, const AttemptRegrade &regrade)
{
    record.QuestionsRight = regrade.newRight;
    record.Balls = regrade.newBalls;
    record.Mark = regrade.newMark;
    record.Entries = regrade.entries;
    return record;
}

}  // namespace regrade
