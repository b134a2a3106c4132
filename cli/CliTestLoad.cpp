/*
 * Loads a test for the command line, answering the loader's password request and turning its
 * failures into error output. loadTest passes the CliTestUi to OpenTest, which reports through it;
 * the collected messages become one error line. A password given beforehand is used first, and
 * otherwise one is read from standard input.
 */
#include "cli/CliTestLoad.h"

#include "cli/Command.h"

#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

std::optional<QString> promptPassword()
{
    // Piped input gets no prompt and has no echo to switch off.
    const bool terminal = isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        printErr(QStringLiteral("Пароль: "));
        tcgetattr(STDIN_FILENO, &saved);
        termios silent = saved;
        silent.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    }
    std::string line;
    const bool read = bool(std::getline(std::cin, line));
    if (terminal) {
        // Must come before any return, or the terminal would stay without echo after the program
        // ends.
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        printErr(QStringLiteral("\n"));
    }
    // End of input means no password at all; an empty line is returned as an empty password.
    if (!read)
        return std::nullopt;
    return QString::fromStdString(line);
}

}  // namespace

CliTestUi::CliTestUi(std::optional<QString> password)
    : m_password(std::move(password))
{
}

std::optional<QString> CliTestUi::askPassword()
{
    if (m_password)
        return m_password;
    return promptPassword();
}

std::optional<TKVTest> loadTest(const QString &path, bool askPassword, CliTestUi &ui)
{
    TKVTest test;
    ResetTest(test);
    test.AskPassword = askPassword;
    try {
        if (OpenTest(test, path, ui))
            return test;
        fail(QStringLiteral("%1: %2").arg(path, ui.messages.join(QLatin1Char(' '))));
    } catch (const TestFileError &e) {
        fail(e.message());
    }
    return std::nullopt;
}
