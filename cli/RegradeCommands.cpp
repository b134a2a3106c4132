/*
 * Scores recorded attempts again with a corrected test, either across a database folder or in one
 * offline result file. runRegrade reads the options, loads the test and builds a single Regrader
 * that both paths use. Each path ends in a regrade::Plan, which printPlan shows as text or JSON.
 * Without --apply the plan is only computed and printed. With it the records are changed first and
 * the plan printed afterwards, together with the place of the backup. Errors from the lower layers
 * arrive as exceptions and become messages and an exit code here.
 */
#include "cli/Command.h"
#include "cli/TestLoading.h"

#include "admin/core/AdminMessages.h"
#include "admin/core/Regrade.h"
#include "common/Cp1251.h"
#include "results/AdminDatabase.h"
#include "results/ResultFile.h"
#include "store/Backup.h"
#include "testdoc/KVStreamer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Names, groups, captions and marks are kept as CP1251 bytes in the records; they pass through
// here on the way to output, and option values go the other way with cp1251::fromUnicode.
QString text(const QByteArray &bytes)
{
    return cp1251::toUnicode(bytes);
}

// Codes for programs reading the JSON, so changing one breaks its readers. The last reason leaves
// the switch for the final return, which gives the function a value on every path; there is no
// default, so a compiler can warn about a reason without a case.
QString reasonCode(regrade::KeptReason reason)
{
    switch (reason) {
    case regrade::KeptReason::QuestionMissing: return QStringLiteral("question-missing");
    case regrade::KeptReason::QuestionChanged: return QStringLiteral("question-changed");
    case regrade::KeptReason::KindChanged: return QStringLiteral("kind-changed");
    case regrade::KeptReason::AnswerNotMatched: break;
    }
    return QStringLiteral("answer-not-matched");
}

// The same reasons for people; attemptText puts them in brackets behind the kept points. A new
// reason needs a case in both functions, or it is reported as an unmatched answer.
QString reasonText(regrade::KeptReason reason)
{
    switch (reason) {
    case regrade::KeptReason::QuestionMissing: return QStringLiteral("the test has no such question now");
    case regrade::KeptReason::QuestionChanged: return QStringLiteral("the question has another text now");
    case regrade::KeptReason::KindChanged: return QStringLiteral("the question is of another kind now");
    case regrade::KeptReason::AnswerNotMatched: break;
    }
    return QStringLiteral("the answer is not among the question's texts");
}

QJsonObject questionJson(const regrade::QuestionChange &q)
{
    // Questions are counted from 0 inside and from 1 in output, so index 4 is shown as 5, the
    // number that --credit-question takes.
    QJsonObject o{{QStringLiteral("question"), q.question + 1},
                  {QStringLiteral("old_balls"), q.oldBalls},
                  {QStringLiteral("new_balls"), q.newBalls}};
    // The key appears only for a question that kept its points; its absence means the question was
    // scored again.
    if (q.kept)
        o.insert(QStringLiteral("kept"), reasonCode(*q.kept));
    return o;
}

// Unfinished and damaged attempts get the same keys as the others, points included, so a reader
// has to look at those two flags before using the numbers.
QJsonObject attemptJson(const regrade::AttemptRegrade &a)
{
    QJsonArray questions;
    for (const regrade::QuestionChange &q : a.questions)
        questions.append(questionJson(q));
    return {{QStringLiteral("id"), a.id},
            {QStringLiteral("learner"), text(a.learner)},
            {QStringLiteral("group"), text(a.group)},
            {QStringLiteral("caption"), text(a.caption)},
            {QStringLiteral("unfinished"), a.unfinished},
            {QStringLiteral("damaged"), a.damaged},
            {QStringLiteral("changed"), a.changed()},
            {QStringLiteral("old_balls"), a.oldBalls},
            {QStringLiteral("new_balls"), a.newBalls},
            {QStringLiteral("old_mark"), text(a.oldMark)},
            {QStringLiteral("new_mark"), text(a.newMark)},
            {QStringLiteral("questions"), questions}};
}

QString attemptText(const regrade::AttemptRegrade &a)
{
    // The line grows in steps, for example "#12 Name (Group): 7 -> 9 points, 3 -> 4", and the two
    // early returns end it after the learner.
    QString out = QStringLiteral("#%1 %2").arg(a.id).arg(text(a.learner));
    if (!a.group.isEmpty())
        out += QStringLiteral(" (%1)").arg(text(a.group));
    // Tested before damaged, so an attempt that is both is reported as unfinished.
    if (a.unfinished)
        return out + QStringLiteral(": unfinished, left alone\n");
    if (a.damaged)
        return out + QStringLiteral(": its answers can't be read, left alone\n");
    // Both marks go in with one arg call, so a percent sign with a digit in the first mark is not
    // taken for the place of the second.
    out += QStringLiteral(": %1 -> %2 points, %3 -> %4\n").arg(a.oldBalls).arg(a.newBalls).arg(text(a.oldMark), text(a.newMark));
    for (const regrade::QuestionChange &q : a.questions) {
        // A kept question reads "question 5: keeps 2 (reason)", a rescored one "question 5: 2 ->
        // 3".
        out += q.kept ? QStringLiteral("    question %1: keeps %2 (%3)\n").arg(q.question + 1).arg(q.oldBalls).arg(reasonText(*q.kept))
                      : QStringLiteral("    question %1: %2 -> %3\n").arg(q.question + 1).arg(q.oldBalls).arg(q.newBalls);
    }
    return out;
}

