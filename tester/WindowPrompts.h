#pragma once

#include "results/UserApi.h"

#include <QPointer>
#include <QString>

class QWidget;
class TFDBUsers;

// What the results database asks of the tester, answered by its windows: messages through the
// message service, the learner through the sign-in window (created on first use and kept).
class WindowPrompts : public TesterPrompts
{
public:
    explicit WindowPrompts(QWidget *dialogParent = nullptr);
    ~WindowPrompts() override;

    // The database's messages name its folder once it is known, so a teacher knows where to look.
    void setDatabaseFolder(const QString &folder) { m_folder = folder; }
    void showMessage(const QString &text) override;
    std::optional<SignedInUser> signIn(TDBData &data) override;

    // The sign-in window, once signIn has created it.
    TFDBUsers *signInWindow() const { return m_signIn; }

private:
    QWidget *m_parent;
    QPointer<TFDBUsers> m_signIn;
    QString m_folder;
};
