/*
 * Runs one learner's attempt at a test: it shows questions, scores answers, keeps the clocks and
 * passes the result to the register. grantExtraTime has to come before recordStart and start,
 * since both use the time it grants; show and accept then alternate, while tick and beat are
 * called alongside. m_current links an answer to the question shown, and m_user.TestId links the
 * live status, commands and signals to the attempt's record. However the attempt finishes, accept,
 * tick and beat all lead to end(), which acts only once.
 */
#include "results/AttemptSession.h"

#include "common/Cp1251.h"
#include "common/DateTime.h"
#include "common/Lines.h"
#include "richtext/PlainText.h"

#include <QFile>

#include <algorithm>

// What the register says while it records, kept as values in the order said. Its access layer
// says its two failures as texts; they are told apart here by the same texts.
class AttemptSession::Problems : public TesterPrompts
{
public:
    void showMessage(const QString &text) override
    {
        // Any text other than the one for a missing attempt is reported as an unavailable
        // database, so a new message in the access layer would need its own case here.
        m_said.append({text == TUserAPI::sAddInfoFailed() ? RecordProblem::Kind::AttemptMissing
                                                          : RecordProblem::Kind::DatabaseUnavailable,
                       std::nullopt});
    }
    // The learner signed in before the session began.
    std::optional<SignedInUser> signIn(TDBData &) override { return std::nullopt; }
    void add(const EDatabaseError &error) { m_said.append({RecordProblem::Kind::DatabaseError, error}); }
    // Taking empties the list, so a problem is handed out once and does not turn up again with the
    // next step.
    RecordProblems take() { return std::exchange(m_said, {}); }

private:
    RecordProblems m_said;
};

// m_problems is made before the body runs because the access layer is built on it, and on m_user,
// which is filled in first.
AttemptSession::AttemptSession(TKVTest &test, const SignedInUser &learner, Settings settings, Services services)
    : m_test(test)
    , m_settings(std::move(settings))
    , m_services(std::move(services))
    , m_problems(std::make_unique<Problems>())
{
    m_user.Name = learner.Name;
    m_user.UserId = learner.UserId;
    m_api = std::make_unique<TUserAPI>(
        m_data, m_user, *m_problems,
        TUserAPI::Settings{m_settings.dbDir, m_settings.offlineFile, m_settings.offlineFolder});
    m_api->setClock(m_services.clock);
    // Until extra time is granted, the test's own limit and the total are equal: a limit of 40
    // minutes gives 2400, 0 percent, 2400.
    const auto own = qint32(datetime::toSeconds(m_test.Header.Details.TimeLimit));
    m_allowed = {own, 0, own};
}

// Defined here, where Problems is a complete type, as the unique_ptr holding it needs that to
// delete it.
AttemptSession::~AttemptSession() = default;

void AttemptSession::log(const QString &line) const
{
    if (m_services.log)
        m_services.log(line);
}

std::optional<learnertime::ExtraTime> AttemptSession::grantExtraTime()
{
    double &limit = m_test.Header.Details.TimeLimit;
    // An untimed test has nothing to extend, and an attempt that is not recorded does not look
    // into the database folder at all.
    if (limit == 0 || !m_settings.recorded)
        return std::nullopt;
    std::optional<learnertime::ExtraTime> extra;
    // Without the table, or with one a learner could have written, the learner gets the test's
    // own time and is told nothing; the teacher sees why in the log.
    try {
        extra = learnertime::granted(m_settings.dbDir, m_user.UserId, m_settings.teachersTrust,
                                     [this](const QString &doubt) { log(QStringLiteral("ERROR> extra time refused: ") + doubt); });
    } catch (const EDatabaseError &error) {
        log(QStringLiteral("ERROR> extra time: ") + error.message());
    }
    if (!extra)
        return std::nullopt;
    // limit refers to the field in the test itself, so start() sets its clock to the longer time.
    // A second call would extend the already extended limit.
    limit = learnertime::extendedLimit(limit, *extra);
    m_allowed = {m_allowed.limitSeconds, extra->percent, qint32(datetime::toSeconds(limit))};
    return extra;
}

