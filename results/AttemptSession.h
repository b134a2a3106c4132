#pragma once

#include "results/Attempt.h"
#include "results/AttemptSignals.h"
#include "results/LearnerTime.h"
#include "results/LiveCommands.h"
#include "results/Scoring.h"
#include "results/UserApi.h"
#include "testdoc/KVTest.h"
#include "testdoc/QuestionOrder.h"

#include <QByteArrayList>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

// A failure of the register while an attempt is recorded. The attempt goes on without it: the
// offline file, when it is on, keeps the result for a later import.
struct RecordProblem {
    enum class Kind {
        DatabaseUnavailable,  // the database folder holds no tables
        AttemptMissing,       // the record of the attempt's start is gone from the register
        DatabaseError,        // a table could not be read or written
    };
    Kind kind = Kind::DatabaseError;
    std::optional<EDatabaseError> error;  // DatabaseError only
};
using RecordProblems = QVector<RecordProblem>;

// A question as the learner is to see it, the choices shuffled as the test asks.
struct ShownQuestion {
    int kind = -1;            // qkRadio..qkSort; -1 for a kind the tester doesn't know
    bool exists = false;      // the test holds the question's row
    QByteArray text;          // RTF
    QByteArrayList variants;  // single and multiple choice, in shown order
    QByteArrayList left;      // matching
    QByteArrayList right;
    QByteArrayList items;     // ordering, never shown solved
};

// One attempt of a signed-in learner at a loaded test, from its start to its recorded end,
// without a window: the questions put and their order, the answers given, the clock and the
// time allowed, the learner's leavings, the teacher's commands and the live status, the record
// in the register and the offline file. The caller signs the learner in, asks for unlock codes
// and shows what happened; it drives the clock (tick every second, beat for the room), so one
// process may run many sessions by one clock of its own.
class AttemptSession
{
public:
    struct Settings {
        // A control attempt of a signed-in learner: recorded in the register, seen by the room,
        // reached by the teacher's commands. Otherwise (education, a trial run) nothing is written.
        bool recorded = false;
        // A wrong answer offers the question's hint before it is accepted.
        bool education = false;
        QString dbDir;  // the database folder, with its final '/'
        bool offlineFile = false;
        QString offlineFolder;
        QString station;  // the workstation's name in the room
        // Whom to believe that a file of the teachers' folder (commands, extra time) is a
        // teacher's.
        teachers::Trust teachersTrust = teachers::Trust::portable();
        // Recorded as the mark when the test gives none for the points: the program's own text.
        QString noMark;
    };
    struct Services {
        RandomSource random = systemRandomSource();
        live::Clock clock = &QDateTime::currentDateTime;
        // Failures that are the teacher's business only ("ERROR> ..."); nothing when empty.
        std::function<void(const QString &line)> log;
    };
    enum class End { Answered, TimedOut, EndedByTeacher };
    struct Accepted {
        qint8 points = 0;        // 0 = wrong
        std::optional<int> next;  // the next question to show; nothing: the attempt has ended
    };

    // The test is the session's for its life: shown questions shuffle its rows.
    AttemptSession(TKVTest &test, const SignedInUser &learner, Settings settings, Services services);
    ~AttemptSession();

    // For a recorded attempt of a timed test: the learner's extra time added to the limit; the
    // extra time granted, for the learner to be told, or nothing.
    std::optional<learnertime::ExtraTime> grantExtraTime();
    // The unfinished record of a recorded attempt, the time allowed kept beside it and the live
    // status started. What failed is returned; the attempt goes on.
    RecordProblems recordStart();
    // Picks the questions and starts the clock.
    void start();

    // Shows the question `index` of the attempt: it becomes the current one.
    ShownQuestion show(int index);
    // The hint to offer before a wrong answer is accepted (education); nothing otherwise.
    std::optional<QByteArray> hintFor(const ShownAnswer &answer);
    // Accepts the answer to the current question; when every question is answered the attempt
    // ends and is recorded.
    Accepted accept(const ShownAnswer &answer);
    // Moves allowed by the test's "skip" setting: the question to show, or nothing.
    std::optional<int> forward() const;
    std::optional<int> back() const;
    std::optional<int> jumpTo(int index) const;

    // One second of the attempt clock; true when the time has just run out and ended it.
    bool tick();
    // The learner left the tester's windows (true) or came back (false).
    void setAway(bool away);
    // The room's beat (call it often): the teacher's commands for this attempt applied, once
    // each, and the status written when due. The commands applied now, in order.
    QVector<live::Command> beat();
    // Ends the attempt now (the time ran out, the teacher ended it) and records it.
    void end(End how);

    bool education() const { return m_settings.education; }
    void setEducation(bool education) { m_settings.education = education; }
    const TTestUser &learner() const { return m_user; }
    const TKVTest &test() const { return m_test; }
    const QVector<TShowQuestionsItem> &items() const { return m_items; }
    int current() const { return m_current; }
    const AttemptClock &clock() const { return m_clock; }
    int answeredCount() const;
    int focusLosses() const { return m_focusLosses; }
    qint64 secondsAway() const { return m_secondsAway; }
    bool finished() const { return m_ended.has_value(); }
    std::optional<End> ending() const { return m_ended; }
    // What failed while the end was recorded.
    const RecordProblems &endProblems() const { return m_endProblems; }
    // The offline file of the attempt; empty when none is written.
    QString offlineFile() const;
    // The time allowed as the attempt ends, with time added to it meanwhile.
    attemptsignals::AllowedTime allowedAtEnd() const;
    // The status file of the attempt in the room; empty when nothing is written.
    QString liveStatusFile() const;

private:
    class Problems;
    void log(const QString &line) const;
    // Runs a step of the register, its failures added to `problems`.
    void registerStep(RecordProblems &problems, const std::function<void()> &step);
    // The points the answer to the current question gets (0 = wrong).
    qint8 check(const ShownAnswer &answer);
    void keepAllowedTime();
    void keepAddedTime(int minutes);
    void startLiveStatus(RecordProblems &problems);
    live::Status liveStatus() const;
    QVector<live::Applied> appliedBefore() const;
    void apply(const live::Command &command);
    void recordEnd();
    void keepSignals();

    TKVTest &m_test;
    Settings m_settings;
    Services m_services;
    TTestUser m_user;
    TDBData m_data;
    std::unique_ptr<Problems> m_problems;
    std::unique_ptr<TUserAPI> m_api;
    attemptsignals::AllowedTime m_allowed;
    QVector<TShowQuestionsItem> m_items;
    int m_current = 0;
    AttemptClock m_clock{0};
    bool m_away = false;
    int m_focusLosses = 0;
    qint64 m_secondsAway = 0;
    std::optional<End> m_ended;
    RecordProblems m_endProblems;
    QString m_groupName;
    std::unique_ptr<live::StatusWriter> m_live;
    std::unique_ptr<live::CommandInbox> m_commands;
};
