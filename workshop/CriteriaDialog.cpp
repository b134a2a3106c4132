/*
 * Edits a test's mark scale as a grid with one row per mark, from the best down, each with a name
 * and a percentage range. edit fills the grid, runs the dialog and stores the result only if it
 * was accepted. Neighbouring rows share a boundary, which therefore stands in two cells: the upper
 * row's AboveColumn and the lower row's FromColumn. While the author types, the cell delegate
 * passes each text to coupleBoundaries, which limits it and keeps both cells equal. The spin box
 * sets the number of rows.
 */
#include "workshop/CriteriaDialog.h"

#include "common/Cp1251.h"
#include "common/EventLog.h"
#include "common/Lines.h"
#include "ui/DialogButtons.h"
#include "workshop/core/Messages.h"
#include "ui/NamedLabel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <optional>

namespace {

const QString kTitle = QStringLiteral("FCriteriesNew");

enum Column { NameColumn = 0, FromColumn = 1, AboveColumn = 2 };
constexpr int kMinMarks = 2;
constexpr int kMaxMarks = 100;
constexpr int kTopBoundary = 100;

// Lets the dialog adjust the neighbouring cells after every change typed into a cell.
class CoupledCellDelegate : public QStyledItemDelegate
{
public:
    using Coupling = std::function<QString(int row, int column, const QString &typed)>;

    CoupledCellDelegate(Coupling coupling, QObject *parent)
        : QStyledItemDelegate(parent), m_coupling(std::move(coupling))
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            const int row = index.row(), column = index.column();
            // textEdited comes only from the author's typing, so the setText below doesn't start
            // the coupling again.
            connect(line, &QLineEdit::textEdited, line, [this, line, row, column](const QString &typed) {
                const QString shown = m_coupling(row, column, typed);
                // setText moves the cursor to the end, so the text is replaced only when the
                // coupling really changed it.
                if (shown != typed)
                    line->setText(shown);
            });
        }
        return editor;
    }

private:
    Coupling m_coupling;
};