// Runs one register call and adds what went wrong to problems. Messages said during the step come
// first and the exception that broke it off last, which keeps the order of events; an
// EDatabaseError goes no further than this.
void AttemptSession::registerStep(RecordProblems &problems, const std::function<void()> &step)
{
    try {
        step();
    } catch (const EDatabaseError &error) {
        m_problems->add(error);
    }
    problems += m_problems->take();
}

RecordProblems AttemptSession::recordStart()
{
    RecordProblems problems;
    if (!m_settings.recorded)
        return problems;
    // Registration comes first because the two steps after it use m_user.TestId to tie their files
    // to the attempt.
    registerStep(problems, [this] { m_api->RegisterInfo(m_test.Header.Details.Name); });
    keepAllowedTime();
    startLiveStatus(problems);
    return problems;
}

void AttemptSession::keepAllowedTime()
{
    // A negative TestId means that there is no record to keep the time with.
    if (m_user.TestId < 0)
        return;
    // Kept beside the attempt, never in its way: a failure is only logged.
    try {
        attemptsignals::startAttempt(m_settings.dbDir, m_user.TestId, m_allowed);
    } catch (const EDatabaseError &error) {
        log(QStringLiteral("ERROR> time allowed for the attempt: ") + error.message());
    }
}

void AttemptSession::keepAddedTime(int minutes)
{
    // The time allowed kept with the attempt grows with it; a failure is only logged.
    try {
        // The call takes seconds: 5 added minutes are passed on as 300.
        attemptsignals::addAllowedSeconds(m_settings.dbDir, m_user.TestId, minutes * 60);
    } catch (const EDatabaseError &error) {
        log(QStringLiteral("ERROR> time allowed for the attempt: ") + error.message());
    }
}

attemptsignals::AllowedTime AttemptSession::allowedAtEnd() const
{
    if (!m_settings.recorded || m_user.TestId < 0)
        return m_allowed;
    try {
        // The stored value is preferred because minutes added by the teacher are written there and
        // not to m_allowed. m_allowed serves when nothing is stored or reading fails.
        return attemptsignals::readAllowed(m_settings.dbDir, m_user.TestId).value_or(m_allowed);
    } catch (const EDatabaseError &error) {
        log(QStringLiteral("ERROR> time allowed for the attempt: ") + error.message());
    }
    return m_allowed;
}

void AttemptSession::startLiveStatus(RecordProblems &problems)
{
    // The name of the group is for the teacher's eyes only: without it the attempt goes on.
    try {
        m_groupName = cp1251::toUnicode(m_api->GetGroupNameByUserId(m_user.UserId));
    } catch (const EDatabaseError &error) {
        log(QStringLiteral("ERROR> group of the live status: ") + error.message());
    }
    // Collects what the group look-up said through the prompts, so that it is reported with the
    // start and not with a later step.
    problems += m_problems->take();
    m_live = std::make_unique<live::StatusWriter>(
        live::folderOf(m_settings.dbDir), m_services.clock,
        [this](const QString &message) { log(QStringLiteral("ERROR> live status: ") + message); });
    m_commands = std::make_unique<live::CommandInbox>(
        live::commandsFolderOf(m_settings.dbDir), m_settings.station, m_user.TestId, m_settings.teachersTrust,
        m_services.clock, [this](const QString &message) { log(QStringLiteral("ERROR> command refused: ") + message); });
    // The commands that an earlier status of the same station and attempt lists as applied are
    // handed over before the first poll and before this session writes a status of its own.
    m_commands->setApplied(appliedBefore());
}

