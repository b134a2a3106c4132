/*
 * Edits the answers of one question on a stack of four pages, where single and multiple choice
 * share a page. showAnswers picks the page by the question's kind and fills it from the test;
 * storeAnswers reads the widgets back into the test, so it has to be given the entry that was
 * shown last. Edits by the user are announced through modified(). Widgets also signal when code
 * changes them, so m_filling is raised around such changes to keep them from passing as edits.
 */
#include "workshop/AnswerPanels.h"

#include "common/Cp1251.h"
#include "common/Lines.h"
#include "workshop/core/MemoText.h"
#include "ui/MessageService.h"
#include "workshop/core/Messages.h"
#include "ui/NamedLabel.h"

#include <QAction>
#include <functional>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Encodes the rows in display order and joins them into the stored line text; fillList does the
// reverse. Ticks are not part of this text, storeAnswers saves them separately.
QByteArray listLines(const QListWidget *list)
{
    QByteArrayList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(cp1251::fromUnicode(list->item(i)->text()));
    return lines::join(items);
}

QLabel *panelLabel(const QString &name, const QString &text, QWidget *parent)
{
    QLabel *label = ui::namedLabel(name, text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// With wrapping off, each line of text takes exactly one row, so the lines of two memos side by
// side can be compared. The permanent scroll bars keep the visible area from changing size as text
// is typed.
QPlainTextEdit *makeMemo(const char *name, QWidget *parent)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return memo;
}

// Draws the tick of a single-choice variant as a radio button: exactly one variant is right.
class RadioItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Set by showAnswers for each choice question; false brings back the ordinary check boxes, so
    // one list serves both kinds.
    bool radio = true;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The option passed in does not carry the item's text and check state yet; initStyleOption
        // fills them into the copy from the model.
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        if (!radio || !(opt.features & QStyleOptionViewItem::HasCheckIndicator)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        // This must be asked while HasCheckIndicator is still set, because the style reserves room
        // for the indicator only with that flag.
        const QRect indicator = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);
        const bool ticked = opt.checkState == Qt::Checked;
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);

        QStyleOptionButton button;
        button.rect = indicator;
        button.state = QStyle::State_Enabled | (ticked ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorRadioButton, &button, painter, widget);

        // The text keeps its place beside the indicator.
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        // The item control may paint a background of its own, which would cover the radio button
        // if it started at the old left edge. An indicator at x = 3 that is 13 wide has right() =
        // 15, so the text part starts at 16.
        opt.rect.setLeft(indicator.right() + 1);
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    }
};

}  // namespace

// Gives the memo's text in stored form; storeAnswers uses it to undo the conversion that
// setMemoLines made for display.
QByteArray memoLines(const QPlainTextEdit *memo)
{
    return memotext::listToStored(memo->toPlainText());
}

// Replacing the text makes the memo emit textChanged, so a caller that only displays stored data
// must raise m_filling first, as showAnswers does.
void setMemoLines(QPlainTextEdit *memo, const QByteArray &linesText)
{
    memo->setPlainText(memotext::listFromStored(linesText));
}

// All pages are built up front, so the widget pointers are valid whichever kind of question comes
// first. Pages are selected by pointer, so the order in which they are added to the stack does not
// matter.
TAnswerPanels::TAnswerPanels(QWidget *parent)
    : QWidget(parent)
    , m_pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("PAnswers"));
    m_radioPanel = makeRadioCheckPanel();
    m_sopostPanel = makeSopostPanel();
    m_enterPanel = makeEnterPanel();
    m_sortPanel = makeSortPanel();
    for (QWidget *panel : {m_radioPanel, m_sopostPanel, m_enterPanel, m_sortPanel})
        m_pages->addWidget(panel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
}

