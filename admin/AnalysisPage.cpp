/*
 * Runs the item analysis of one test: the user picks the test, groups and days, the matching
 * attempts are collected and analysed, and the result fills two tables, a summary and two charts.
 * refill loads the choices and keeps what was chosen before. A calculation turns the choices into
 * a filter and stores its outcome in m_result together with the test's title. The answers to a
 * selected item and the exported workbook are read from that stored pair, so changing the choices
 * afterwards doesn't affect them until the next calculation.
 */
#include "admin/AnalysisPage.h"

#include "admin/AnalysisCharts.h"
#include "admin/CheckList.h"
#include "admin/PageParts.h"
#include "admin/Panels.h"
#include "admin/core/AdminMessages.h"
#include "admin/core/AnalysisAttempts.h"
#include "admin/core/ItemAnalysisTexts.h"
#include "admin/core/ItemAnalysisWorkbook.h"
#include "admin/core/Report.h"
#include "common/Cp1251.h"
#include "results/AdminDatabase.h"
#include "ui/MessageService.h"
#include "ui/UrlOpener.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

using pageparts::button;

// The table starts without rows; the callers set the row count before they fill cells. Sorting
// stays off, which showResponses relies on when it takes a table row as an index into the result.
QTableWidget *table(const QString &name, const QStringList &headings, QWidget *parent)
{
    auto *t = new QTableWidget(0, int(headings.size()), parent);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(headings);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(20);
    t->setWordWrap(false);
    return t;
}

void setRow(QTableWidget *t, int row, const QStringList &texts, unsigned colour)
{
    for (int col = 0; col < texts.size(); ++col) {
        auto *cell = new QTableWidgetItem(texts[col]);
        // With word wrap off a long text is cut at the column's edge, so the tooltip gives it in
        // full.
        cell->setToolTip(texts[col]);
        // A colour of 0 means none and leaves the table's own background. The values are plain
        // RGB, as this QColor constructor ignores the alpha part.
        if (colour)
            cell->setBackground(QColor(QRgb(colour)));
        t->setItem(row, col, cell);
    }
}

QString summaryHtml(const TestSummary &summary, int damaged)
{
    QString html = QStringLiteral("<table cellspacing=2>");
    // Label and value go into a single arg call, so a "%2" that happens to stand in a label isn't
    // taken for a placeholder.
    for (const auto &[label, value] : itemtexts::summaryLines(summary))
        html += QStringLiteral("<tr><td><b>%1:</b></td><td>%2</td></tr>").arg(label.toHtmlEscaped(), value);
    html += QStringLiteral("</table>");
    if (damaged)
        html += admin::adminText("sUnreadableAttempts").arg(damaged);
    return html;
}

}  // namespace