QVector<live::Applied> AttemptSession::appliedBefore() const
{
    QFile file(live::folderOf(m_settings.dbDir) + live::fileName(m_settings.station, m_user.TestId));
    // A missing or unreadable file, like one that does not parse, simply means that no commands
    // were applied before.
    if (m_user.TestId < 0 || !file.open(QIODevice::ReadOnly))
        return {};
    const std::optional<live::Status> before = live::fromJson(file.readAll());
    return before ? before->applied : QVector<live::Applied>();
}

void AttemptSession::start()
{
    m_user.StartTime = datetime::fromQDateTime(m_services.clock());
    m_items = GenerateQuestionOrder(m_test, m_services.random);
    m_current = 0;
    // The clock is built from the limit as it stands now, with any extra time already in it; a
    // grant made after this point would not reach it.
    m_clock = AttemptClock(m_test.Header.Details.TimeLimit);
}

namespace {

// A single- or multiple-choice row as shown: its variants shuffled in the document, the right
// answers moved along, when the test asks for it. False when the test holds no such row.
template <typename Row, typename Shuffle>
bool showChoice(QVector<Row> &rows, int index, bool shuffles, const Shuffle &shuffle, ShownQuestion &shown)
{
    // The table may name a row that its list does not hold. The caller then gets false, and shown
    // keeps no text or variants.
    if (index >= rows.size())
        return false;
    // The row is reordered in the test itself, so the answer is later checked against the order
    // the learner saw. Showing the question again may reorder it once more, so an answer belongs
    // to the latest showing only.
    if (shuffles)
        shuffle(rows[index]);
    shown.text = rows[index].Text;
    shown.variants = lines::split(rows[index].Answers);
    return true;
}

}  // namespace

// Makes index the current question, which check, hintFor and accept then refer to, and gathers
// what the screen needs. The index must be within m_items; it is not tested here.
ShownQuestion AttemptSession::show(int index)
{
    m_current = index;
    // Two steps lead to the content: the item names a row of QuestionTable, and that row gives the
    // kind and the position within the list of that kind.
    const TQuestionTableItem &row = m_test.Questions.QuestionTable[m_items[index].Question];
    TQuestions &q = m_test.Questions;
    const RandomSource &random = m_services.random;
    const bool shuffles = m_test.Header.Details.ShuffleAnswers;
    ShownQuestion shown;
    shown.kind = row.Kind;
    switch (row.Kind) {
    case qkRadio:
        shown.exists = showChoice(q.Radio, row.Index, shuffles, [&](TRadioQuestion &r) { ShuffleRadio(r, random); }, shown);
        break;
    case qkCheck:
        shown.exists = showChoice(q.Check, row.Index, shuffles, [&](TCheckQuestion &r) { ShuffleCheck(r, random); }, shown);
        break;
    case qkSopost:
        shown.exists = row.Index < q.Sopost.size();
        if (shown.exists) {
            const TSopostQuestion &r = q.Sopost[row.Index];
            shown.text = r.Text;
            shown.left = shuffles ? ShuffledMatchingSide(r.Left, random) : lines::split(r.Left);
            // The left column has to be settled first, since the right one is shuffled until it no
            // longer matches the left as shown.
            shown.right = ShuffledMatchingRight(r, shown.left, random);
        }
        break;
    case qkEnter:
        shown.exists = row.Index < q.Enter.size();
        if (shown.exists)
            shown.text = q.Enter[row.Index].Text;
        break;
    case qkSort:
        shown.exists = row.Index < q.Sort.size();
        if (shown.exists) {
            shown.text = q.Sort[row.Index].Text;
            shown.items = ShuffledSortItems(q.Sort[row.Index], random);
        }
        break;
    default:
        // A kind not handled above is passed on as -1, so the caller can tell it from the known
        // ones.
        shown.kind = -1;
    }
    // The register keeps the wording as the learner read it.
    if (shown.exists)
        m_items[index].QuestionText = cp1251::fromUnicode(richtext::rtfPlainText(shown.text));
    return shown;
}

qint8 AttemptSession::check(const ShownAnswer &answer)
{
    return CheckAnswer(m_test, m_items[m_current], answer);
}

