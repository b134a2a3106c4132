#pragma once

#include "UiTestHelpers.h"
#include "ui/HtmlLabel.h"
#include "ui/MakerAddresses.h"
#include "ui/MessageService.h"
#include "ui/ManualHelp.h"
#include "ui/UrlOpener.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QVector>

Q_DECLARE_METATYPE(ui::Answer)

// What the programs say when F1 finds no manual, and the question that offers the site instead.
inline const QString kHelpNotFound = QStringLiteral("Не найден файл справки.");
inline const QString kOpenHelpSite = QStringLiteral("Онлайн-версия справки находится на сайте разработчика. Открыть сайт?");

// A manual installed in a temporary folder, where the help finds it, and a browser that only
// remembers the addresses it was asked to open. Both are put back when the fixture ends.
class ManualFixture
{
public:
    explicit ManualFixture(const QStringList &languages = {QStringLiteral("ru"), QStringLiteral("en")})
    {
        for (const QString &language : languages) {
            QDir().mkpath(m_dir.filePath(QStringLiteral("Manual/") + language));
            for (const char *page : {"learner.html", "teacher.html", "admin.html"}) {
                QFile file(m_dir.filePath(QStringLiteral("Manual/%1/%2").arg(language, QLatin1String(page))));
                file.open(QIODevice::WriteOnly);
                file.write("<html></html>");
            }
        }
        m_previousFinder = ui::setDataFileFinder([this](const QString &relative) {
            if (!m_installed || !QFile::exists(m_dir.filePath(relative)))
                return QString();
            return m_dir.filePath(relative);
        });
        m_previousOpener = ui::setUrlOpener([this](const QUrl &url) {
            opened.append(url);
            return m_browserWorks;
        });
    }
    ~ManualFixture()
    {
        ui::setDataFileFinder(std::move(m_previousFinder));
        ui::setUrlOpener(std::move(m_previousOpener));
    }
    ManualFixture(const ManualFixture &) = delete;
    ManualFixture &operator=(const ManualFixture &) = delete;

    // The address of a page of the manual: "ru", "admin.html#reports".
    QUrl page(const QString &language, const QString &topic) const
    {
        QUrl url = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("Manual/%1/%2").arg(language, topic.section('#', 0, 0))));
        if (topic.contains(QLatin1Char('#')))
            url.setFragment(topic.section('#', 1));
        return url;
    }
    void uninstall() { m_installed = false; }
    void breakBrowser() { m_browserWorks = false; }

    QVector<QUrl> opened;

private:
    QTemporaryDir m_dir;
    bool m_installed = true;
    bool m_browserWorks = true;
    ui::DataFileFinder m_previousFinder;
    ui::UrlOpener m_previousOpener;
};

// Stands in for a build with other addresses of the maker for the life of a test.
class ScopedMakerAddresses
{
public:
    explicit ScopedMakerAddresses(ui::MakerAddresses addresses) : m_previous(ui::setMakerAddresses(std::move(addresses))) {}
    ~ScopedMakerAddresses() { ui::setMakerAddresses(m_previous); }
    ScopedMakerAddresses(const ScopedMakerAddresses &) = delete;
    ScopedMakerAddresses &operator=(const ScopedMakerAddresses &) = delete;

private:
    ui::MakerAddresses m_previous;
};

// Shows a main window as the window in front, where its F1 key works.
inline void bringToFront(QWidget *window)
{
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// Presses F1 in the dialog that the next call opens, then closes it with Escape.
inline void pressHelpInNextModal()
{
    onNextModal([](QWidget *dialog) {
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_F1);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
}

// The web and mail commands of a main window and the links of its about box are there only
// when the build has the address, and open it.
inline void verifyMakerCommands(const ManualFixture &manual, QAction *webSite, QAction *mail, const QWidget *about)
{
    const ui::MakerAddresses &addresses = ui::makerAddresses();
    QCOMPARE(webSite->isVisible(), !addresses.web.isEmpty());
    QCOMPARE(mail->isVisible(), !addresses.mail.isEmpty());
    QCOMPARE(about->findChild<ui::HtmlLabel *>(QStringLiteral("LinkText2")) != nullptr, !addresses.web.isEmpty());
    QCOMPARE(about->findChild<ui::HtmlLabel *>(QStringLiteral("LinkText")) != nullptr, !addresses.mail.isEmpty());
    if (!addresses.mail.isEmpty()) {
        mail->trigger();
        QCOMPARE(manual.opened.last(), QUrl(QStringLiteral("mailto:") + addresses.mail));
    }
    if (!addresses.web.isEmpty()) {
        webSite->trigger();
        QCOMPARE(manual.opened.last(), QUrl(addresses.web));
    }
}

inline void makerAddressRows()
{
    QTest::addColumn<QString>("web");
    QTest::addColumn<QString>("mail");
    QTest::newRow("none") << "" << "";
    QTest::newRow("both") << "https://kelvra.example/" << "support@kelvra.example";
    QTest::newRow("web only") << "https://kelvra.example/" << "";
    QTest::newRow("mail only") << "" << "support@kelvra.example";
}