// Puts a space before text that begins with the small Cyrillic letter U+044F: "яблоко" becomes "
// яблоко", while "груша" stays as it is. The space becomes part of the item's text and is stored
// with it. Editing such an item does not add a second one, since its text now begins with the
// space.
QString TAnswerPanels::enteredText(const QString &typed)
{
    return typed.startsWith(QChar(0x044F)) ? QLatin1Char(' ') + typed : typed;
}

// Creates the new, change and delete commands for one list and returns their column of buttons,
// which the caller must put into a layout. Names, captions, hints and commands are matched by
// position, so names has to come in that same order.
QVBoxLayout *TAnswerPanels::addVariantCommands(QWidget *panel, QListWidget *list,
                                               const std::array<const char *, 3> &names)
{
    const QString captions[] = {QStringLiteral("Новый"), QStringLiteral("Изменить"), QStringLiteral("Удалить")};
    const QString hints[] = {QStringLiteral("Новый вариант ответа на вопрос"), QStringLiteral("Изменить вариант ответа"),
                             QStringLiteral("Удалить вариант ответа")};
    const std::function<void()> commands[] = {[this, list] { newVariant(list); }, [this, list] { changeVariant(list); },
                                              [this, list] { deleteVariant(list); }};
    auto *buttons = new QVBoxLayout;
    for (int i = 0; i < 3; ++i) {
        auto *action = new QAction(captions[i], panel);
        action->setObjectName(QLatin1String(names[i]));
        action->setToolTip(hints[i]);
        action->setStatusTip(hints[i]);
        connect(action, &QAction::triggered, this, commands[i]);
        panel->addAction(action);
        // The list needs the actions as well as the panel: both callers set ActionsContextMenu,
        // which builds the context menu from the list's own actions.
        list->addAction(action);
        auto *button = new QToolButton(panel);
        // The button takes its caption, tip and enabled state from the action and follows later
        // changes, so only the action has to be updated.
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(button);
    }
    connect(list, &QListWidget::itemDoubleClicked, this, [this, list] { changeVariant(list); });
    return buttons;
}

QWidget *TAnswerPanels::makeRadioCheckPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelRadioCheck"));
    m_radioList = new QListWidget(panel);
    m_radioList->setObjectName(QStringLiteral("RadioList"));
    m_radioList->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Lets eventFilter see the list's key presses before the list handles them.
    m_radioList->installEventFilter(this);
    // A view does not take ownership of its delegate, so the list is made its parent and deletes
    // it.
    m_radioDelegate = new RadioItemDelegate(m_radioList);
    m_radioList->setItemDelegate(m_radioDelegate);

    QVBoxLayout *buttons = addVariantCommands(panel, m_radioList, {"RadioNewAskCmd", "RadioChangeAskCmd", "RadioDelAskCmd"});
    // itemChanged fires for new text, flags and ticks alike, whether they come from the user or
    // from code; onItemTicked therefore has to check m_filling.
    connect(m_radioList, &QListWidget::itemChanged, this, &TAnswerPanels::onItemTicked);
    buttons->addStretch();
    auto *row = new QHBoxLayout;
    row->addWidget(m_radioList, 1);
    row->addLayout(buttons);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panelLabel(QStringLiteral("LRadioCheck"), QStringLiteral("Варианты ответов:"), panel));
    layout->addLayout(row);
    return panel;
}

QWidget *TAnswerPanels::makeSopostPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelSopost"));
    m_sopSource = makeMemo("MSopSource", panel);
    m_sopDest = makeMemo("MSopDest", panel);
    auto *splitter = new QSplitter(Qt::Horizontal, panel);
    splitter->addWidget(m_sopSource);
    splitter->addWidget(m_sopDest);
    QLabel *note = ui::namedLabel(QStringLiteral("LSopostNote"),
                                  QStringLiteral("Каждый элемент в первом списке должен соответствовать "
                                                 "элементу во втором списке"),
                                  panel);
    note->setWordWrap(true);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panelLabel(QStringLiteral("LSopost"), QStringLiteral("Сопоставления:"), panel));
    layout->addWidget(note);
    layout->addWidget(splitter, 1);
    // The flag is tested when the signal arrives, not when it is connected, so filling by
    // showAnswers stays silent and typing does not.
    for (QPlainTextEdit *memo : {m_sopSource, m_sopDest})
        connect(memo, &QPlainTextEdit::textChanged, this, [this] { if (!m_filling) Q_EMIT modified(); });
    return panel;
}

