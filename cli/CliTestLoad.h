#pragma once

#include "testdoc/TestFile.h"

#include <QStringList>
#include <optional>

// Loading a test on the command line: the loader's messages become the error text, the
// password comes from an option or a prompt on the terminal.
class CliTestUi : public TestFileUi
{
public:
    explicit CliTestUi(std::optional<QString> password = std::nullopt);

    QStringList messages;

    void showMessage(const QString &text) override { messages.append(text); }
    std::optional<QString> askPassword() override;

private:
    std::optional<QString> m_password;
};

// Loads a whole test; nothing when it can't (the reason is on standard error).
std::optional<TKVTest> loadTest(const QString &path, bool askPassword, CliTestUi &ui);
