/*
 * Drives the About dialog as a user would and checks its texts, logo, links, closing keys and log
 * records, finding the widgets by object name. A link opener that records URLs is set before each
 * test and taken out after it, so a click on a link adds an entry to a list which the test then
 * compares. Most tests fill the dialog from one sample AboutInfo, and one of them blanks the
 * addresses first. Where exec() is used, the key press has to be queued beforehand, since exec()
 * returns only when the dialog closes.
 */
#include "TestRunner.h"
#include "UiTestHelpers.h"

#include "ui/AboutBox.h"
#include "ui/HtmlLabel.h"
#include "ui/UrlOpener.h"

#include <QLabel>
#include <QPushButton>

using namespace ui;

namespace {

AboutInfo testerInfo()
{
    AboutInfo info;
    info.description = QStringLiteral("Тестер");
    info.details = QStringLiteral("Проведение тестирования и запись результатов.");
    info.mailAddress = QStringLiteral("support@kelvra.example");
    info.webAddress = QStringLiteral("https://kelvra.example/download");
    return info;
}

}  // namespace

class TestAboutBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // One test object serves all the test functions, so URLs left by the previous test or data
        // row must go before the next one clicks anything.
        opened.clear();
        setUrlOpener([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
    }
    // The opener set by init() holds this, so it is replaced by an empty function after each test
    // and cannot be called once the test object is gone.
    void cleanup() { setUrlOpener({}); }

    void showsProgramVersionAndPackage()
    {
        TFAbout about(testerInfo());
        QCOMPARE(about.objectName(), QStringLiteral("FAbout"));
        QCOMPARE(about.windowTitle(), QStringLiteral("О программе"));
        QCOMPARE(about.findChild<HtmlLabel *>(QStringLiteral("LName"))->plainText(), QStringLiteral("Тестер"));
        QCOMPARE(about.findChild<QLabel *>(QStringLiteral("LVerNum"))->text(), QStringLiteral(KELVRA_VERSION));
        // The macros sit between plain literals and are joined with them into one string, so both
        // must expand to string literals. The expected text has a blank before the line break.
        QCOMPARE(about.findChild<HtmlLabel *>(QStringLiteral("LPacket"))->plainText(),
                 QStringLiteral("Входит в состав пакета " KELVRA_PRODUCT_NAME " \n(version " KELVRA_VERSION ")"));
        QCOMPARE(about.findChild<QPushButton *>(QStringLiteral("BtnOk"))->text(), QStringLiteral("&Ok"));
    }

    // The logo, the rights, the legal notice and the MD5 credit are the same in every program.
    void showsLogoRightsNoticeAndMd5Credit_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("tester") << QStringLiteral("Тестер");
        QTest::newRow("workshop") << QStringLiteral("Конструктор тестов");
        QTest::newRow("admin") << QStringLiteral("Kelvra Tester Admin");
    }
    void showsLogoRightsNoticeAndMd5Credit()
    {
        QFETCH(QString, program);
        TFAbout about(AboutInfo::forProgram(program, QStringLiteral("Описание.")));
        // isVisible() is true only when the window itself is shown, so the visibility checks below
        // need this call even though the texts could be read without it.
        about.show();
        QCOMPARE(about.findChild<HtmlLabel *>(QStringLiteral("LName"))->plainText(), program);
        const auto *logo = about.findChild<QLabel *>(QStringLiteral("ILogo"));
        // The null check comes first, so a missing logo label fails the test here and the pixmap
        // line below is not reached.
        QVERIFY(logo && logo->isVisible());
        QCOMPARE(logo->pixmap().size(), QSize(64, 64));
        QVERIFY(about.findChild<QLabel *>(QStringLiteral("LCopyright"))->text().startsWith(QStringLiteral("©")));
        QVERIFY(about.findChild<QLabel *>(QStringLiteral("LLegalNotice"))->text().contains(QStringLiteral("авторском праве")));
        const QString credit = about.findChild<QLabel *>(QStringLiteral("LMD5Credit"))->text();
        QVERIFY(credit.contains(QStringLiteral("RSA Data Security, Inc. MD5 Message-Digest Algorithm")));
        QVERIFY(credit.contains(QStringLiteral("Ривест")));
        for (const char *name : {"LCopyright", "LLegalNotice", "LMD5Credit"})
            QVERIFY(about.findChild<QLabel *>(QLatin1String(name))->isVisible());
    }

    void logoIsTheMarkAtAnySize_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("about box") << 64;
        QTest::newRow("window icon") << 16;
    }
    void logoIsTheMarkAtAnySize()
    {
        QFETCH(int, size);
        const QImage logo = productLogo(size).toImage();
        QCOMPARE(logo.size(), QSize(size, size));
        QVERIFY(logo.pixelColor(0, 0).alpha() < 64);  // the corners are rounded off
        // The point is halfway across and one eighth down: (32, 8) for size 64 and (8, 2) for size
        // 16. It must have exactly this blue, while the corner test above leaves room for smoothed
        // edges.
        QCOMPARE(logo.pixelColor(size / 2, size / 8), QColor(0x1f, 0x5f, 0xaf));
    }

    void linksOpenWebAndMail()
    {
        TFAbout about(testerInfo());
        about.show();
        auto *mail = about.findChild<HtmlLabel *>(QStringLiteral("LinkText"));
        auto *web = about.findChild<HtmlLabel *>(QStringLiteral("LinkText2"));
        // linkRect() gives the rectangle of the link inside the label, and the click goes to its
        // middle so that it lands on the link text and not beside it.
        QTest::mouseClick(mail, Qt::LeftButton, {}, mail->linkRect(QStringLiteral("support@kelvra.example")).center());
        QTest::mouseClick(web, Qt::LeftButton, {}, web->linkRect(QStringLiteral("https://kelvra.example/download")).center());
        // No position is given, so the click lands in the middle of the name label. With a web
        // address set, the name opens that address too.
        QTest::mouseClick(about.findChild<HtmlLabel *>(QStringLiteral("LName")), Qt::LeftButton);
        // The order is that of the clicks. The mail address gains the "mailto:" scheme, the web
        // address is used as it is, and it appears twice because both the web link and the name
        // lead to it.
        QCOMPARE(opened, QList<QUrl>({QUrl(QStringLiteral("mailto:support@kelvra.example")),
                                      QUrl(QStringLiteral("https://kelvra.example/download")),
                                      QUrl(QStringLiteral("https://kelvra.example/download"))}));
    }

    void withoutAddressesNoLinks()
    {
        AboutInfo info = testerInfo();
        info.mailAddress.clear();
        info.webAddress.clear();
        TFAbout about(info);
        about.show();
        // A missing address means that the label is not created at all; a hidden label would still
        // be found here and fail the check.
        QCOMPARE(about.findChild<HtmlLabel *>(QStringLiteral("LinkText")), nullptr);
        QCOMPARE(about.findChild<HtmlLabel *>(QStringLiteral("LinkText2")), nullptr);
        // The name label is still there, but without a web address a click on it must not reach
        // the opener.
        QTest::mouseClick(about.findChild<HtmlLabel *>(QStringLiteral("LName")), Qt::LeftButton);
        QVERIFY(opened.isEmpty());
    }

    void enterOrEscapeCloseAndEachShowRunsTheHook_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("enter") << int(Qt::Key_Return);
        QTest::newRow("escape") << int(Qt::Key_Escape);
    }

    void enterOrEscapeCloseAndEachShowRunsTheHook()
    {
        QFETCH(int, key);
        TFAbout about(testerInfo());
        // Counts the runs of the hook. Two rounds on the same dialog must bring it from 0 to 2, so
        // a hook run once at construction or only at the first show would fail.
        int shows = 0;
        about.setBeforeShow([&] { ++shows; });
        for (int round = 0; round < 2; ++round) {
            // Queued anew in each round, because one call handles one dialog. If the key does not
            // close it, the helper fails the test and rejects the dialog, so exec() still returns.
            onNextModal([&](QWidget *modal) { QTest::keyClick(modal, Qt::Key(key)); });
            about.exec();
        }
        QCOMPARE(shows, 2);
    }

    void logsItsLife()
    {
        LogCapture log;
        // The dialog is destroyed at once, while the log is still open, so that its DESTROY record
        // is there to be read.
        delete new TFAbout(testerInfo());
        const QStringList lines = log.lines();
        const QStringList life = {"FAbout>CREATE", "FAbout>INIT", "FAbout>END INIT", "FAbout>DESTROY"};
        // Only the last four records are compared, so records written before them do not matter,
        // but nothing may come between or after them.
        QCOMPARE(lines.mid(lines.size() - 4), life);
    }

private:
    // URLs in the order they were opened, filled by the opener from init() and read by the tests.
    QList<QUrl> opened;
};

KELVRA_REGISTER_TEST(TestAboutBox)
#include "tst_aboutbox.moc"
