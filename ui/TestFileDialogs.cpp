/*
 * Forwards both requests to the service messages() returns at that moment, keeping no state.
 */
#include "ui/TestFileDialogs.h"

#include "ui/MessageService.h"

namespace ui {

void TestFileDialogs::showMessage(const QString &text)
{
    messages().message(text);
}

std::optional<QString> TestFileDialogs::askPassword()
{
    return messages().askPassword({});
}

}  // namespace ui