// Uses a plain editor rather than makeMemo, so long lines wrap here. The wrapping is only visual
// and adds no line breaks to the stored text.
QWidget *TAnswerPanels::makeEnterPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelEnter"));
    m_enter = new QPlainTextEdit(panel);
    m_enter->setObjectName(QStringLiteral("MEnter"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panelLabel(QStringLiteral("LEnter"), QStringLiteral("Правильные ответы:"), panel));
    layout->addWidget(m_enter, 1);
    connect(m_enter, &QPlainTextEdit::textChanged, this, [this] { if (!m_filling) Q_EMIT modified(); });
    return panel;
}

// The order of the rows is itself the data here, as listLines stores them from top to bottom.
// Hence the arrow buttons, and no ticks.
QWidget *TAnswerPanels::makeSortPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelSort"));
    m_sortList = new QListWidget(panel);
    m_sortList->setObjectName(QStringLiteral("SortList"));
    m_sortList->setContextMenuPolicy(Qt::ActionsContextMenu);

    QVBoxLayout *buttons = addVariantCommands(panel, m_sortList, {"ASortAdd", "ASortEdit", "ASortDel"});
    auto *upDown = new QWidget(panel);
    upDown->setObjectName(QStringLiteral("SortUpDown"));
    auto *arrows = new QHBoxLayout(upDown);
    arrows->setContentsMargins(0, 0, 0, 0);
    auto *up = new QToolButton(upDown);
    up->setObjectName(QStringLiteral("SortUp"));
    up->setArrowType(Qt::UpArrow);
    up->setToolTip(QStringLiteral("Вверх"));
    auto *down = new QToolButton(upDown);
    down->setObjectName(QStringLiteral("SortDown"));
    down->setArrowType(Qt::DownArrow);
    down->setToolTip(QStringLiteral("Вниз"));
    arrows->addWidget(up);
    arrows->addWidget(down);
    connect(up, &QToolButton::clicked, this, [this] { moveSortItem(-1); });
    connect(down, &QToolButton::clicked, this, [this] { moveSortItem(1); });
    buttons->addWidget(upDown);
    buttons->addStretch();

    auto *row = new QHBoxLayout;
    row->addWidget(m_sortList, 1);
    row->addLayout(buttons);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panelLabel(QStringLiteral("LSort"), QStringLiteral("Список ответов:"), panel));
    layout->addLayout(row);
    return panel;
}

// Replaces the whole contents of the list. On the radio list, setting flags and ticks raises
// itemChanged, so the caller must hold m_filling.
void TAnswerPanels::fillList(QListWidget *list, const QByteArray &linesText, bool checkable)
{
    list->clear();
    for (const QByteArray &line : lines::split(linesText)) {
        auto *item = new QListWidgetItem(cp1251::toUnicode(line), list);
        if (checkable) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // The flag only allows toggling; an item shows an indicator only once it has a check
            // state, even an unticked one.
            item->setCheckState(Qt::Unchecked);
        }
    }
}

