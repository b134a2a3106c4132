/*
 * Turns looks at the register into the changed signal: the timer's tick() and direct callers share
 * catchUp(), which stays silent when nothing changed.
 */
#include "admin/RegisterFollow.h"

#include "common/EventLog.h"

#include <QApplication>
#include <QTimer>

RegisterFollow::RegisterFollow(AdminDatabase &database, QObject *parent)
    : QObject(parent)
    , m_watch(database)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(kInterval);
    // The timer is only set up here; it runs once someone starts it through timer().
    connect(m_timer, &QTimer::timeout, this, &RegisterFollow::tick);
}

void RegisterFollow::tick()
{
    if (QApplication::activeModalWidget())
        return;
    try {
        catchUp();
    } catch (const EDatabaseError &error) {
        // Caught here because no caller above a timer's slot could handle it.
        LogEvent(QStringLiteral("ERROR"), QStringLiteral("following the register: ") + error.message());
    }
}

void RegisterFollow::catchUp()
{
    const admin::RegisterChanges changes = m_watch.catchUp();
    if (changes.any())
        Q_EMIT changed(changes);
}

bool RegisterFollow::reloadAll()
{
    const std::optional<admin::RegisterChanges> changes = m_watch.reloadAll();
    if (changes)
        Q_EMIT changed(*changes);
    return changes.has_value();
}
