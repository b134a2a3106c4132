/*
 * Finds the manual page for a widget and shows it in the browser or in the program's own reader.
 * After watchHelpKey, a plain F1 reaches showFor through the event filter; showFor turns the
 * widget into a topic, manualPage turns that into a file address, and the fallback runs when there
 * is no such file. Files are looked up through a finder that can be replaced for the whole
 * process.
 */
#include "ui/ManualHelp.h"

#include "common/EventLog.h"
#include "common/InstallLayout.h"
#include "ui/Language.h"
#include "ui/MakerAddresses.h"
#include "ui/ManualViewer.h"
#include "ui/MessageService.h"
#include "ui/UrlOpener.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace ui {

namespace {

DataFileFinder &currentFinder()
{
    static DataFileFinder finder;
    return finder;
}

QString findDataFile(const QString &relative)
{
    // An unset finder means the normal search in the installed layout, so setting an empty one
    // restores it.
    if (currentFinder())
        return currentFinder()(relative);
    return layout::findDataFile(relative);
}

QString manualFile(const QString &language, const QString &page)
{
    return findDataFile(QStringLiteral("Manual/%1/%2").arg(language, page));
}

}  // namespace

DataFileFinder setDataFileFinder(DataFileFinder finder)
{
    DataFileFinder previous = std::move(currentFinder());
    currentFinder() = std::move(finder);
    return previous;
}

QString manualLanguage(const QString &languageSetting)
{
    // Every language other than English gets the Russian manual.
    return interfaceLocale(languageSetting).language() == QLocale::English ? QStringLiteral("en")
                                                                            : QStringLiteral("ru");
}

QUrl manualPage(const QString &topic, const QString &languageSetting)
{
    // A topic "test.html#start" gives the page "test.html" and the anchor "start"; without "#" the
    // anchor is empty.
    const QString page = topic.section(QLatin1Char('#'), 0, 0);
    const QString anchor = topic.section(QLatin1Char('#'), 1);
    QString path = manualFile(manualLanguage(languageSetting), page);
    // A page missing in the chosen language is shown in Russian before giving up.
    if (path.isEmpty())
        path = manualFile(QStringLiteral("ru"), page);
    if (path.isEmpty())
        return {};
    QUrl url = QUrl::fromLocalFile(path);
    // The anchor is set apart from the path because fromLocalFile would treat "#" as part of the
    // file name.
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

void offerOnlineHelp(const QString &question, const QString &notFound)
{
    // Without a web address there is nothing to offer, so the user gets the message without a
    // question.
    if (makerAddresses().web.isEmpty()) {
        messages().information(notFound);
        return;
    }
    if (messages().askYesNo(question, notFound, Icon::Information) == Answer::Yes)
        openWebSite();
}

// Both functions are called without a check, so neither may be empty.
ManualHelp::ManualHelp(HelpProgram program, std::function<QString()> languageSetting,
                       std::function<void()> fallback, QObject *parent)
    : QObject(parent)
    , m_program(program)
    , m_languageSetting(std::move(languageSetting))
    , m_fallback(std::move(fallback))
{
}

void ManualHelp::showFor(QWidget *widget)
{
    // Taken before widget may be replaced by the focused one, as the reader is later placed in
    // front of this window.
    QWidget *window = widget->window();
    // The reader is a page of the manual already.
    if (window == m_viewer)
        return;
    // The window's own focus names the page of a tabbed window that the user is on.
    if (widget->isWindow() && widget->focusWidget())
        widget = widget->focusWidget();
    // The language is asked for on each request, so a changed setting applies to the next page.
    const QUrl page = manualPage(helpTopic(m_program, widget), m_languageSetting());
    if (page.isEmpty()) {
        LogEvent(QStringLiteral("FMain"), QStringLiteral("Hint> the manual is not installed"));
        m_fallback();
        return;
    }
    LogEvent(QStringLiteral("FMain"), QStringLiteral("Hint> help ") + page.toString());
    if (m_readInside && keptOnTop(window)) {
        showInProgram(page, window);
        return;
    }
    // Without a browser the page exists all the same: the program's own reader shows it.
    if (!openUrl(page)) {
        LogEvent(QStringLiteral("FMain"), QStringLiteral("ERROR no browser opened the manual"));
        showInProgram(page, window);
    }
}

// One reader at a time, in front of the window that asked for it.
void ManualHelp::showInProgram(const QUrl &page, QWidget *window)
{
    // A reader belonging to another window is deleted first. This relies on m_viewer becoming null
    // when its reader goes, here or on closing through WA_DeleteOnClose, so that the next check
    // makes a new one.
    if (m_viewer && m_viewer->parentWidget() != window)
        delete m_viewer;
    if (!m_viewer) {
        m_viewer = new TFManual(window);
        m_viewer->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_viewer->showPage(page);
}

void ManualHelp::watchHelpKey()
{
    qApp->installEventFilter(this);
}

bool ManualHelp::eventFilter(QObject *watched, QEvent *event)
{
    // Only F1 without modifiers counts; Shift+F1 and the like pass through.
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_F1
        || static_cast<QKeyEvent *>(event)->modifiers() != Qt::NoModifier)
        return false;
    // The application's filter also sees the key on its way through the QWindow, which is no
    // widget; letting it pass brings it to the focused widget.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    showFor(widget);
    // Consuming the key keeps it from going on to the parent widgets, where the help would open
    // again.
    return true;
}

}  // namespace ui
