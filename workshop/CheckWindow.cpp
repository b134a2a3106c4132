/*
 * Lists the defects that CheckTest finds in a test and turns a click on a row into a signal asking
 * for the matching place. showFor fills the table only when the window is hidden; each row then
 * carries its action and question number in its item, and actOnRow reads them back to choose the
 * signal. The window keeps no reference to the test, so its rows are a snapshot until it is closed
 * and shown again.
 */
#include "workshop/CheckWindow.h"

#include "common/EventLog.h"
#include "workshop/core/TestCheck.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("FCheckBug");

// Qt leaves the roles from Qt::UserRole upwards to the application, so these two don't collide
// with the item's text and icon.
enum RowRole { ActionRole = Qt::UserRole, QuestionRole };

QIcon bugIcon(int icon)
{
    return QApplication::style()->standardIcon(icon == biError ? QStyle::SP_MessageBoxCritical
                                                               : QStyle::SP_MessageBoxWarning);
}

}  // namespace

TFCheckBug::TFCheckBug(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_bugs(new QTableWidget(this))
{
    setObjectName(kTitle);
    setWindowTitle(QStringLiteral("Проверка теста"));
    LogEvent(kTitle, QStringLiteral("CREATE"));

    m_bugs->setObjectName(QStringLiteral("Bug"));
    m_bugs->setColumnCount(1);
    m_bugs->horizontalHeader()->hide();
    m_bugs->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_bugs->verticalHeader()->hide();
    m_bugs->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_bugs->setShowGrid(true);
    m_bugs->setWordWrap(true);
    m_bugs->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_bugs->setSelectionMode(QAbstractItemView::SingleSelection);
    m_bugs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize);
    m_bugs->setIconSize(QSize(iconSize, iconSize));
    // The signal also passes the column; the lambda drops it, as the table has only one.
    connect(m_bugs, &QTableWidget::cellClicked, this, [this](int row) { actOnRow(row); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bugs);
    resize(480, 220);
}

TFCheckBug::~TFCheckBug()
{
    LogEvent(kTitle, QStringLiteral("DESTROY"));
}

void TFCheckBug::showFor(const TKVTest &test)
{
    if (!isVisible()) {
        rebuild(test);
        show();
    }
    raise();
    activateWindow();
}

void TFCheckBug::keyPressEvent(QKeyEvent *event)
{
    // A plain QWidget, unlike a QDialog, doesn't close on Escape by itself.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFCheckBug::rebuild(const TKVTest &test)
{
    const QVector<TBugRow> rows = CheckTest(test);
    m_bugs->clearContents();
    m_bugs->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const TBugRow &bug = rows.at(i);
        auto *item = new QTableWidgetItem(bugIcon(bug.icon), bug.text);
        item->setData(ActionRole, bug.action);
        item->setData(QuestionRole, bug.question);
        // The table takes ownership of the item, and clearContents deletes it at the next rebuild.
        m_bugs->setItem(i, 0, item);
    }
}

void TFCheckBug::actOnRow(int row)
{
    const QTableWidgetItem *item = m_bugs->item(row, 0);
    if (!item)
        return;
    switch (item->data(ActionRole).toInt()) {
    case baSave: Q_EMIT saveRequested(); break;
    case baGeneral: Q_EMIT generalRequested(); break;
    case baCriteria: Q_EMIT criteriaRequested(); break;
    case baQuestion: Q_EMIT questionRequested(item->data(QuestionRole).toInt()); break;
    // A row with another action is for reading only: a click on it does nothing.
    default: break;
    }
}