// Loads row entry.Index of the table that belongs to entry.Kind and brings up the matching page.
// m_filling is held from start to end, so showing a question never emits modified(). A kind
// without a page here leaves the current page and its contents alone.
void TAnswerPanels::showAnswers(const TKVTest &test, const TQuestionTableItem &entry)
{
    m_filling = true;
    const TQuestions &q = test.Questions;
    switch (entry.Kind) {
    case qkRadio:
    case qkCheck: {
        m_singleChoice = entry.Kind == qkRadio;
        // The cast holds because makeRadioCheckPanel creates exactly this delegate type; a
        // different delegate there would need a change here.
        static_cast<RadioItemDelegate *>(m_radioDelegate)->radio = m_singleChoice;
        m_pages->setCurrentWidget(m_radioPanel);
        const QByteArray answers = m_singleChoice ? q.Radio.value(entry.Index).Answers
                                                  : q.Check.value(entry.Index).Answers;
        fillList(m_radioList, answers, true);
        for (int i = 0; i < m_radioList->count(); ++i) {
            // Right is a row number for single choice but a list of flags for multiple choice. A
            // single-choice Right of 2 ticks just the third row; a row without a stored flag comes
            // up unticked.
            const bool right = m_singleChoice ? i == q.Radio.value(entry.Index).Right
                                              : q.Check.value(entry.Index).Right.value(i);
            m_radioList->item(i)->setCheckState(right ? Qt::Checked : Qt::Unchecked);
        }
        break;
    }
    case qkSopost:
        m_pages->setCurrentWidget(m_sopostPanel);
        setMemoLines(m_sopSource, q.Sopost.value(entry.Index).Left);
        setMemoLines(m_sopDest, q.Sopost.value(entry.Index).Right);
        break;
    case qkEnter:
        m_pages->setCurrentWidget(m_enterPanel);
        setMemoLines(m_enter, q.Enter.value(entry.Index).Answers);
        break;
    case qkSort:
        m_pages->setCurrentWidget(m_sortPanel);
        fillList(m_sortList, q.Sort.value(entry.Index).Items, false);
        break;
    default:
        break;
    }
    m_filling = false;
}

// Writes the page back into the row it was shown from. The widgets do not know which question they
// hold, so an entry other than the displayed one would receive the wrong answers. An index past
// the end of its table is ignored.
void TAnswerPanels::storeAnswers(TKVTest &test, const TQuestionTableItem &entry) const
{
    TQuestions &q = test.Questions;
    switch (entry.Kind) {
    case qkRadio: {
        if (entry.Index >= q.Radio.size())
            return;
        TRadioQuestion &row = q.Radio[entry.Index];
        // Without variants the text is emptied directly and Right keeps its earlier value.
        if (m_radioList->count() == 0) {
            row.Answers.clear();
            return;
        }
        row.Answers = listLines(m_radioList);
        // Row 0 counts as right when nothing is ticked. Otherwise the first ticked row wins: off,
        // off, on gives 2.
        row.Right = 0;
        for (int i = 0; i < m_radioList->count(); ++i) {
            if (m_radioList->item(i)->checkState() == Qt::Checked) {
                row.Right = quint8(i);
                break;
            }
        }
        break;
    }
    case qkCheck: {
        if (entry.Index >= q.Check.size())
            return;
        TCheckQuestion &row = q.Check[entry.Index];
        if (m_radioList->count() == 0) {
            row.Answers.clear();
            return;
        }
        row.Answers = listLines(m_radioList);
        // Rebuilt from nothing so that the flags match the lines of Answers one to one: three rows
        // with the first and last ticked give true, false, true.
        row.Right.clear();
        for (int i = 0; i < m_radioList->count(); ++i)
            row.Right.append(m_radioList->item(i)->checkState() == Qt::Checked);
        break;
    }
    case qkSopost:
        if (entry.Index < q.Sopost.size()) {
            q.Sopost[entry.Index].Left = memoLines(m_sopSource);
            q.Sopost[entry.Index].Right = memoLines(m_sopDest);
        }
        break;
    case qkEnter:
        if (entry.Index < q.Enter.size())
            q.Enter[entry.Index].Answers = memoLines(m_enter);
        break;
    case qkSort:
        if (entry.Index < q.Sort.size())
            q.Sort[entry.Index].Items = listLines(m_sortList);
        break;
    default:
        break;
    }
}

