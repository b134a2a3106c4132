#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

// One "kelvra GROUP NAME ..." command, or "kelvra GROUP ..." when it has no name. run gets the
// arguments after the name (after the group for a nameless one) and returns the exit code;
// "--help" is answered from usage and help before run is called.
struct Command {
    QString group;
    QString name;
    QString summary;  // one line for the command list
    QString usage;    // "kelvra test info FILE..."
    QString help;     // what it does, its options
    std::function<int(const QStringList &args)> run;
    bool needsFonts = false;  // lays text out (a PDF): runs as a GUI application without a window
};

// Each command group lives in its own file.
QVector<Command> testCommands();
QVector<Command> paperCommands();
QVector<Command> interchangeCommands();
QVector<Command> learnerCommands();
QVector<Command> dbCommands();
QVector<Command> stressCommands();
QVector<Command> resultsCommands();
QVector<Command> statsCommands();
QVector<Command> backupCommands();
QVector<Command> reportCommands();
QVector<Command> langCommands();
QVector<Command> regradeCommands();
QVector<Command> districtCommands();
QVector<Command> liveCommands();

// Output helpers: UTF-8 to standard output and standard error.
void printOut(const QString &text);
void printErr(const QString &text);
// One line on standard error and the failure exit code.
int fail(const QString &message);
// Asks on the terminal; "y", "yes", "д" or "да" agrees, anything else declines.
bool askYesNo(const QString &question);

// Options of the form "--name" and "--name VALUE" taken out of args; the rest stays.
bool takeFlag(QStringList &args, const QString &name);
std::optional<QString> takeOption(QStringList &args, const QString &name);