std::optional<int> wholeNumber(const QString &text)
{
    // Blanks around the number are accepted, so " 75 " gives 75. Empty text, "7.5" and a number
    // too large for int give no value.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

TFCriteriesNew::TFCriteriesNew(QWidget *parent)
    : QDialog(parent), m_counter(new QSpinBox(this)), m_table(new QTableWidget(this))
{
    setObjectName(kTitle);
    setWindowTitle(QStringLiteral("Критерии оценки"));
    LogEvent(kTitle, QStringLiteral("CREATE"));

    m_counter->setObjectName(QStringLiteral("Counter"));
    m_counter->setRange(kMinMarks, kMaxMarks);
    auto *scale = new QHBoxLayout;
    scale->addWidget(ui::namedLabel(QStringLiteral("LScale"), QStringLiteral("Шкала на"), this));
    scale->addWidget(m_counter);
    scale->addWidget(ui::namedLabel(QStringLiteral("LPoints"), QStringLiteral("баллов"), this));
    scale->addStretch();

    m_table->setObjectName(QStringLiteral("Table"));
    m_table->setColumnCount(3);
    m_table->setHorizontalHeaderLabels(
        {creatorText("sMarkComment"), creatorText("sMarkBottom"), creatorText("sMarkTop")});
    m_table->verticalHeader()->hide();
    // The widths of the original grid, widened where a title wouldn't fit.
    const int widths[] = {267, 54, 53};
    int tableWidth = 0;
    for (int column : {NameColumn, FromColumn, AboveColumn}) {
        const int width = std::max(widths[column], m_table->horizontalHeader()->sectionSizeHint(column));
        m_table->setColumnWidth(column, width);
        tableWidth += width;
    }
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // A view doesn't own its delegate, so the table is made the parent that deletes it.
    m_table->setItemDelegate(new CoupledCellDelegate(
        [this](int row, int column, const QString &typed) { return coupleBoundaries(row, column, typed); },
        m_table));
    m_table->setMinimumSize(tableWidth + 2 * m_table->frameWidth() + 20, 200);
    // setRange has already moved the counter to its minimum, before the signal was connected, so
    // the first row count is set by hand to match it.
    m_table->setRowCount(kMinMarks);
    connect(m_counter, &QSpinBox::valueChanged, this, &TFCriteriesNew::setMarkCount);

    // One line of a language file holds the note: it wraps instead of breaking at a fixed place.
    QLabel *note = ui::namedLabel(QStringLiteral("LNote"),
                                  QStringLiteral("Первый столбец таблицы задает оценку, выставляемую пользователю. "
                                                 "Второй и третий столбцы - процентный диапазон правилных ответов "
                                                 "для данной оценки."),
                                  this);
    note->setWordWrap(true);

    const ui::DialogButtons dialogButtons =
        ui::okCancelButtons(this, QStringLiteral("Ок"), QStringLiteral("OKBtn"), QStringLiteral("CancelBtn"));
    QPushButton *ok = dialogButtons.ok;
    QHBoxLayout *buttons = dialogButtons.row;
    connect(ok, &QPushButton::clicked, this, [this] {
        // Moving off the cell commits what is being typed into it.
        m_table->setCurrentIndex(QModelIndex());
        accept();
    });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(scale);
    layout->addWidget(m_table);
    layout->addWidget(note);
    layout->addLayout(buttons);
}

TFCriteriesNew::~TFCriteriesNew()
{
    LogEvent(kTitle, QStringLiteral("DESTROY"));
}

bool TFCriteriesNew::edit(TKVTest &test)
{
    fill(test.Header.Details.Criteries);
    // A cancelled dialog returns before store, so the test keeps its criteria and the caller
    // learns that nothing changed.
    if (exec() != QDialog::Accepted)
        return false;
    store(test.Header.Details.Criteries);
    return true;
}

void TFCriteriesNew::setMarkCount(int count)
{
    // Added rows have no items yet and read as empty through cell; removed rows take their texts
    // with them.
    m_table->setRowCount(count);
}

QString TFCriteriesNew::cell(int row, int column) const
{
    const QTableWidgetItem *item = m_table->item(row, column);
    return item ? item->text() : QString();
}

void TFCriteriesNew::setCell(int row, int column, const QString &text)
{
    // A table cell has no item until something was put in it, so the first text needs a new one,
    // which the table then owns.
    if (QTableWidgetItem *item = m_table->item(row, column))
        item->setText(text);
    else
        m_table->setItem(row, column, new QTableWidgetItem(text));
}

void TFCriteriesNew::fill(const TTestCriteries &criteria)
{
    // Whatever an earlier test left in the grid must not pass for this test's criteria.
    m_table->setCurrentIndex(QModelIndex());
    m_table->clearContents();
    const QByteArrayList names = lines::split(criteria.Marks);
    const QVector<quint8> &thresholds = criteria.Thresholds;
    // The grid follows the counter: one row per mark.
    m_counter->setValue(qBound(kMinMarks, int(thresholds.size()) + 1, kMaxMarks));
    const int marks = m_counter->value();

    // Stops at the first missing name or threshold, as a damaged or new test has them.
    for (int row = 0; row < marks; ++row) {
        if (row > 0 && row - 1 >= thresholds.size())
            return;
        // A row starts where the row before it ended, and the first starts at 100.
        setCell(row, FromColumn, QString::number(row == 0 ? kTopBoundary : thresholds.at(row - 1)));
        // The last row has no threshold of its own; its lower end is the 0 set after the loop,
        // which is reached only if nothing was missing.
        if (row < marks - 1) {
            if (row >= thresholds.size())
                return;
            setCell(row, AboveColumn, QString::number(thresholds.at(row)));
        }
        // Tested after the boundaries, so the row where the names run out still shows its range.
        if (row >= names.size())
            return;
        setCell(row, NameColumn, cp1251::toUnicode(names.at(row)));
    }
    setCell(marks - 1, AboveColumn, QStringLiteral("0"));
}

void TFCriteriesNew::store(TTestCriteries &criteria) const
{
    const int marks = m_table->rowCount();
    QByteArrayList names;
    for (int row = 0; row < marks; ++row)
        names.append(cp1251::fromUnicode(cell(row, NameColumn)));
    criteria.Marks = lines::join(names);

    // Thresholds past the first cell that isn't a number keep what they were.
    criteria.Thresholds.resize(marks - 1);
    for (int row = 0; row < marks - 1; ++row) {
        // AboveColumn alone is read, since FromColumn repeats the same boundaries one row lower.
        // The last row is left out, as its 0 isn't stored. An entry newly added by the resize is 0
        // until a number replaces it.
        const std::optional<int> value = wholeNumber(cell(row, AboveColumn));
        if (!value)
            break;
        // Limited before the cast, which would otherwise wrap round: 300 would turn into 44.
        criteria.Thresholds[row] = quint8(qBound(0, *value, 255));
    }
}

QString TFCriteriesNew::coupleBoundaries(int row, int column, const QString &typed)
{
    const int last = m_table->rowCount() - 1;
    // The two outer ends of the scale are fixed, so whatever is typed there is replaced. Leaving
    // here also guarantees that the row above or below used further down exists.
    if (column == FromColumn && row == 0)
        return QString::number(kTopBoundary);
    if (column == AboveColumn && row == last)
        return QStringLiteral("0");
    const std::optional<int> number = wholeNumber(typed);
    // A name is free text. A boundary that isn't a number yet, such as a cell just emptied, is
    // left as typed and its neighbour keeps the old value.
    if (column == NameColumn || !number)
        return typed;

    // A boundary is a percentage and never above the boundary before it.
    int value = qBound(0, *number, kTopBoundary);
    // The limit is the start of the range that this boundary closes: the row above for a
    // FromColumn cell, the same row for an AboveColumn cell. If row 1 starts at 85 and 90 is typed
    // as its lower end, the value becomes 85.
    const int boundRow = column == FromColumn ? row - 1 : row;
    if (const std::optional<int> bound = wholeNumber(cell(boundRow, FromColumn)); bound && value > *bound)
        value = *bound;
    // Writes the boundary into its other cell, so the ranges stay without a gap or overlap at this
    // point.
    if (column == FromColumn)
        setCell(row - 1, AboveColumn, QString::number(value));
    else
        setCell(row + 1, FromColumn, QString::number(value));
    // If the number wasn't limited, the typed text goes back unchanged, so "07" isn't rewritten to
    // "7" under the author's cursor.
    return value == *number ? typed : QString::number(value);
}
