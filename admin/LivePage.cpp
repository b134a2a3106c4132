#include "admin/LivePage.h"

#include "store/AdminDatabase.h"

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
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
            QStringLiteral("Уходы"), QStringLiteral("Состояние")};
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
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_counts);
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("LiveTimer"));
    m_timer->setInterval(kPollMs);
    connect(m_timer, &QTimer::timeout, this, &TFLivePage::refresh);
}

TFLivePage::~TFLivePage() = default;

void TFLivePage::refresh()
{
    if (!m_room || m_roomPath != m_db.dbPath()) {
        m_roomPath = m_db.dbPath();
        m_room = std::make_unique<admin::LiveRoom>(m_roomPath, m_clock);
    }
    const QVector<live::Row> &rows = m_room->refresh();
    const bool newRows = rows.size() != m_list->rowCount();
    m_list->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row)
        showRow(row, rows[row]);
    // Names and the test in full, but not at every poll: the teacher may have set the widths.
    if (newRows)
        for (const LiveColumn column : {LiveColumn::Group, LiveColumn::Learner, LiveColumn::Test})
            m_list->resizeColumnToContents(int(column));
    m_counts->setText(admin::liveCountsText(m_room->counts()));
}

void TFLivePage::showRow(int row, const live::Row &status)
{
    const QStringList texts = admin::liveRowTexts(status);
    const bool ended = status.status.state != live::State::Answering;
    for (int column = 0; column < texts.size(); ++column) {
        auto *cell = new QTableWidgetItem(texts[column]);
        if (status.lost)
            cell->setBackground(kLostColour);
        else if (ended)
            cell->setBackground(kEndedColour);
        if (status.damaged)
            cell->setToolTip(status.file);
        m_list->setItem(row, column, cell);
    }
    auto *bar = qobject_cast<QProgressBar *>(m_list->cellWidget(row, int(LiveColumn::Progress)));
    if (!bar) {
        bar = new QProgressBar;
        bar->setObjectName(QStringLiteral("LiveProgress"));
        m_list->setCellWidget(row, int(LiveColumn::Progress), bar);
    }
    bar->setRange(0, std::max(1, status.status.questions));
    bar->setValue(status.status.answered);
    bar->setFormat(texts[int(LiveColumn::Progress)]);
}

void TFLivePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
    m_timer->start();
}

void TFLivePage::hideEvent(QHideEvent *event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}
