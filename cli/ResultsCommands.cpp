/*
 * Brings offline result files into one results database, file by file. For every path the loop
 * opens the file, prints its summary, then hands the file to the import, which puts its questions
 * through the prompts object; --yes makes that object agree by itself. All files share one
 * database object. A file that fails is reported and counted, and the loop goes on, so the exit
 * status tells only whether something failed.
 */
#include "cli/Command.h"

#include "results/AdminDatabase.h"
#include "results/ResultImport.h"
#include "testdoc/KVStreamer.h"

#include <QFile>

namespace {

// The import's questions on the terminal: "y" or "д" agrees, anything else declines.
struct TerminalPrompts : ImportPrompts {
    // Set from --yes before the first file is handled, and not changed after that.
    bool yes = false;

    void showMessage(const QString &text) override { printErr(text + QLatin1Char('\n')); }
    bool confirmCreateRecord() override
    {
        // With yes set, || stops here and the terminal is not read. Otherwise CRLF in the question
        // is turned into LF for the terminal.
        return yes || askYesNo(QString(sCreateRecordQuestion()).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    }
};

QString outcomeText(ImportOutcome outcome)
{
    switch (outcome) {
    case ImportOutcome::Updated:
        return QStringLiteral("attempt updated");
    case ImportOutcome::Created:
        return QStringLiteral("attempt added");
    case ImportOutcome::Declined:
        return QStringLiteral("not imported");
    case ImportOutcome::DatabaseUnavailable:
        return QStringLiteral("database not available");
    }
    return {};
}

int runImport(QStringList args)
{
    TerminalPrompts prompts;
    // Taken out before the size check, so that the check counts only DBDIR and the files.
    prompts.yes = takeFlag(args, QStringLiteral("--yes"));
    if (args.size() < 2)
        return fail(QStringLiteral("results import: expected DBDIR and at least one FILE.dat"));
    QString dbDir = args.takeFirst();
    if (!dbDir.endsWith(QLatin1Char('/')))
        dbDir += QLatin1Char('/');
    // Declared before the database built on it, so it is destroyed after it.
    TDBData data;
    AdminDatabase database(data, dbDir);
    int failures = 0;
    for (const QString &path : std::as_const(args)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            printErr(QStringLiteral("kelvra: %1: %2\n").arg(path, file.errorString()));
            ++failures;
            continue;
        }
        try {
            // Printed before the import, so the user has seen the attempt when asked whether to
            // add it.
            printOut(QStringLiteral("%1\n").arg(path) +
                     ReadCheckedImportSummary(file, database).replace(QLatin1String("\r\n"), QLatin1String("\n")));
            const ImportOutcome outcome = ImportResultFile(file, database, prompts);
            printOut(QStringLiteral("%1: %2\n\n").arg(path, outcomeText(outcome)));
            // Adds 1 only when the database is unavailable. A declined import is the user's choice
            // and leaves the exit status at 0.
            failures += outcome == ImportOutcome::DatabaseUnavailable;
        } catch (const StreamError &e) {
            printErr(QStringLiteral("kelvra: %1: not a complete offline result file: %2\n").arg(path, e.message()));
            ++failures;
        } catch (const EDatabaseError &e) {
            printErr(QStringLiteral("kelvra: %1: %2\n").arg(path, e.message()));
            ++failures;
        }
    }
    return failures ? 1 : 0;
}

}  // namespace

QVector<Command> resultsCommands()
{
    return {
        {QStringLiteral("results"), QStringLiteral("import"), QStringLiteral("add offline result files to a database"),
         QStringLiteral("kelvra results import DBDIR FILE.dat... [--yes]"),
         QStringLiteral("Shows the summary of each offline result file (tdata/*.dat) and stores its attempt in\n"
                        "DBDIR/Tests.d: the attempt with the file's number is updated; when there is none, it\n"
                        "asks before adding it (--yes adds without asking). The files are left in place."),
         runImport},
    };
}
