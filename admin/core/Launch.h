#pragma once

#include <QString>
#include <QStringList>

// Starting the tester and the editor from admin's menu, and the tester in its settings mode.
namespace admin {

struct LaunchCommand {
    QString Program;
    QStringList Arguments;
    QString WorkingFolder;  // empty: admin's own working folder

    bool operator==(const LaunchCommand &) const = default;
};

// The executable a program setting names. A setting that still names "X.exe", as the Windows
// edition writes it, finds X beside admin (also spelt in lower case, as the programs here
// are); any other setting is taken as it stands.
QString findProgram(const QString &setting, const QString &programFolder);

// "Файл" -> "Запуск" -> "Тестер" / "Конструктор": no parameters, no working folder.
LaunchCommand runProgramCommand(const QString &setting, const QString &programFolder);

// "Редактировать настройки тестера...": the tester named in the dialog's path field, saved or
// not, with "/setOptions" and the options hand-off token (from "kelvra.ini" in settingsFolder),
// in the tester's own folder.
LaunchCommand testerOptionsCommand(const QString &testerPathField, const QString &programFolder,
                                   const QString &settingsFolder);

// Starts the program without waiting; false when it could not be started (admin then shows
// nothing, as a wrong path always did).
bool startProgram(const LaunchCommand &command);

}  // namespace admin
