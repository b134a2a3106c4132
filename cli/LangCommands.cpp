/*
 * Helps translators and users with interface language files through "lang template", "lang check"
 * and "lang use". The first two start the chosen program as a child process, which reports its own
 * texts and how a language file covers them; the report then becomes either a new language file or
 * a list of gaps. The third starts no program: it writes the language name into the settings files
 * of the three programs. Errors travel as a text set by a helper, next to an empty optional, and
 * the command function prints them.
 */
#include "admin/core/AdminOptions.h"
#include "cli/Command.h"
#include "common/Cp1251.h"
#include "common/IniFile.h"
#include "common/InstallLayout.h"
#include "common/LanguageReport.h"
#include "tester/core/Options.h"
#include "workshop/core/CreatorSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QSet>

namespace {

// The names serve both as the accepted arguments and as the file names programPath looks for, so
// they must equal the names of the executables.
const QStringList kPrograms{QStringLiteral("tester"), QStringLiteral("workshop"), QStringLiteral("admin")};

// The program beside kelvra, as installed, or in its folder of the build tree.
QString programPath(const QString &program)
{
    // The search starts from kelvra's own folder, not the current one, so the result doesn't
    // depend on where the command is run.
    const QString folder = QCoreApplication::applicationDirPath();
    for (const QString &candidate : {folder + QLatin1Char('/') + program,
                                     folder + QStringLiteral("/../") + program + QLatin1Char('/') + program}) {
        // The first executable found wins, so an installed program is preferred to one in the
        // build tree. The canonical path removes the "/../" of the second candidate and resolves
        // links.
        if (QFileInfo(candidate).isExecutable())
            return QFileInfo(candidate).canonicalFilePath();
    }
    return {};
}

// The program builds its own windows without showing them and tells what the language file
// reaches; an empty file name gives the built-in texts alone.
std::optional<LanguageReport> programReport(const QString &program, const QString &languageFile, QString &error)
{
    // Failure gives nullopt with `error` set; on success `error` is left alone, so callers should
    // look at the optional.
    const QString path = programPath(program);
    if (path.isEmpty()) {
        error = QStringLiteral("%1 not found beside kelvra").arg(program);
        return std::nullopt;
    }
    // The program would take it for an empty file.
    if (!languageFile.isEmpty() && IniFile(languageFile).tooLarge()) {
        error = tooLargeFileText(languageFile);
        return std::nullopt;
    }
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Offscreen lets the program build its windows on a machine without a display. The variable is
    // added to a copy of the environment, so the child inherits the rest and kelvra's own stays
    // unchanged.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(path, {QStringLiteral("--lang-report"), languageFile});
    // Waits up to 120000 ms, two minutes. A false result covers both a program that didn't start
    // and one that is still running; a crash and a nonzero exit code are told apart from success
    // by the other two tests.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        // Matters for the timeout, where the child is still running. For a process that has ended
        // it does nothing.
        process.kill();
        error = QStringLiteral("%1 could not list its texts: %2").arg(program, QString::fromUtf8(process.readAllStandardError()).trimmed());
        return std::nullopt;
    }
    return parseReport(QString::fromUtf8(process.readAllStandardOutput()));
}

// Hands the name back unchanged if it is known, so the caller has one optional to test. The
// comparison is exact: "Tester" is refused, and the message lists the accepted names.
std::optional<QString> programArgument(const QString &program, QString &error)
{
    if (kPrograms.contains(program))
        return program;
    error = QStringLiteral("unknown program \"%1\"; one of: %2").arg(program, kPrograms.join(QStringLiteral(", ")));
    return std::nullopt;
}

// True for a value with the same quote mark at both ends, such as "Open" in double quotes. The
// length test comes first because front and back need a non-empty text, and it keeps a lone quote
// mark from counting as a pair.
bool quotedAlready(const QString &value)
{
    return value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front();
}

// A language file holds one line per value: a line break in a text becomes blanks. A profile
// file drops the blanks at the ends of a value and one pair of quotes around it, so such a
// value is written in quotes.
QByteArray iniLine(const QString &key, const QString &value)
{
    QString flat = value;
    // Done before the test for blanks at the ends, since a final line break becomes such a blank.
    // A break of two characters, "\r\n", becomes two blanks.
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    flat.replace(QLatin1Char('\r'), QLatin1Char(' '));
    // The added pair is the one the reader drops. A value with a leading blank keeps it this way,
    // and a value already in quotes gets a second pair, so that its own pair survives the reading.
    if (flat != flat.trimmed() || quotedAlready(flat))
        flat = QLatin1Char('"') + flat + QLatin1Char('"');
    // Key and value are converted together to Windows-1251, the encoding of language files;
    // characters outside it can't be kept.
    return cp1251::fromUnicode(key + QLatin1Char('=') + flat) + "\r\n";
}