std::optional<QByteArray> AttemptSession::hintFor(const ShownAnswer &answer)
{
    // Hints are given only in education mode and only for an answer worth no points. Nothing is
    // marked as answered here, so the learner can try the same question again.
    if (!m_settings.education || check(answer) != 0)
        return std::nullopt;
    const QByteArray hint = m_test.Questions.QuestionTable[m_items[m_current].Question].Hint;
    return hint.isEmpty() ? std::nullopt : std::optional<QByteArray>(hint);
}

AttemptSession::Accepted AttemptSession::accept(const ShownAnswer &answer)
{
    const qint8 points = check(answer);
    TShowQuestionsItem &item = m_items[m_current];
    // A result of zero leaves Balls as it was; only a scoring answer writes to it.
    if (points != 0)
        item.Balls = points;
    // This must precede the search, which begins at m_current and would otherwise return the
    // question just answered.
    item.Answered = true;
    const std::optional<int> next = attempt::NextUnanswered(m_items, m_current);
    if (!next) {
        // By the time accept returns without a next question, the attempt has been ended and, if
        // it is recorded, handed to the register.
        end(End::Answered);
        return {points, next};
    }
    m_current = *next;
    // The live status exists only after recordStart has run for a recorded attempt.
    if (m_live)
        m_live->write(liveStatus());
    return {points, next};
}

std::optional<int> AttemptSession::forward() const
{
    // Only names the target; m_current changes when the caller shows that question. Without
    // AllowSkip there is no target in either direction.
    return m_test.Header.Details.AllowSkip ? attempt::ForwardTarget(m_items, m_current) : std::nullopt;
}

std::optional<int> AttemptSession::back() const
{
    return m_test.Header.Details.AllowSkip ? attempt::BackTarget(m_items, m_current) : std::nullopt;
}

std::optional<int> AttemptSession::jumpTo(int index) const
{
    // The range is tested before the item is read, so any number may be passed in. An answered
    // question cannot be opened again.
    if (!m_test.Header.Details.AllowSkip || index < 0 || index >= m_items.size() || m_items[index].Answered)
        return std::nullopt;
    return index;
}

int AttemptSession::answeredCount() const
{
    return int(std::count_if(m_items.cbegin(), m_items.cend(), [](const TShowQuestionsItem &item) { return item.Answered; }));
}

bool AttemptSession::tick()
{
    // Both clocks stand still once the attempt has ended, so late timer ticks change nothing.
    if (finished())
        return false;
    const bool timedOut = m_clock.tick();
    // The second is counted before end() is called, because end() stores the time away; otherwise
    // the last second would be lost.
    if (m_away)
        ++m_secondsAway;
    if (timedOut)
        end(End::TimedOut);
    return timedOut;
}

void AttemptSession::setAway(bool away)
{
    // Repeated reports of the same state are dropped, so away, away, back, away counts as two
    // losses. Nothing is counted before start() has made the questions or after the end.
    if (finished() || m_items.isEmpty() || away == m_away)
        return;
    m_away = away;
    if (away)
        ++m_focusLosses;
}

// Does the regular exchange with the teacher's side: takes in waiting commands, applies them in
// order and refreshes the live status. The result holds only the commands that were really
// applied, for the caller to react to.
QVector<live::Command> AttemptSession::beat()
{
    if (!m_live)
        return {};
    const QVector<live::Command> commands = finished() ? QVector<live::Command>() : m_commands->poll();
    QVector<live::Command> applied;
    for (const live::Command &command : commands) {
        // A command can end the attempt, and those after it are then left out: of add time, end,
        // add time, only the first two are applied and returned.
        if (finished())
            break;
        apply(command);
        applied.append(command);
    }
    // Applied commands are reported at once; an ended attempt has written its status already.
    if (!commands.isEmpty() && !finished())
        m_live->write(liveStatus());
    else
        m_live->beat(liveStatus());
    return applied;
}

