/*
 * Shows the running attempts as a table and lets the teacher add time to one or end it. A timer
 * calls refresh(), which has the LiveRoom read its rows again, redraws them and puts the selection
 * back on the same attempt. Row numbers in the table match indexes in the room's rows, and the
 * commands rely on this to find their target. Pointers into those rows are good only until the
 * next refresh.
 */
#include "admin/LivePage.h"

#include "admin/core/AdminMessages.h"
#include "results/AdminDatabase.h"
#include "ui/MessageService.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using admin::LiveColumn;

const QColor kLostColour(0xF4, 0xC7, 0xC3);
const QColor kEndedColour(0xE0, 0xE0, 0xE0);

QStringList headings()
{
    return {QStringLiteral("Группа"), QStringLiteral("Учащийся"), QStringLiteral("Тест"), QStringLiteral("Станция"),
            QStringLiteral("Вопрос"), QStringLiteral("Отвечено"), QStringLiteral("Осталось"),
            QStringLiteral("Уходы"), QStringLiteral("Состояние"), QStringLiteral("Учитель")};
}

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Starts disabled, as no row is selected yet; updateButtons() enables it.
    b->setEnabled(false);
    return b;
}

}  // namespace

TFLivePage::TFLivePage(AdminDatabase &db, QWidget *parent)
    : QWidget(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("TSLive"));
    m_list = new QTableWidget(0, int(LiveColumn::Count), this);
    m_list->setObjectName(QStringLiteral("LiveList"));
    m_list->setHorizontalHeaderLabels(headings());
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->verticalHeader()->hide();
    m_list->setWordWrap(false);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_counts = new QLabel(this);
    m_counts->setObjectName(QStringLiteral("LLiveCounts"));
    m_addTime = button(QStringLiteral("BtnLiveAddTime"), QStringLiteral("Добавить время…"), this);
    m_end = button(QStringLiteral("BtnLiveEnd"), QStringLiteral("Завершить попытку"), this);
    connect(m_addTime, &QPushButton::clicked, this, &TFLivePage::addTime);
    connect(m_end, &QPushButton::clicked, this, &TFLivePage::endAttempt);
    connect(m_list, &QTableWidget::itemSelectionChanged, this, &TFLivePage::updateButtons);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_counts, 1);
    bottom->addWidget(m_addTime);
    bottom->addWidget(m_end);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(bottom);
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("LiveTimer"));
    m_timer->setInterval(kPollMs);
    connect(m_timer, &QTimer::timeout, this, &TFLivePage::refresh);
}

TFLivePage::~TFLivePage() = default;

void TFLivePage::refresh()
{
    // The room is bound to one database folder, so it is made on the first refresh and made anew
    // when the database has moved to another path.
    if (!m_room || m_roomPath != m_db.dbPath()) {
        m_roomPath = m_db.dbPath();
        m_room = std::make_unique<admin::LiveRoom>(m_roomPath, m_clock);
    }
    // The selection follows its attempt's file while rows come and go.
    const live::Row *selected = m_list->currentRow() >= 0 && m_list->currentRow() < m_room->rows().size()
                                    ? &m_room->rows()[m_list->currentRow()]
                                    : nullptr;
    // The file name is copied before the room is read again, since the pointer leads into rows
    // which that reading may replace. A current row without selected items counts as no selection.
    const QString selectedFile = selected && !m_list->selectedItems().isEmpty() ? selected->file : QString();
    const QVector<live::Row> &rows = m_room->refresh();
    const bool newRows = rows.size() != m_list->rowCount();
    m_list->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row)
        showRow(row, rows[row]);
    // Cleared first, so that an attempt that has gone leaves nothing selected instead of passing
    // its selection to the row now in its place. If the selected file moved from row 2 to row 3,
    // row 3 is selected.
    m_list->clearSelection();
    for (int row = 0; row < rows.size(); ++row)
        if (!selectedFile.isEmpty() && rows[row].file == selectedFile)
            m_list->selectRow(row);
    // Called even if the selection did not change, because the attempt in the selected row may
    // have changed its state.
    updateButtons();
    // Every column but the bar and the teacher's last one as wide as its texts, so that the
    // teacher's column stays in sight; at a poll only wider (a state changes its words), as the
    // teacher may have widened one.
    for (int column = 0; column < int(LiveColumn::Teacher); ++column) {
        if (column == int(LiveColumn::Progress))
            continue;
        // With the row count unchanged, a column 120 wide whose texts need 90 goes back to 120,
        // and one whose texts need 150 grows to 150. When the count changes, the column is fitted
        // to its texts and may shrink.
        const int width = m_list->columnWidth(column);
        m_list->resizeColumnToContents(column);
        if (!newRows && m_list->columnWidth(column) < width)
            m_list->setColumnWidth(column, width);
    }
    m_counts->setText(admin::liveCountsText(m_room->counts()));
}

