#pragma once

#include <QString>
#include <QStringList>

// Fills the "%s" and "%d" placeholders of a message in order ("%%" is a percent sign), as the
// message texts of the suite (and of their translations) are written.
QString formatMessage(const QString &pattern, const QStringList &arguments);