// Prints a plan whether or not it was applied. What only an applied run knows, the backup's place,
// comes in through extra.
void printPlan(const QString &title, const regrade::Plan &plan, bool json, const QJsonObject &extra)
{
    if (json) {
        QJsonArray attempts;
        for (const regrade::AttemptRegrade &a : plan.attempts)
            attempts.append(attemptJson(a));
        // Starting from extra puts its keys at the top level; the three inserted below would
        // replace keys of the same name.
        QJsonObject o = extra;
        o.insert(QStringLiteral("test"), title);
        o.insert(QStringLiteral("attempts"), attempts);
        o.insert(QStringLiteral("changed"), plan.changedCount());
        printOut(QString::fromUtf8(QJsonDocument(o).toJson()));
        return;
    }
    QString out = QStringLiteral("%1: %2 attempts, %3 to change\n").arg(title).arg(plan.attempts.size()).arg(plan.changedCount());
    // The text form leaves out attempts with nothing to tell, though the heading still counts
    // them. An attempt whose total stays the same is listed if it has question entries. The JSON
    // form holds them all.
    for (const regrade::AttemptRegrade &a : plan.attempts)
        if (a.changed() || a.unfinished || a.damaged || !a.questions.isEmpty())
            out += attemptText(a);
    // toString gives an empty string for a value that is not a string, so extra should hold
    // strings only.
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
        out += QStringLiteral("%1: %2\n").arg(it.key(), it.value().toString());
    printOut(out);
}

// Both modes need a prepared database; only the applying one is handed the AdminDatabase itself,
// while the dry run gets just the tables.
int regradeDatabase(QString dbDir, const regrade::Regrader &regrader, bool apply, bool json, const std::optional<QString> &backupDir)
{
    // The default backup folder below is built by appending ".." directly, which needs the slash.
    if (!dbDir.endsWith(QLatin1Char('/')))
        dbDir += QLatin1Char('/');
    // The database works on these tables, so they are declared first and destroyed last.
    TDBData data;
    AdminDatabase database(data, dbDir);
    const QString title = text(regrader.title());
    try {
        if (!database.PrepareDB())
            return fail(QStringLiteral("%1: not a results database (Groups.d, Users.d and Tests.d are needed)").arg(dbDir));
        if (!apply) {
            printPlan(title, regrade::dryRun(data, regrader), json, {});
            return 0;
        }
        // The default lies beside the database and not inside it: "school/db/" becomes
        // "school/db/..", and with "backup" added and the path cleaned, "school/backup".
        const QString folder = backupDir.value_or(QDir(dbDir + QStringLiteral("..")).filePath(QStringLiteral("backup")));
        const regrade::Applied applied = regrade::apply(database, regrader, QDir::cleanPath(folder));
        // Shows the plan that apply returned, not one from a separate dry run, so the output
        // belongs to the data that was changed.
        printPlan(title, applied.plan, json, {{QStringLiteral("backup"), applied.archive}});
    } catch (const EDatabaseError &e) {
        return fail(e.message());
    } catch (const backup::BackupError &e) {
        return fail(e.message());
    } catch (const regrade::BackupFolderNotCreated &e) {
        return fail(admin::adminText("sFolderNotCreated").arg(e.folder));
    }
    return 0;
}

// Does for one offline file what regradeDatabase does for a folder. Checks come in the order
// readable, complete, right test, and nothing is written before all have passed.
int regradeResultFile(const QString &path, const regrade::Regrader &regrader, bool apply, bool json)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1: %2").arg(path, file.errorString()));
    ResultFileRecord record;
    try {
        record = readResultFile(file);
    } catch (const StreamError &e) {
        return fail(QStringLiteral("%1: not a complete offline result file: %2").arg(path, e.message()));
    }
    // Closed before the replacement below, since Windows does not let an open file be replaced
    // this way.
    file.close();
    // A single file is named by hand, so a caption that does not belong to this test is an error
    // and not something to skip.
    if (!regrader.takes(record.Caption))
        return fail(QStringLiteral("%1: an attempt at \"%2\", not at this test").arg(path, text(record.Caption)));
    const regrade::AttemptRegrade regraded = regrade::regradeResultFile(record, regrader);
    // Wrapped as a plan of one attempt so that printPlan serves both paths.
    regrade::Plan plan;
    plan.attempts.append(regraded);
    QJsonObject extra;
    // With nothing to change, --apply neither copies nor rewrites the file, and no backup is
    // reported.
    if (apply && regraded.changed()) {
        // The file as it was stays beside it, under a name the import does not take.
        const QString kept = path + QStringLiteral(".before-regrade");
        // QFile::copy refuses an existing target, so the copy from an earlier run has to go first.
        // The kept file is thus the state before the latest applied change.
        QFile::remove(kept);
        // The copy comes before the replacement, and if it fails the result file has not been
        // touched.
        if (!QFile::copy(path, kept))
            return fail(QStringLiteral("%1: not copied to %2").arg(path, kept));
        // completeBaseName cuts only the last suffix, so "a.b.dat" gives "a.b".
        const QFileInfo info(path);
        try {
            replaceResultFile(info.absolutePath(), info.completeBaseName(),
                              encodeResultFile(regrade::regradedRecord(record, regraded)));
        } catch (const EDatabaseError &e) {
            return fail(e.message());
        }
        // The same key as in the database path, so readers find the backup under one name.
        extra.insert(QStringLiteral("backup"), kept);
    }
    printPlan(text(regrader.title()), plan, json, extra);
    return 0;
}