// Appends the typed text as a new last row; when the dialog returns no text, nothing changes. Rows
// of the radio list also get an unticked indicator, rows of the sort list do not.
void TAnswerPanels::newVariant(QListWidget *list)
{
    const std::optional<QString> typed = ui::messages().askText(
        creatorText("sEditOtvetVariant"), creatorText("sEnterOtvetVariant"), QString());
    if (!typed)
        return;
    // The item is already in the list when its flags are set, which raises itemChanged. Without
    // the flag, onItemTicked would make the new variant the right one in a single-choice question.
    m_filling = true;
    auto *item = new QListWidgetItem(enteredText(*typed), list);
    if (list == m_radioList) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    m_filling = false;
    // This also selects the row, which the change, delete and move commands require, so they can
    // act on it at once.
    list->setCurrentItem(item);
    Q_EMIT modified();
}

void TAnswerPanels::changeVariant(QListWidget *list)
{
    QListWidgetItem *item = list->currentItem();
    // An item can be current without being selected, so both are checked before the command acts
    // on it.
    if (!item || !item->isSelected())
        return;
    const std::optional<QString> typed = ui::messages().askText(
        creatorText("sEditOtvetVariant"), creatorText("sEnterOtvetVariant"), item->text());
    if (typed) {
        // Changing the text raises itemChanged too; unmuted, rewording a single-choice variant
        // would tick it as the right one.
        m_filling = true;
        item->setText(enteredText(*typed));
        m_filling = false;
    }
    Q_EMIT modified();
}

void TAnswerPanels::deleteVariant(QListWidget *list)
{
    QListWidgetItem *item = list->currentItem();
    if (list->count() == 0 || !item || !item->isSelected())
        return;
    // takeItem hands ownership to the caller, so the item has to be deleted here.
    delete list->takeItem(list->row(item));
    Q_EMIT modified();
}

// Moves the selected item by step rows, -1 for up and 1 for down. A target outside the list is
// refused: in a list of three, row 2 with step 1 gives 3 and nothing happens.
void TAnswerPanels::moveSortItem(int step)
{
    QListWidgetItem *item = m_sortList->currentItem();
    if (!item || !item->isSelected())
        return;
    const int row = m_sortList->row(item);
    const int target = row + step;
    if (target < 0 || target >= m_sortList->count())
        return;
    // The target needs no correction after the removal. Moving A down in A, B, C leaves B, C, and
    // inserting at 1 gives B, A, C. The item is out of the list only between these two calls and
    // is not deleted.
    m_sortList->takeItem(row);
    m_sortList->insertItem(target, item);
    // The selection follows the item, so that repeated clicks keep moving it.
    m_sortList->setCurrentItem(item);
    Q_EMIT modified();
}

// Handles changes made by the user in the radio list. In a single-choice question, clicking the
// row that is already ticked unticks it first, and this slot ticks it again, so a click never
// leaves the question without a right answer.
void TAnswerPanels::onItemTicked(QListWidgetItem *item)
{
    if (m_filling)
        return;
    // The setCheckState calls below raise itemChanged again; the flag makes those nested calls
    // return at once.
    m_filling = true;
    if (m_singleChoice) {
        // Exactly one variant is right: the one just ticked.
        for (int i = 0; i < m_radioList->count(); ++i)
            m_radioList->item(i)->setCheckState(Qt::Unchecked);
        item->setCheckState(Qt::Checked);
        m_radioList->setCurrentItem(item);
    }
    m_filling = false;
    Q_EMIT modified();
}

// Adds keyboard commands to the radio list, the one widget this filter is installed on. Returning
// true stops the list from handling the key as well; everything else goes on to the base class.
bool TAnswerPanels::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_radioList && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Key_Return is the main key and Key_Enter the one on the keypad, so both are needed.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            changeVariant(m_radioList);
            return true;
        }
        if (key->key() == Qt::Key_Comma) {
            deleteVariant(m_radioList);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