TFAnalysisPage::TFAnalysisPage(AdminDatabase &db, QWidget *parent) : QWidget(parent), m_db(db)
{
    setObjectName(QStringLiteral("TSAnalysis"));
    auto *exportButton = button(QStringLiteral("Экспорт в Excel"), QStringLiteral("BtnExport"), this);
    connect(exportButton, &QPushButton::clicked, this, &TFAnalysisPage::BtnExportClick);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(exportButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(createChoices());
    // The stretch of 1 gives all the spare height to the results; the choices and the button row
    // keep their own.
    layout->addWidget(createResults(), 1);
    layout->addLayout(bottom);
}

QWidget *TFAnalysisPage::createChoices()
{
    auto *box = new QWidget(this);
    m_test = new QComboBox(box);
    m_test->setObjectName(QStringLiteral("AnalysisTest"));
    m_test->setMinimumContentsLength(30);
    // The width follows the 30 characters set above and not the longest title, which could
    // otherwise force the page wider.
    m_test->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_groups = new CheckList(QStringLiteral("AnalysisGroups"), box);
    // CheckList sorts by caption by default; with sorting off the groups stay in the order in
    // which refill adds them.
    m_groups->setSortingEnabled(false);
    m_groups->setToolTip(QStringLiteral("Ни одной отмеченной группы — все группы"));
    m_groups->setMaximumHeight(90);
    m_byFrom = new QCheckBox(QStringLiteral("С"), box);
    m_byFrom->setObjectName(QStringLiteral("AnalysisByFrom"));
    // The two dates start as the last month up to today, but they take effect only when their
    // check boxes are ticked; see filter().
    m_from = new QDateEdit(QDate::currentDate().addMonths(-1), box);
    m_from->setObjectName(QStringLiteral("AnalysisFrom"));
    m_from->setCalendarPopup(true);
    m_byTo = new QCheckBox(QStringLiteral("По"), box);
    m_byTo->setObjectName(QStringLiteral("AnalysisByTo"));
    m_to = new QDateEdit(QDate::currentDate(), box);
    m_to->setObjectName(QStringLiteral("AnalysisTo"));
    m_to->setCalendarPopup(true);
    auto *calculate = button(QStringLiteral("Рассчитать"), QStringLiteral("BtnCalculate"), box);
    calculate->setDefault(true);
    connect(calculate, &QPushButton::clicked, this, &TFAnalysisPage::BtnCalculateClick);

    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *testLabel = new QLabel(QStringLiteral("Тест:"), box);
    testLabel->setObjectName(QStringLiteral("LAnalysisTest"));
    testLabel->setBuddy(m_test);
    grid->addWidget(testLabel, 0, 0);
    grid->addWidget(m_test, 0, 1, 1, 4);
    grid->addWidget(calculate, 0, 5);
    auto *groupsLabel = new QLabel(QStringLiteral("Группы:"), box);
    groupsLabel->setObjectName(QStringLiteral("LAnalysisGroups"));
    grid->addWidget(groupsLabel, 1, 0, Qt::AlignTop);
    // The group list spans two rows, beside the "from" and "to" dates.
    grid->addWidget(m_groups, 1, 1, 2, 1);
    grid->addWidget(m_byFrom, 1, 2);
    grid->addWidget(m_from, 1, 3);
    grid->addWidget(m_byTo, 2, 2);
    grid->addWidget(m_to, 2, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    return box;
}

namespace {

// These are positions in itemtexts::itemHeadings(); if the headings there are reordered, these
// must follow, or the wrong columns will stretch.
constexpr int kQuestionColumn = 1;
constexpr int kWrongAnswerColumn = 5;

}  // namespace

QWidget *TFAnalysisPage::createResults()
{
    m_items = table(QStringLiteral("ItemTable"), itemtexts::itemHeadings(), this);
    // The columns fit the page: the question and the wrong answer share what the figures leave.
    m_items->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The single columns come after the call for the whole header, which sets the mode of every
    // section and would undo them.
    m_items->horizontalHeader()->setSectionResizeMode(kQuestionColumn, QHeaderView::Stretch);
    m_items->horizontalHeader()->setSectionResizeMode(kWrongAnswerColumn, QHeaderView::Stretch);
    m_items->horizontalHeader()->setMinimumSectionSize(40);
    // The signal's first argument is the new current row, so keyboard moves update the answers as
    // well as clicks. It is -1 when there is no current cell, which showResponses accepts.
    connect(m_items, &QTableWidget::currentCellChanged, this, [this](int row) { showResponses(row); });

    auto *answers = new QWidget(this);
    m_responsesHeading = new QLabel(QStringLiteral("Ответы: выберите вопрос в таблице"), answers);
    m_responsesHeading->setObjectName(QStringLiteral("ResponsesHeading"));
    m_responsesHeading->setWordWrap(true);
    m_responses = table(QStringLiteral("ResponseTable"), itemtexts::responseHeadings(), answers);
    m_responses->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_responses->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    auto *answersLayout = new QVBoxLayout(answers);
    answersLayout->setContentsMargins(0, 0, 0, 0);
    answersLayout->addWidget(m_responsesHeading);
    answersLayout->addWidget(m_responses, 1);

    auto *itemsSide = new QWidget(this);
    // Its text is set when the page is shown, in the language of the messages by then.
    m_legend = new QLabel(itemsSide);
    m_legend->setObjectName(QStringLiteral("ColourLegend"));
    m_legend->setTextFormat(Qt::RichText);
    m_legend->setWordWrap(true);
    auto *itemsLayout = new QVBoxLayout(itemsSide);
    itemsLayout->setContentsMargins(0, 0, 0, 0);
    itemsLayout->addWidget(m_items, 1);
    itemsLayout->addWidget(m_legend);

    auto *tables = new QSplitter(Qt::Horizontal, this);
    tables->addWidget(itemsSide);
    tables->addWidget(answers);
    // Stretch factors share out the space on resizing: the items get two parts to one for the
    // answers.
    tables->setStretchFactor(0, 2);
    tables->setStretchFactor(1, 1);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("SummaryLabel"));
    m_summary->setTextFormat(Qt::RichText);
    m_summary->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_summary->setMinimumWidth(220);
    m_histogram = new HistogramView(this);
    m_scatter = new ItemScatterView(this);
    // Room for the axes' titles and numbers.
    m_histogram->setMinimumHeight(250);
    m_scatter->setMinimumHeight(250);
    auto *charts = new QWidget(this);
    auto *chartsLayout = new QHBoxLayout(charts);
    chartsLayout->setContentsMargins(0, 0, 0, 0);
    chartsLayout->addWidget(m_summary);
    chartsLayout->addWidget(m_histogram, 1);
    chartsLayout->addWidget(m_scatter, 1);

    auto *all = new QSplitter(Qt::Vertical, this);
    all->addWidget(tables);
    all->addWidget(charts);
    all->setStretchFactor(0, 3);
    all->setStretchFactor(1, 2);
    return all;
}

// Rebuilds both lists from the database while keeping the user's choices, matched by test title
// and group name. A database error or a failed preparation is reported here and doesn't reach the
// caller.
void TFAnalysisPage::refill()
{
    m_legend->setText(itemtexts::colourLegend());
    try {
        admin::ReportBuilder lists(m_db);
        if (!lists.fillLists()) {
            ui::messages().message(admin::adminText("sCantPrepareDBShort"));
            return;
        }
        // The title must be read before clear() empties the box.
        const QString chosen = m_test->currentText();
        m_test->clear();
        // The database holds titles as Windows-1251 bytes; the widgets need Unicode, and filter()
        // converts back.
        for (const QByteArray &title : analysedTestTitles(m_db.data().TestsTable))
            m_test->addItem(cp1251::toUnicode(title));
        // findText gives -1 when the chosen test is gone, and the first test is then selected.
        // With no tests at all the box stays without a selection, which BtnCalculateClick checks.
        m_test->setCurrentIndex(std::max(0, m_test->findText(chosen)));
        const QStringList checked = m_groups->checkedCaptions();
        m_groups->clear();
        for (const admin::GroupItem &group : lists.groups()) {
            QTreeWidgetItem *item = m_groups->addEntry(group.Name, group.Id, group.Comment);
            // Ticks are restored by name, so a group that is new or was renamed comes back
            // unticked.
            item->setCheckState(0, checked.contains(group.Name) ? Qt::Checked : Qt::Unchecked);
        }
    } catch (const EDatabaseError &e) {
        ui::messages().error(e.message());
    }
}

// Translates the choices into the form the attempts are searched by, with texts in Windows-1251. A
// date whose box isn't ticked is left at the filter's default, and with no group ticked the group
// list is empty, which the list's tooltip presents as all groups.
AnalysisFilter TFAnalysisPage::filter() const
{
    AnalysisFilter f;
    f.title = cp1251::fromUnicode(m_test->currentText());
    for (const QString &group : m_groups->checkedCaptions())
        f.groups.append(cp1251::fromUnicode(group));
    if (m_byFrom->isChecked())
        f.from = m_from->date();
    if (m_byTo->isChecked())
        f.to = m_to->date();
    return f;
}

void TFAnalysisPage::BtnCalculateClick()
{
    if (m_test->currentText().isEmpty()) {
        ui::messages().message(admin::adminText("sChooseAnalysisTest"));
        return;
    }
    try {
        // The tables must be prepared before collectAnalysisAttempts reads them.
        if (!m_db.PrepareDB()) {
            ui::messages().message(admin::adminText("sCantPrepareDBShort"));
            return;
        }
        const AnalysisAttempts found = collectAnalysisAttempts(m_db.data(), filter());
        // Both are assigned only after the collecting has succeeded, so a database error there
        // leaves the former result and its title on the page and available for export.
        m_result = analyseItems(found.attempts);
        m_resultTitle = m_test->currentText();
        showResult(int(found.damaged.size()));
    } catch (const EDatabaseError &e) {
        ui::messages().error(e.message());
    }
}

// Shows m_result, which the caller must have set already; damaged is the number of attempts that
// couldn't be read and appears only in the summary.
void TFAnalysisPage::showResult(int damaged)
{
    m_items->clearContents();
    // Shrinking the table can move the current cell and so call showResponses at this point; it
    // then reads the new result, and its range check covers an empty one.
    m_items->setRowCount(int(m_result.items.size()));
    for (int row = 0; row < m_result.items.size(); ++row) {
        const ItemStats &item = m_result.items[row];
        // Table row and index in m_result.items are the same number.
        setRow(m_items, row, itemtexts::itemRow(item), itemtexts::rowColour(item.flags));
    }
    // The answers still on show belong to the previous result; -1 replaces them with the hint.
    showResponses(-1);
    m_summary->setText(summaryHtml(m_result.summary, damaged));
    m_histogram->showSummary(m_result.summary);
    m_scatter->showItems(m_result.items);
    if (m_result.summary.attempts == 0)
        ui::messages().message(admin::adminText("sNoFinishedAttempts"));
}

void TFAnalysisPage::showResponses(int row)
{
    m_responses->clearContents();
    // Covers -1 from a table without a current cell as well as rows beyond the result, such as
    // before the first calculation.
    if (row < 0 || row >= m_result.items.size()) {
        m_responses->setRowCount(0);
        m_responsesHeading->setText(admin::adminText("sResponsesHint"));
        return;
    }
    const ItemStats &item = m_result.items[row];
    // Each arg fills the lowest placeholder left, so the item's number goes in first and its n
    // second.
    m_responsesHeading->setText(admin::adminText("sResponsesHeading").arg(item.number).arg(item.n));
    m_responses->setRowCount(int(item.responses.size()));
    for (int i = 0; i < item.responses.size(); ++i) {
        const ResponseCount &response = item.responses[i];
        // Right answers get a pale green background; 0 leaves the others uncoloured.
        setRow(m_responses, i, itemtexts::responseRow(response), response.right ? 0xD9EAD3 : 0);
    }
}

namespace {

// The test's title as a file name: the characters a file name can't hold become "_".
QString workbookName(const QString &title)
{
    // For example, the title "Unit 1/2: A" becomes "Unit 1_2_ A.xlsx", and a blank title becomes
    // "analysis.xlsx".
    QString name = title.trimmed();
    for (QChar &c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.isNonCharacter() || c.unicode() < 32)
            c = QLatin1Char('_');
    return (name.isEmpty() ? QStringLiteral("analysis") : name) + QStringLiteral(".xlsx");
}

}  // namespace

void TFAnalysisPage::BtnExportClick()
{
    // BtnCalculateClick refuses an empty title, so an empty m_resultTitle means that nothing has
    // been calculated yet.
    if (m_resultTitle.isEmpty()) {
        ui::messages().message(admin::adminText("sCalculateFirst"));
        return;
    }
    const std::optional<QString> path = ui::messages().askSaveFile(
        admin::adminText("sWorkbookTitle"), admin::adminText("sWorkbookFilter"), QStringLiteral("xlsx"),
        QDir::home().filePath(workbookName(m_resultTitle)));
    // No path means that the user cancelled, which needs no message.
    if (!path)
        return;
    try {
        // The stored title goes with the stored result, even if another test has been chosen in
        // the box since.
        writeItemAnalysisWorkbook(*path, m_resultTitle, m_result);
    } catch (const admin::SheetWriteError &e) {
        ui::messages().error(e.message());
        // Without this return the program would go on to open a workbook that wasn't written.
        return;
    }
    ui::openUrl(QUrl::fromLocalFile(*path));
}
