/*
 * Checks the label that shows captions with a small HTML-like markup: the plain text and rich text
 * made from a caption, the size for a given width, and the signals for clicks. Clicks are sent to
 * points taken from the label's own link rectangles, and signal spies then tell link clicks from
 * plain ones.
 */
#include "TestRunner.h"

#include "ui/HtmlLabel.h"

#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>

using namespace ui;

class TestHtmlLabel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plainTextOfCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("plain");
        QTest::newRow("line break") << QStringLiteral("Контрольное тестирование.<br>Тестируемый: Иванов И.")
                                    << QStringLiteral("Контрольное тестирование.\nТестируемый: Иванов И.");
        QTest::newRow("bold and italic") << QStringLiteral("<b>Ваша оценка:</b>Отлично (5)")
                                         << QStringLiteral("Ваша оценка:Отлично (5)");
        // The second tag opens bold again where a closing one would be expected; neither may show
        // up in the plain text.
        QTest::newRow("unclosed bold") << QStringLiteral("<b>Ваша оценка:<b>") << QStringLiteral("Ваша оценка:");
        QTest::newRow("link") << QStringLiteral("Сайт: <link>kelvra.example</link>")
                              << QStringLiteral("Сайт: kelvra.example");
        QTest::newRow("text line break") << QStringLiteral("a\r\nb") << QStringLiteral("a\nb");
    }

    void plainTextOfCaption()
    {
        QFETCH(QString, caption);
        QFETCH(QString, plain);
        HtmlLabel label(caption);
        QCOMPARE(label.caption(), caption);
        QCOMPARE(label.plainText(), plain);
    }

    void linkTargetIsItsTextWithoutMarkup()
    {
        // The link target is built from the link's text: the bold tags are dropped and "&" becomes
        // "&amp;" inside the attribute, while the visible text keeps both as written. The tag is
        // known in capitals too.
        QCOMPARE(HtmlLabel::toRichText(QStringLiteral("<link><b>a&b</b></link> и <LINK>x</LINK>")),
                 QStringLiteral("<a href=\"a&amp;b\"><b>a&b</b></a> и <a href=\"x\">x</a>"));
    }

    void boldAndItalicAreFormatted()
    {
        HtmlLabel label(QStringLiteral("<i>Входит в состав пакета </i>Kelvra <b>1.0</b>"));
        QTextDocument document;
        document.setHtml(HtmlLabel::toRichText(label.caption()));
        QTextCursor cursor(&document);
        // A cursor reports the format of the character before it, so position 1 reads the first
        // letter, which is italic, and the end position below reads the last character of the bold
        // "1.0".
        cursor.setPosition(1);
        QVERIFY(cursor.charFormat().fontItalic());
        cursor.movePosition(QTextCursor::End);
        QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
    }

    void clickOnLinkReportsIt()
    {
        HtmlLabel label(QStringLiteral("Пишите по адресу <link>mail@kelvra.example</link>, "
                                       "сайт <link>kelvra.example</link>"));
        // The size is set before linkRect() is asked, so that the rectangles belong to the same
        // layout that receives the clicks.
        label.resize(label.sizeHint());
        label.show();
        QSignalSpy links(&label, &HtmlLabel::linkClicked);
        QSignalSpy plain(&label, &HtmlLabel::clicked);
        const QRect site = label.linkRect(QStringLiteral("kelvra.example"));
        // Without a real rectangle its centre would mean nothing, and the clicks below would miss
        // for a reason that is hard to see.
        QVERIFY(!site.isEmpty());
        QTest::mouseClick(&label, Qt::LeftButton, {}, site.center());
        QTest::mouseClick(&label, Qt::LeftButton, {}, label.linkRect(QStringLiteral("mail@kelvra.example")).center());
        // On the same line as the link but at the left edge, where the caption has ordinary text,
        // so this must count as a plain click.
        QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(2, site.center().y()));
        QCOMPARE(links.size(), 2);
        QCOMPARE(links.at(0).at(0).toString(), QStringLiteral("kelvra.example"));
        QCOMPARE(links.at(1).at(0).toString(), QStringLiteral("mail@kelvra.example"));
        // Three clicks give two link reports and one plain report, so a click on a link must not
        // raise clicked() as well.
        QCOMPARE(plain.size(), 1);
    }

    void wrapsToItsWidth()
    {
        HtmlLabel label(QStringLiteral("Последнюю версию программы вы всегда можете скачать здесь:"));
        const int oneLine = label.heightForWidth(label.sizeHint().width());
        // At a third of the one-line width the text needs at least three lines, as words move down
        // whole and leave gaps at the line ends.
        QVERIFY(label.heightForWidth(label.sizeHint().width() / 3) >= 3 * oneLine);
        label.resize(label.sizeHint().width() / 3, 100);
        // The caption has no link, so the point inside the wrapped text must give an empty target.
        QVERIFY(label.linkAt(QPoint(1, 1)).isEmpty());
    }

    void newCaptionReplacesTheOld()
    {
        HtmlLabel label(QStringLiteral("Обучение"));
        const int before = label.sizeHint().width();
        label.setCaption(QStringLiteral("Контрольное тестирование.<br>Тестируемый: Петров"));
        QCOMPARE(label.plainText(), QStringLiteral("Контрольное тестирование.\nТестируемый: Петров"));
        // The new caption has two lines, and the longer one is wider than the old word, so a size
        // kept from the old caption would fail here.
        QVERIFY(label.sizeHint().width() > before);
        // The caption must also be readable by name as a Qt property; an unknown property would
        // give an empty string and fail.
        QVERIFY(label.property("caption").toString().startsWith(QStringLiteral("Контрольное")));
    }
};

KELVRA_REGISTER_TEST(TestHtmlLabel)
#include "tst_htmllabel.moc"
