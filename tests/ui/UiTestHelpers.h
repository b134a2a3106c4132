#pragma once

#include "common/Cp1251.h"
#include "common/EventLog.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

// Runs a step on the modal dialog that the code under test is about to open: queued before the
// call that blocks in exec(), it runs from the dialog's own event loop.
inline void onNextModal(std::function<void(QWidget *)> step)
{
    QTimer::singleShot(0, qApp, [step = std::move(step)] {
        QWidget *modal = QApplication::activeModalWidget();
        step(modal);
        // Every step closes its dialog. One that failed half way, or whose keys did not close
        // it, leaves it open: fail, and close it so that the test ends.
        if (auto *dialog = qobject_cast<QDialog *>(modal); dialog && dialog->isVisible()) {
            QTest::qFail("the dialog is still open", __FILE__, __LINE__);
            dialog->reject();
        }
    });
}

// Types text as key presses; unlike QTest::keyClicks it takes letters outside Latin-1.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// A fresh event log in a temporary folder for one test; the records are read back as text.
class LogCapture
{
public:
    LogCapture() { OpenEventLog(m_dir.filePath(QStringLiteral("tst_ui.log"))); }
    ~LogCapture() { CloseEventLog(); }

    // "title>description" of every record after the opening one.
    QStringList lines() const
    {
        QStringList result;
        const EventLog *log = currentEventLog();
        for (qsizetype i = 1; log && i < log->records().size(); ++i) {
            const LogRecord &record = log->records().at(i);
            result.append(cp1251::toUnicode(record.title) + QLatin1Char('>')
                          + cp1251::toUnicode(record.description));
        }
        return result;
    }

private:
    QTemporaryDir m_dir;
};
