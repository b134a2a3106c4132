#pragma once

#include "testdoc/KVTest.h"
#include "testdoc/TestFile.h"

#include <QStringList>
#include <optional>

// Messages of the loader become the error text; the password comes from the option or a prompt.
class CliTestUi : public TestFileUi
{
public:
    explicit CliTestUi(std::optional<QString> password = std::nullopt);

    QStringList messages;

    void showMessage(const QString &text) override;
    std::optional<QString> askPassword() override;

private:
    std::optional<QString> m_password;
};

// Loads a whole test; nothing when it can't (the reason is on standard error).
std::optional<TKVTest> loadTest(const QString &path, bool askPassword, CliTestUi &ui);
