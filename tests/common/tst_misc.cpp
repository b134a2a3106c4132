/*
 * Checks several small helpers by their results: conversion of dates and durations, splitting of
 * text into lines, filling of message templates, and the message registry. Dates are doubles that
 * count days, with the time of day as the fraction. The registry comes by reference from
 * typesStrRes(), so its test has to undo the translation it applies, while the other helpers are
 * called as plain functions.
 */
#include "TestRunner.h"
#include "common/DateTime.h"
#include "common/Format.h"
#include "common/Lines.h"
#include "common/MessageRegistry.h"

class MiscTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dates_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<double>("days");
        // Day 0 is 30 December 1899, which makes 1 January 1900 day 2.
        QTest::newRow("epoch") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << 0.0;
        QTest::newRow("1900-01-01") << QDateTime(QDate(1900, 1, 1), QTime(0, 0)) << 2.0;
        QTest::newRow("noon") << QDateTime(QDate(2026, 12, 15), QTime(12, 0)) << 46371.5;
        // Six hours are 6/24 of a day, hence the .25.
        QTest::newRow("six in the morning") << QDateTime(QDate(2000, 1, 1), QTime(6, 0)) << 36526.25;
    }
    void dates()
    {
        QFETCH(QDateTime, moment);
        QFETCH(double, days);
        QCOMPARE(datetime::fromQDateTime(moment), days);
        QCOMPARE(datetime::toQDateTime(days), moment);
        // The fraction is dropped, not rounded: 46371.5 is still 15 December.
        QCOMPARE(datetime::toDate(days), moment.date());
    }

    void durations()
    {
        // A day has 86400 seconds, and 1800/86400 is 1/48.
        QCOMPARE(datetime::fromSeconds(1800), 1.0 / 48);
        QCOMPARE(datetime::toSeconds(1.0 / 48), 1800);
        QCOMPARE(datetime::formatDuration(1.0 / 48), QStringLiteral("0:30:00"));
        // 90061 seconds are 25 hours, 1 minute and 1 second. Hours run on past 24 instead of
        // turning into days.
        QCOMPARE(datetime::formatDuration(datetime::fromSeconds(90061)), QStringLiteral("25:01:01"));
    }

    void lines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArrayList>("items");
        // A line end closes a line and doesn't start another, so the final CR LF adds no empty
        // item.
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QByteArrayList{"a", "b"};
        QTest::newRow("lf and cr") << QByteArray("a\nb\rc") << QByteArrayList{"a", "b", "c"};
        QTest::newRow("empty line kept") << QByteArray("a\r\n\r\nb\r\n") << QByteArrayList{"a", "", "b"};
        QTest::newRow("empty text") << QByteArray() << QByteArrayList{};
    }
    void lines()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArrayList, items);
        QCOMPARE(lines::split(text), items);
        // Compares the items, not the text, since the mixed line ends of a row such as "lf and cr"
        // needn't survive join.
        QCOMPARE(lines::split(lines::join(items)), items);
    }

    void linesUpToALimit()
    {
        // Lines past the limit are dropped, not merged into the last item.
        QCOMPARE(lines::split("a\r\nb\nc", 2), (QByteArrayList{"a", "b"}));
        QCOMPARE(lines::split("a\r\nb", 2), (QByteArrayList{"a", "b"}));
        // Zero means no lines at all, not the absence of a limit.
        QCOMPARE(lines::split("a\r\nb", 0), QByteArrayList{});
    }

    void formatFillsPlaceholdersInOrder()
    {
        QCOMPARE(formatMessage(QStringLiteral("(%s) (%s) %d%%"), {"a", "b", "5"}), QStringLiteral("(a) (b) 5%"));
        // A placeholder without an argument is filled with nothing, and the text around it stays.
        QCOMPARE(formatMessage(QStringLiteral("%s and %s"), {"one"}), QStringLiteral("one and "));
    }

    // The fourteen messages of the test files the Windows edition names, and the three of the
    // stream reader.
    void typesStrResHasItsMessages()
    {
        MessageRegistry &r = typesStrRes();
        QCOMPARE(r.messages().size(), 17);
        QVERIFY(r.contains(QStringLiteral("sStreamEndsEarly")));
        QCOMPARE(r.text("sYourMark"), QStringLiteral("Ваша оценка:"));
        QCOMPARE(r.text("sIncorrectPassword"), QStringLiteral("Пароль не верен"));
        // The function is given each message's name and current text; returning the current text
        // leaves that message as it was, which sMarkBest shows below.
        r.translate([](const QString &name, const QString &current) {
            return name == QLatin1String("sIncorrectPassword") ? QStringLiteral("Wrong password") : current;
        });
        QCOMPARE(r.text("sIncorrectPassword"), QStringLiteral("Wrong password"));
        QCOMPARE(r.text("sMarkBest"), QStringLiteral("Отлично (5)"));
        // Needed for more than the check below: without it the translated text would stay in the
        // registry for whoever reads it next.
        r.restoreBuiltIn();
        QCOMPARE(r.text("sIncorrectPassword"), QStringLiteral("Пароль не верен"));
    }
};

KELVRA_REGISTER_TEST(MiscTest)
#include "tst_misc.moc"