QByteArray languageFileText(const LanguageReport &report)
{
    // The two sections grow side by side because the report's texts needn't be sorted by kind.
    // Joined at the end, they give one block per section with the order of the report kept inside
    // it.
    QByteArray translations = "[Translations]\r\n";
    QByteArray messages = "[Messages]\r\n";
    QSet<QString> written;
    for (const TranslatableText &text : report.texts) {
        // A message name used by two sets of messages is one key; it translates both.
        const QString key = text.kind == TranslatableText::Message ? text.key.toLower() : QString();
        if (!key.isEmpty() && written.contains(key))
            continue;
        // Property texts insert the empty key here, which does no harm because the test above
        // ignores empty keys. Message names are compared in lower case, so "MsgExit" and "msgexit"
        // give one line, the first.
        written.insert(key);
        // An empty value in the --from file counts as no translation, so the template shows the
        // built-in text there.
        const QString value = text.covered && !text.fileValue.isEmpty() ? text.fileValue : text.builtIn;
        (text.kind == TranslatableText::Property ? translations : messages) += iniLine(text.key, value);
    }
    return translations + "\r\n" + messages;
}

// Takes the list by value because takeOption removes options from it; what remains must be the
// program name alone.
int writeTemplate(QStringList args)
{
    const std::optional<QString> from = takeOption(args, QStringLiteral("--from"));
    const std::optional<QString> output = takeOption(args, QStringLiteral("--output"));
    if (args.size() != 1)
        return fail(QStringLiteral("usage: kelvra lang template PROGRAM [--from FILE.lang] [--output FILE.lang]"));
    QString error;
    const std::optional<QString> program = programArgument(args.first(), error);
    // A missing --from file is an error of its own even when the program name is good, which is
    // why the next test looks at both. If both are wrong, this message replaces the one about the
    // program.
    if (from && !QFileInfo::exists(*from))
        error = QStringLiteral("%1 does not exist").arg(*from);
    if (!program || !error.isEmpty())
        return fail(error);
    // The empty name stands for no language file, so the report then holds the built-in texts
    // alone.
    const std::optional<LanguageReport> report = programReport(*program, from.value_or(QString()), error);
    if (!report)
        return fail(error);
    const QByteArray text = languageFileText(*report);
    if (!output) {
        // The bytes are already Windows-1251, so they go out as they are rather than through
        // printOut, which takes a text.
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        return 0;
    }
    // An existing file is replaced only by a successful commit, so a full disk doesn't destroy an
    // earlier translation, even if --output names the same file as --from.
    QSaveFile file(*output);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return fail(QStringLiteral("can't write %1: %2").arg(*output, file.errorString()));
    return 0;
}

int checkFile(const QStringList &args)
{
    // The file comes first and the program second, the other way round from what a reader of "lang
    // template" might expect.
    if (args.size() != 2)
        return fail(QStringLiteral("usage: kelvra lang check FILE.lang PROGRAM"));
    QString error;
    const std::optional<QString> program = programArgument(args[1], error);
    if (!program)
        return fail(error);
    // Tested before the program is started, so a mistyped name gets a plain answer at once.
    if (!QFileInfo::exists(args[0]))
        return fail(QStringLiteral("%1 does not exist").arg(args[0]));
    const std::optional<LanguageReport> report = programReport(*program, args[0], error);
    if (!report)
        return fail(error);
    // Lines are shaped like "Messages/NAME = text", so the translator sees the section and the key
    // to add together with the text to translate.
    QStringList uncovered;
    for (const TranslatableText &text : report->texts) {
        if (!text.covered)
            uncovered.append((text.kind == TranslatableText::Property ? QStringLiteral("Translations/")
                                                                      : QStringLiteral("Messages/")) +
                             text.key + QStringLiteral(" = ") + text.builtIn);
    }
    QString out;
    if (!report->unreachedKeys.isEmpty())
        out += QStringLiteral("Keys that reach nothing:\n  ") + report->unreachedKeys.join(QStringLiteral("\n  ")) + QLatin1Char('\n');
    if (!uncovered.isEmpty())
        out += QStringLiteral("Built-in texts the file does not cover:\n  ") + uncovered.join(QStringLiteral("\n  ")) + QLatin1Char('\n');
    // Empty here means that neither list had an entry, so the success line can't appear beside a
    // complaint.
    if (out.isEmpty())
        out = QStringLiteral("%1: every key reaches a text of %2, and every text is covered\n").arg(args[0], *program);
    printOut(out);
    // Scripts can rely on this code: 1 when either list has an entry, though the report was made
    // without error.
    return report->unreachedKeys.isEmpty() && uncovered.isEmpty() ? 0 : 1;
}

