#pragma once

#include "common/Cp1251.h"
#include "common/EventLog.h"
#include "testdoc/KVTest.h"
#include "ui/ScriptedMessageService.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>

// Shared helpers of the tester window tests.
namespace testerwindows {

// Answers every message box of a test from a script; the previous service comes back after.
class ScriptedMessages
{
public:
    ScriptedMessages()
    {
        auto service = std::make_unique<ui::ScriptedMessageService>();
        m_service = service.get();
        m_previous = ui::setMessageService(std::move(service));
    }
    ~ScriptedMessages() { ui::setMessageService(std::move(m_previous)); }

    ui::ScriptedMessageService *operator->() const { return m_service; }

private:
    ui::ScriptedMessageService *m_service;
    std::unique_ptr<ui::MessageService> m_previous;
};

// Runs action on the modal dialog of type T as soon as the event loop of its exec() runs.
template <typename T>
void whenModal(std::function<void(T *)> action, int triesLeft = 1000)
{
    QTimer::singleShot(0, qApp, [action, triesLeft] {
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget()))
            return action(dialog);
        if (triesLeft == 0)
            return QTest::qFail("the expected modal dialog never opened", __FILE__, __LINE__);
        whenModal<T>(action, triesLeft - 1);
    });
}

// Whether the open event log holds the record.
inline bool logged(const QString &title, const QString &description)
{
    const EventLog *log = currentEventLog();
    if (!log)
        return false;
    const QByteArray t = cp1251::fromUnicode(title), d = cp1251::fromUnicode(description);
    for (const LogRecord &record : log->records()) {
        if (record.title == t && record.description == d)
            return true;
    }
    return false;
}

// Types text as key presses; QTest::keyClicks only knows Latin-1 keys.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

template <typename T>
T *child(QWidget *window, const QString &name)
{
    T *found = window->findChild<T *>(name);
    if (!found)
        qWarning("no child %s", qPrintable(name));
    return found;
}

// Puts the lines of an ordering question in the wanted order with the "Вверх" button, as a
// learner would; the lines come shuffled.
inline void sortInto(QWidget *window, const QStringList &wanted)
{
    auto *list = window->findChild<QListWidget *>(QStringLiteral("SortList"));
    auto *up = window->findChild<QPushButton *>(QStringLiteral("SortListUp"));
    for (int target = 0; target < wanted.size(); ++target) {
        int row = target;
        while (row < list->count() && list->item(row)->text() != wanted[target])
            ++row;
        list->setCurrentRow(row);
        for (; row > target; --row)
            up->click();
    }
}

// With KELVRA_SCREENSHOTS set to a folder, saves how the window looks for a person to check.
inline void saveScreenshot(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("KELVRA_SCREENSHOTS");
    if (!folder.isEmpty())
        window->grab().save(QDir(folder).filePath(QStringLiteral("tester_") + name + QStringLiteral(".png")));
}

// A test of `count` single-choice questions, each worth `price` points.
inline TKVTest radioTest(const QString &name, int count, qint8 price = 1)
{
    TKVTest test;
    ResetTest(test);
    test.Header.Details.Name = cp1251::fromUnicode(name);
    for (int i = 0; i < count; ++i) {
        TQuestionTableItem row;
        row.Kind = qkRadio;
        row.Index = quint16(i);
        row.Price = price;
        test.Questions.QuestionTable.append(row);
        test.Questions.Radio.append({QByteArray("{\\rtf1 q}"), 0, QByteArray("a\r\nb\r\n")});
    }
    test.Header.Details.QuestionCount = quint16(count);
    test.Header.Details.AskCount = quint16(count);
    return test;
}

}  // namespace testerwindows
