#pragma once

#include "admin/core/RegisterWatch.h"

#include <QObject>
#include <chrono>

class QTimer;

// Keeps admin's pages in step with the register while testers record attempts: every few
// seconds, and before a report or an export, it looks whether a table changed and hands what
// changed to the pages, which show it keeping the user's place. A look that finds nothing
// changed reads nothing and rebuilds nothing.
class RegisterFollow : public QObject
{
    Q_OBJECT
public:
    // Long enough that a look costs nothing noticeable, short enough that a result shows
    // while the learner is still at the desk.
    static constexpr std::chrono::seconds kInterval{3};

    RegisterFollow(AdminDatabase &database, QObject *parent);

    QTimer *timer() const { return m_timer; }
    // The timer's look. It waits while a dialog is open, so that no list changes under it;
    // a table that can't be read is logged and tried again at the next tick.
    void tick();
    // Looks now (before a report or an export). Throws EDatabaseError.
    void catchUp();
    // "Обновить": everything read again and shown; false when the database can't be
    // prepared. Throws EDatabaseError.
    bool reloadAll();

Q_SIGNALS:
    void changed(const admin::RegisterChanges &changes);

private:
    admin::RegisterWatch m_watch;
    QTimer *m_timer;
};