// Sets the key in a settings file that exists, or makes the file with the program's defaults.
bool setLanguage(const QString &path, QByteArrayView section, const QString &language,
                 const std::function<void()> &createWithDefaults)
{
    // The callback has to leave a file at this path. It runs before the IniFile below is made, so
    // that the new key joins the defaults instead of standing alone in the file.
    if (!QFileInfo::exists(path))
        createWithDefaults();
    IniFile ini(path);
    return ini.writeText(section, "Language", language);
}

// Settings paths are made by plain appending, so the slash must be there: "suite" becomes
// "suite/", while "suite/" stays as it is.
QString folderArgument(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

int useLanguage(const QStringList &args)
{
    if (args.isEmpty() || args.size() > 2)
        return fail(QStringLiteral("usage: kelvra lang use LANGUAGE [FOLDER]"));
    // "Русский" is what the choosers call the built-in texts.
    const QString language = args[0] == QStringLiteral("Русский") ? QString() : args[0];
    // A named folder is a portable suite; else the settings of this installation.
    const layout::Places places = args.size() == 2 ? layout::Places::portable(folderArgument(args[1])) : layout::current();
    const QString folder = places.settings;
    // A warning, not an error: the language is still written, so it can be set before its folder
    // is copied. The empty name, meaning the built-in texts, needs no folder and skips the test.
    if (!language.isEmpty() && places.findDataFile(QStringLiteral("Languages/") + language).isEmpty())
        printErr(QStringLiteral("kelvra: warning: there is no folder Languages/%1; the built-in texts will show\n").arg(language));
    const QString tester = folder + QStringLiteral("tester.ini");
    // The variable has the name of the namespace, which is allowed: before "::" the compiler
    // considers namespaces and types, not variables. The same holds for admin::LoadOptions further
    // down.
    const QString admin = admin::optionsFilePath(folder);
    // Checked before any is written, so that the three programs keep one language.
    for (const QString &path : {tester, creatorSettingsFile(folder), admin}) {
        if (IniFile(path).tooLarge())
            return fail(tooLargeFileText(path));
    }
    // The files are written in turn and the chain stops at the first that fails; the single
    // message below names the folder, not the file.
    const bool written =
        setLanguage(tester, "show", language, [&] {
            // The options object is thrown away: loading is called for its side effect of making
            // the missing file with defaults.
            TShowOptions options;
            LoadOptions(options, tester);
        }) &&
        setLanguage(creatorSettingsFile(folder), "Interface", language, [&] { LoadCreatorOptions(places); }) &&
        setLanguage(admin, "misc", language, [&] {
            admin::TShowOptions options;
            admin::LoadOptions(options, admin);
        });
    if (!written)
        return fail(QStringLiteral("can't write the settings files in %1").arg(folder));
    // For the built-in texts the language is empty, so the line reads "Language= set for tester,
    // workshop and admin".
    printOut(QStringLiteral("Language=%1 set for tester, workshop and admin in %2\n").arg(language, folder));
    return 0;
}

}  // namespace

// The handlers take their arguments with the words "lang" and the subcommand already removed, as
// their counts of arguments show.
QVector<Command> langCommands()
{
    return {
        {QStringLiteral("lang"), QStringLiteral("template"),
         QStringLiteral("write a complete language file for tester, workshop or admin"),
         QStringLiteral("kelvra lang template PROGRAM [--from FILE.lang] [--output FILE.lang]"),
         QStringLiteral("Writes a language file (Windows-1251 INI) with every translatable property path of the\n"
                        "program's windows in [Translations] and every message name in [Messages], each with its\n"
                        "built-in text, or with the text of --from FILE.lang where that file has one. PROGRAM is\n"
                        "tester, workshop or admin; the program is run offscreen to list its own windows.\n"
                        "Without --output the file goes to standard output."),
         writeTemplate},
        {QStringLiteral("lang"), QStringLiteral("check"),
         QStringLiteral("list what a language file misses or names in vain"),
         QStringLiteral("kelvra lang check FILE.lang PROGRAM"),
         QStringLiteral("Lists the keys of FILE.lang that reach no window, component, property or message of the\n"
                        "program, and the built-in texts that the file does not translate. Exit code 0 only when\n"
                        "both lists are empty, 1 otherwise."),
         checkFile},
        {QStringLiteral("lang"), QStringLiteral("use"),
         QStringLiteral("set the interface language of all three programs"),
         QStringLiteral("kelvra lang use LANGUAGE [FOLDER]"),
         QStringLiteral("Writes Language=LANGUAGE (a folder under Languages/, or \"Русский\" for the built-in\n"
                        "texts) into tester.ini, Creator.ini and admin.ini of FOLDER (default: the settings\n"
                        "folder of this installation), keeping their other settings; a missing file is made\n"
                        "with the defaults. The programs show the language from their next start."),
         useLanguage},
    };
}
