/*
 * Maps a widget to a manual page through a constant table keyed by program and object name. The
 * lookup climbs from the widget towards its window, takes the first name the table has for that
 * program, and falls back to the program's general page. The same table and fallback pages produce
 * the full list of topics, so a new row appears in both.
 */
#include "ui/HelpTopics.h"

#include <QTabWidget>

namespace ui {

namespace {

struct HelpTopic {
    HelpProgram program;
    // Compared with letter case, so it must repeat the objectName exactly.
    const char *window;  // objectName of a window, or of a page of a main window
    const char *page;
};

// The programs share some window names (FMain, FCategories, FDBNewUser), so each row names its program.
constexpr HelpTopic kTopics[] = {
    {HelpProgram::Tester, "FWelcome", "learner.html#start"},
    {HelpProgram::Tester, "FCategories", "learner.html#catalogue"},
    {HelpProgram::Tester, "FTestType", "learner.html#mode"},
    {HelpProgram::Tester, "FDBUsers", "learner.html#signin"},
    {HelpProgram::Tester, "FDBNewUser", "learner.html#register"},
    {HelpProgram::Tester, "FMain", "learner.html#attempt"},
    {HelpProgram::Tester, "FHint", "learner.html#hint"},
    {HelpProgram::Tester, "FResults", "learner.html#results"},
    {HelpProgram::Tester, "FOptionsDlg", "admin.html#tester-settings"},

    {HelpProgram::Workshop, "FMain", "teacher.html#editor"},
    {HelpProgram::Workshop, "FNewQ", "teacher.html#kinds"},
    {HelpProgram::Workshop, "FEditor", "teacher.html#welcome"},
    {HelpProgram::Workshop, "FSecurity", "teacher.html#password"},
    {HelpProgram::Workshop, "FGeneralOpt", "teacher.html#general"},
    {HelpProgram::Workshop, "FTimeDlg", "teacher.html#time"},
    {HelpProgram::Workshop, "FCriteriesNew", "teacher.html#criteria"},
    {HelpProgram::Workshop, "FCheckBug", "teacher.html#check"},
    {HelpProgram::Workshop, "FCategories", "teacher.html#categories"},
    {HelpProgram::Workshop, "FCatRights", "teacher.html#rights"},
    {HelpProgram::Workshop, "FExport", "teacher.html#export"},
    {HelpProgram::Workshop, "FPrintVariants", "teacher.html#print-variants"},
    {HelpProgram::Workshop, "FImportSummary", "teacher.html#import"},

    {HelpProgram::Admin, "TSUsers", "admin.html#register"},
    {HelpProgram::Admin, "TSReports", "admin.html#reports"},
    {HelpProgram::Admin, "TSAnalysis", "admin.html#analysis"},
    {HelpProgram::Admin, "TSLive", "admin.html#live"},
    {HelpProgram::Admin, "FGroup", "admin.html#groups"},
    {HelpProgram::Admin, "FDBNewUser", "admin.html#learners"},
    {HelpProgram::Admin, "FDBNewUserBatch", "admin.html#learner-list"},
    {HelpProgram::Admin, "FOptions", "admin.html#settings"},
};

// Admin leaves the switch and shares the last return, which also gives any value outside the enum
// a page.
QString programPage(HelpProgram program)
{
    switch (program) {
    case HelpProgram::Tester:
        return QStringLiteral("learner.html");
    case HelpProgram::Workshop:
        return QStringLiteral("teacher.html");
    case HelpProgram::Admin:
        break;
    }
    return QStringLiteral("admin.html");
}

QString topicOf(HelpProgram program, const QWidget *widget)
{
    // A tab widget without pages has no current widget, so null is an ordinary input here.
    if (!widget)
        return {};
    for (const HelpTopic &topic : kTopics) {
        if (topic.program == program && widget->objectName() == QLatin1String(topic.window))
            return QString::fromLatin1(topic.page);
    }
    return {};
}

}  // namespace

// For the tester, a button inside FHint has no row of its own, so the climb reaches FHint and
// gives "learner.html#hint"; with no match on the way the result is "learner.html". A null widget
// gives the program page at once.
QString helpTopic(HelpProgram program, const QWidget *widget)
{
    // The climb ends at the first window, so a dialog without a row gets the program page and not
    // the topic of the window that owns it.
    for (const QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        // The focus may rest on the tab bar, outside the page it shows.
        if (const auto *tabs = qobject_cast<const QTabWidget *>(w)) {
            // The current page is tried before the tab widget's own name. When the focus is inside
            // a page, the climb meets that page first and does not get this far if it has a row.
            const QString page = topicOf(program, tabs->currentWidget());
            if (!page.isEmpty())
                return page;
        }
        const QString page = topicOf(program, w);
        if (!page.isEmpty())
            return page;
    }
    return programPage(program);
}

QStringList allHelpTopics()
{
    QStringList topics;
    for (const HelpTopic &topic : kTopics)
        topics.append(QString::fromLatin1(topic.page));
    for (HelpProgram program : {HelpProgram::Tester, HelpProgram::Workshop, HelpProgram::Admin})
        topics.append(programPage(program));
    // Keeps the first occurrence of each entry, so the order stays that of the table, followed by
    // the program pages.
    topics.removeDuplicates();
    return topics;
}

}  // namespace ui