void TFLivePage::showRow(int row, const live::Row &status)
{
    const QStringList texts = admin::liveRowTexts(status, m_room->waiting());
    const bool ended = status.status.state != live::State::Answering;
    for (int column = 0; column < texts.size(); ++column) {
        auto *cell = new QTableWidgetItem(texts[column]);
        // Lost comes before ended: a row that is both gets the lost colour.
        if (status.lost)
            cell->setBackground(kLostColour);
        else if (ended)
            cell->setBackground(kEndedColour);
        if (status.damaged)
            cell->setToolTip(status.file);
        else if (column == int(LiveColumn::Teacher))
            cell->setToolTip(texts[column].split(QStringLiteral("; ")).join(QLatin1Char('\n')));
        // The table takes ownership of the new cell and deletes the one it replaces.
        m_list->setItem(row, column, cell);
    }
    // The bar is a cell widget, which setItem() leaves alone, so the one made at the row's first
    // showing is used again at later polls.
    auto *bar = qobject_cast<QProgressBar *>(m_list->cellWidget(row, int(LiveColumn::Progress)));
    if (!bar) {
        bar = new QProgressBar;
        bar->setObjectName(QStringLiteral("LiveProgress"));
        m_list->setCellWidget(row, int(LiveColumn::Progress), bar);
    }
    // The upper end is at least 1, because a range of 0 to 0 would turn the bar into a moving busy
    // indicator for an attempt without questions.
    bar->setRange(0, std::max(1, status.status.questions));
    bar->setValue(status.status.answered);
    bar->setFormat(texts[int(LiveColumn::Progress)]);
}

// Null when there is no room yet, no selected row, or an attempt that takes no commands. The
// selection is tested besides the current row, as clearing the selection leaves the current row
// set.
const live::Row *TFLivePage::commandTarget() const
{
    const int row = m_list->currentRow();
    if (!m_room || m_list->selectedItems().isEmpty() || row < 0 || row >= m_room->rows().size())
        return nullptr;
    const live::Row &target = m_room->rows()[row];
    return live::acceptsCommands(target) ? &target : nullptr;
}

void TFLivePage::updateButtons()
{
    const live::Row *target = commandTarget();
    // More time can be given only where the time left is zero or more, while ending needs just a
    // target.
    m_addTime->setEnabled(target && target->status.secondsLeft >= 0);
    m_end->setEnabled(target);
}

void TFLivePage::addTime()
{
    const live::Row *target = commandTarget();
    if (!target)
        return;
    // Copied because the timer keeps polling while the box is open, and a refresh may replace the
    // rows the pointer leads into.
    const live::Row row = *target;
    const std::optional<QString> answer = ui::messages().askText(
        admin::adminText("sLiveAddTimeCaption"), admin::adminText("sLiveAddTimePrompt").arg(row.status.learner, row.status.station),
        QStringLiteral("10"));
    if (!answer)
        return;
    bool number = false;
    const int minutes = answer->trimmed().toInt(&number);
    // Text that is no whole number, such as "5.5" or an empty answer, is refused with the same
    // message as a number out of range.
    if (!number || minutes < 1 || minutes > live::kMaxAddedMinutes) {
        ui::messages().message(admin::adminText("sLiveBadMinutes").arg(live::kMaxAddedMinutes));
        return;
    }
    issue(row, live::CommandKind::AddTime, minutes);
}

void TFLivePage::endAttempt()
{
    const live::Row *target = commandTarget();
    if (!target)
        return;
    // A copy for the same reason as in addTime(): the question may stay open over several polls.
    const live::Row row = *target;
    if (ui::messages().askYesNo(admin::adminText("sLiveEndConfirm").arg(row.status.learner, row.status.station)) !=
        ui::Answer::Yes)
        return;
    issue(row, live::CommandKind::End, 0);
}

void TFLivePage::issue(const live::Row &row, live::CommandKind kind, int minutes)
{
    try {
        m_room->issue(row, kind, minutes);
    } catch (const EDatabaseError &error) {
        ui::messages().message(admin::adminText("sLiveCommandFailed").arg(error.message()));
        return;
    }
    // Shows the effect at once instead of at the next poll. After a failure the list is left as it
    // was.
    refresh();
}

void TFLivePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Read before the timer starts, as its first tick comes only after kPollMs. The tabs hide a
    // page that is not on top, so polling stops when the teacher turns to another one.
    refresh();
    m_timer->start();
}

void TFLivePage::hideEvent(QHideEvent *event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}