// Takes the options out of args first; what is left decides whether the call is well formed. The
// test is loaded only after that, so a usage mistake costs no file access.
int runRegrade(QStringList args)
{
    const bool apply = takeFlag(args, QStringLiteral("--apply"));
    const bool json = takeFlag(args, QStringLiteral("--json"));
    const std::optional<QString> testPath = takeOption(args, QStringLiteral("--test"));
    const std::optional<QString> results = takeOption(args, QStringLiteral("--results"));
    const std::optional<QString> backupDir = takeOption(args, QStringLiteral("--backup-dir"));
    regrade::Options options;
    // Converted to CP1251 because marks are compared and stored in the records' encoding.
    options.noMark = cp1251::fromUnicode(admin::adminText("sMarkError"));
    while (const std::optional<QString> group = takeOption(args, QStringLiteral("--group"))) {
        // The list comes into being with the first --group, so an unset value means that no group
        // was named, which is different from an empty list.
        if (!options.groups)
            options.groups.emplace();
        options.groups->append(cp1251::fromUnicode(*group));
    }
    while (const std::optional<QString> number = takeOption(args, QStringLiteral("--credit-question"))) {
        bool ok = false;
        const int n = number->toInt(&ok);
        // Only the lower bound can be checked here, as the test is not loaded yet. The ok flag
        // catches text that is no number.
        if (!ok || n < 1)
            return fail(QStringLiteral("regrade: --credit-question takes a question's number, from 1"));
        // From the user's count to the inner one: --credit-question 3 stores 2.
        options.creditQuestions.insert(n - 1);
    }
    // --results takes the place of DBDIR: with it no positional argument may remain, without it
    // exactly one. The check also catches misspelled options.
    if (!testPath || args.size() != (results ? 0 : 1))
        return fail(QStringLiteral("regrade: expected DBDIR or --results FILE.dat, and --test FILE.test (see kelvra regrade --help)"));
    CliTestUi ui;
    const std::optional<TKVTest> test = loadTest(*testPath, false, ui);
    if (!test)
        return 1;
    const regrade::Regrader regrader(*test, options);
    // backupDir is not passed on, because the file path keeps its copy beside the result file.
    if (results)
        return regradeResultFile(*results, regrader, apply, json);
    return regradeDatabase(args.first(), regrader, apply, json, backupDir);
}

}  // namespace

QVector<Command> regradeCommands()
{
    return {
        {QStringLiteral("regrade"), QString(), QStringLiteral("score the attempts at a test again after its key was fixed"),
         QStringLiteral("kelvra regrade DBDIR --test FILE.test [--group NAME]... [--credit-question N]... [--apply]\n"
                        "                      [--backup-dir DIR] [--json]\n"
                        "       kelvra regrade --results FILE.dat --test FILE.test [--credit-question N]... [--apply] [--json]"),
         QStringLiteral("Scores every attempt in DBDIR/Tests.d whose caption is the name of the corrected test\n"
                        "FILE.test (timed-out ones included) again, each recorded answer against the corrected\n"
                        "question by the tester's own rules, and lists the attempts whose points or mark change\n"
                        "with the questions whose points change. An entry keeps its points, and the list says\n"
                        "why, when its question is gone, has another text or kind, or an answer's text is no\n"
                        "longer among the question's texts. Unfinished attempts are listed and left alone.\n"
                        "Without --apply nothing is written.\n"
                        "  --group NAME           only the learners of that group (again for more groups)\n"
                        "  --credit-question N    question N (as numbered in the test, from 1) counts as right\n"
                        "                         for everyone: its price where it was missed\n"
                        "  --apply                write the changes in one save under the folder lock, after a\n"
                        "                         backup archive DB<date>_<time>_before-regrade.zip\n"
                        "  --backup-dir DIR       where that archive goes (default: backup/ beside DBDIR)\n"
                        "  --results FILE.dat     an offline result file instead of a database; --apply\n"
                        "                         rewrites it and keeps the old one as FILE.dat.before-regrade\n"
                        "  --json                 per attempt id, learner, old_balls, new_balls, old_mark,\n"
                        "                         new_mark and the changed questions, as JSON"),
         runRegrade},
    };
}
