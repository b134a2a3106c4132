/*
 * Passes the database's requests on to the message service and to a single sign-in window that is
 * reused between calls.
 */
#include "tester/WindowPrompts.h"

#include "tester/SignInDialog.h"
#include "tester/core/Messages.h"
#include "ui/MessageService.h"

WindowPrompts::WindowPrompts(QWidget *dialogParent)
    : m_parent(dialogParent)
{
}

WindowPrompts::~WindowPrompts()
{
    // Without a parent nobody else deletes the window.
    if (!m_parent)
        delete m_signIn;
}

void WindowPrompts::showMessage(const QString &text)
{
    ui::messages().message(m_folder.isEmpty() ? text : text + testerText("sDatabaseFolder") + m_folder);
}

std::optional<SignedInUser> WindowPrompts::signIn(TDBData &data)
{
    // The QPointer becomes null if the window is deleted elsewhere, for instance with its parent,
    // so this test never sees a dangling pointer.
    if (!m_signIn)
        m_signIn = new TFDBUsers(data, m_parent);
    return m_signIn->signIn();
}
