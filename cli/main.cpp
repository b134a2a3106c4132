/*
 * Runs the command line: collects the command tables, creates the Qt application object, finds the
 * entry that matches the first two arguments and returns its result as the exit status. The table
 * has to exist first, because its entries decide which application class is built. The helpers for
 * output, prompts and taking switches out of an argument list are defined here too, outside the
 * unnamed namespace, so that command code can call them.
 */
#include "cli/Command.h"
#include "common/EventLog.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

QVector<Command> allCommands()
{
    // Order matters twice: usage lists the entries in this order, and main runs the first match.
    // An entry with an empty name matches whatever follows its group, so it would hide entries of
    // that group placed after it.
    QVector<Command> commands;
    commands += testCommands();
    commands += paperCommands();
    commands += interchangeCommands();
    commands += dbCommands();
    commands += stressCommands();
    commands += backupCommands();
    commands += reportCommands();
    commands += learnerCommands();
    commands += resultsCommands();
    commands += statsCommands();
    commands += regradeCommands();
    commands += districtCommands();
    commands += langCommands();
    commands += liveCommands();
    return commands;
}

// The usage of every command, or of one group's commands when group is given.
void printUsage(const QVector<Command> &commands, const QString &group = QString())
{
    QString text = group.isEmpty()
                       ? QStringLiteral("Usage: kelvra GROUP COMMAND [ARGS...]\n\n"
                                        "Kelvra Tester command-line tool: test files, result tables and databases.\n\n")
                       : QStringLiteral("Usage: kelvra %1 COMMAND [ARGS...]\n\n").arg(group);
    text += QStringLiteral("Commands:\n");
    for (const Command &c : commands)
        if (group.isEmpty() || c.group == group)
            text += QStringLiteral("  %1\n      %2\n").arg((c.group + QLatin1Char(' ') + c.name).trimmed(), c.summary);
    text += QStringLiteral("\n\"kelvra GROUP COMMAND --help\" tells more about one command.\n");
    printOut(text);
}

bool isHelpSwitch(const QString &arg)
{
    return arg == QLatin1String("--help") || arg == QLatin1String("-h");
}

bool isGroup(const QVector<Command> &commands, const QString &group)
{
    return std::any_of(commands.begin(), commands.end(), [&](const Command &c) { return c.group == group; });
}

// Text layout (a PDF) needs the font database of a GUI application; kelvra never shows a window.
std::unique_ptr<QCoreApplication> makeApplication(const QVector<Command> &commands, int &argc, char **argv)
{
    // Read from argv directly, since QCoreApplication::arguments() needs an application object.
    // argc comes in by reference because Qt keeps that reference for as long as the application
    // lives.
    const QString group = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString name = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    for (const Command &c : commands) {
        if (c.needsFonts && c.group == group && c.name == name) {
            // Has to be set before the constructor, which loads the platform plugin; offscreen
            // works without a display.
            qputenv("QT_QPA_PLATFORM", "offscreen");
            return std::make_unique<QGuiApplication>(argc, argv);
        }
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

}  // namespace

void printOut(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // Flushed at once so that a prompt without a newline shows before the answer is read.
    std::fflush(stdout);
}

void printErr(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

int fail(const QString &message)
{
    printErr(QStringLiteral("kelvra: ") + message + QLatin1Char('\n'));
    return 1;
}

bool askYesNo(const QString &question)
{
    printOut(question + QStringLiteral(" [y/n] "));
    QTextStream in(stdin);
    // End of input gives a null string, which counts as no, like an empty line or any other answer
    // not listed below.
    const QString answer = in.readLine().trimmed().toLower();
    return answer == QLatin1String("y") || answer == QLatin1String("yes") || answer == QStringLiteral("д") ||
           answer == QStringLiteral("да");
}

bool takeFlag(QStringList &args, const QString &name)
{
    // Every copy goes, so a repeated flag isn't left behind as a positional argument.
    return args.removeAll(name) > 0;
}

std::optional<QString> takeOption(QStringList &args, const QString &name)
{
    // {"a", "--out", "f", "b"} with "--out" returns "f" and leaves {"a", "b"}. When the name comes
    // last there is no value, and the list stays as it was, name included.
    const qsizetype i = args.indexOf(name);
    if (i < 0 || i + 1 >= args.size())
        return std::nullopt;
    const QString value = args[i + 1];
    args.remove(i, 2);
    return value;
}

int main(int argc, char *argv[])
{
    const QVector<Command> commands = allCommands();
    const std::unique_ptr<QCoreApplication> app = makeApplication(commands, argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kelvra"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KELVRA_VERSION));

    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || isHelpSwitch(args.first())) {
        printUsage(commands);
        return args.isEmpty() ? 2 : 0;
    }
    if (args.first() == QLatin1String("--version")) {
        printOut(QStringLiteral("kelvra %1\n").arg(QStringLiteral(KELVRA_VERSION)));
        return 0;
    }
    const QString group = args.value(0);
    const QString name = args.value(1);
    for (const Command &c : commands) {
        // A command without a name is the whole group ("kelvra report DBDIR").
        if (c.group != group || (!c.name.isEmpty() && c.name != name))
            continue;
        // A named entry drops group and name, a nameless one just the group: "report DBDIR" then
        // leaves {"DBDIR"}.
        const QStringList rest = args.mid(c.name.isEmpty() ? 1 : 2);
        // A help switch anywhere after the command wins, so run() isn't called with one.
        if (std::any_of(rest.begin(), rest.end(), isHelpSwitch)) {
            printOut(QStringLiteral("Usage: %1\n\n%2\n").arg(c.usage, c.help));
            return 0;
        }
        return c.run(rest);
    }
    // "kelvra test --help" lists the group's commands; an unknown name in a known group lists them too.
    if (isGroup(commands, group)) {
        // Reached just for groups without a nameless entry, as such an entry would have matched
        // above.
        if (isHelpSwitch(name)) {
            printUsage(commands, group);
            return 0;
        }
        if (!name.isEmpty())
            printErr(QStringLiteral("kelvra: unknown command \"%1\"\n\n").arg(args.join(QLatin1Char(' '))));
        printUsage(commands, group);
        return 2;
    }
    printErr(QStringLiteral("kelvra: unknown command \"%1\"\n\n").arg(args.join(QLatin1Char(' '))));
    printUsage(commands);
    return 2;
}