void AttemptSession::apply(const live::Command &command)
{
    // Every kind other than AddTime ends the attempt, so a new kind of command needs a branch of
    // its own above that.
    if (command.kind == live::CommandKind::AddTime) {
        log(QStringLiteral("Hint> the teacher added %1 min").arg(command.minutes));
        m_clock.extend(qint64(command.minutes) * 60);
        keepAddedTime(command.minutes);
        return;
    }
    log(QStringLiteral("Hint> the teacher ended the attempt"));
    end(End::EndedByTeacher);
}

void AttemptSession::end(End how)
{
    // The first ending wins. If time runs out after the last answer was accepted, the attempt
    // stays Answered and is not recorded twice.
    if (finished())
        return;
    // Set before anything is written, because both the live status and the suffix of the record
    // are derived from it.
    m_ended = how;
    if (m_live)
        m_live->write(liveStatus());
    if (!m_settings.recorded)
        return;
    recordEnd();
    keepSignals();
}

void AttemptSession::recordEnd()
{
    AttemptEnd end;
    // An attempt ended by the teacher gets the same suffix as one that ran out of time; only a
    // fully answered one is recorded without it.
    end.Suffix = *m_ended == End::Answered ? QByteArray() : cp1251::fromUnicode(QStringLiteral("(таймер)"));
    end.Questions = m_items;
    end.Mark = cp1251::fromUnicode(SummarizeAttempt(m_test, m_items).mark.value_or(m_settings.noMark));
    // Problems are kept in a member because the callers of end(), such as tick and accept, return
    // something else.
    registerStep(m_endProblems, [&] { m_api->AddInfo(m_test.Header.Details.Name, end); });
}

void AttemptSession::keepSignals()
{
    if (m_user.TestId < 0)
        return;
    // Kept beside the result, never in its way: a failure is only logged.
    try {
        attemptsignals::write(m_settings.dbDir, m_user.TestId, {m_focusLosses, qint32(m_secondsAway)});
    } catch (const EDatabaseError &error) {
        log(QStringLiteral("ERROR> focus losses of the attempt: ") + error.message());
    }
}

QString AttemptSession::offlineFile() const
{
    if (!m_settings.offlineFile || m_user.ResultFileName.isEmpty())
        return {};
    // The parts are joined without a separator, so offlineFolder has to end with one.
    return m_settings.offlineFolder + cp1251::toUnicode(m_user.ResultFileName) + QStringLiteral(".dat");
}

QString AttemptSession::liveStatusFile() const
{
    return m_live ? m_live->path() : QString();
}

live::Status AttemptSession::liveStatus() const
{
    live::Status s;
    s.station = m_settings.station;
    s.userId = m_user.UserId;
    s.learner = cp1251::toUnicode(m_user.Name);
    s.group = m_groupName;
    s.caption = cp1251::toUnicode(m_test.Header.Details.Name);
    s.attempt = m_user.TestId;
    s.startedAt = datetime::toQDateTime(m_user.StartTime);
    // Questions are counted from 1 for the reader: m_current 0 is shown as question 1.
    s.question = m_current + 1;
    s.questions = int(m_items.size());
    s.answered = answeredCount();
    // For an untimed attempt -1 stands in place of the remaining time, since 0 would look like
    // time that has run out.
    s.secondsLeft = m_clock.limited() ? m_clock.remainingSeconds() : -1;
    s.focusLosses = m_focusLosses;
    s.secondsAway = m_secondsAway;
    // The empty case is tested first, as m_ended may be dereferenced only once it holds a value.
    s.state = !m_ended                          ? live::State::Answering
              : *m_ended == End::Answered       ? live::State::Finished
              : *m_ended == End::TimedOut       ? live::State::TimedOut
                                                : live::State::EndedByTeacher;
    if (m_commands) {
        s.applied = m_commands->applied();
        s.commandsRefused = m_commands->refusal();
    }
    return s;
}
