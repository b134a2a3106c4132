#pragma once

#include "testdoc/TestFile.h"

namespace ui {

// What loading a test file asks of the user, answered through the message service: messages
// in a plain box with the application's title, the test's password in the password dialog.
class TestFileDialogs : public TestFileUi
{
public:
    void showMessage(const QString &text) override;
    std::optional<QString> askPassword() override;
};

}  // namespace ui
