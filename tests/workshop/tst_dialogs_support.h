#pragma once

#include "UiTestHelpers.h"

#include "common/Cp1251.h"
#include "testdoc/KVTest.h"

#include <QAbstractButton>
#include <QDir>
#include <QTest>
#include <QWidget>

// Shared helpers of the editor's dialog tests.
namespace dialogtests {

// The named child, failing the test when it is missing.
template <typename T>
T *child(QWidget *parent, const QString &name)
{
    T *found = parent->findChild<T *>(name);
    if (!found)
        QTest::qFail(qPrintable(QStringLiteral("no child named ") + name), __FILE__, __LINE__);
    return found;
}

inline void click(QWidget *parent, const QString &button)
{
    if (auto *found = child<QAbstractButton>(parent, button))
        QTest::mouseClick(found, Qt::LeftButton);
}

// A test in its default state with the given number of single-choice questions.
inline TKVTest testWithQuestions(int count)
{
    TKVTest test;
    ResetTest(test);
    for (int i = 0; i < count; ++i) {
        TQuestionTableItem entry;
        entry.Kind = qkRadio;
        entry.Index = quint16(i);
        test.Questions.QuestionTable.append(entry);
        test.Questions.Radio.append({{}, 0, "да\r\nнет\r\n"});
    }
    test.Header.Details.QuestionCount = quint16(count);
    return test;
}

// Saves a picture of the window when KELVRA_SCREENSHOTS names a folder.
inline void saveScreenshot(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("KELVRA_SCREENSHOTS");
    if (!folder.isEmpty())
        window->grab().save(QDir(folder).filePath(QStringLiteral("workshop_") + name + QStringLiteral(".png")));
}

}  // namespace dialogtests
