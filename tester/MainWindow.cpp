/*
 * Runs one attempt at a test in a frameless window: it shows a question, collects the answer from
 * the widgets and hands it to the session. The session decides which question follows, whether a
 * hint is due and when time is up; the window only draws the result. startAttempt must be called
 * once after construction, and from then on button clicks, LED clicks and a one-second timer drive
 * everything. The attempt ends through finish, reached from the last accepted answer, the timer or
 * the teacher. Dialogs such as the hint or the welcome are opened by hooks, which may be unset.
 */
#include "tester/MainWindow.h"

#include "common/Cp1251.h"
#include "common/DateTime.h"
#include "common/EventLog.h"
#include "common/Lines.h"
#include "results/Scoring.h"
#include "richtext/RichText.h"
#include "tester/MatchingBoard.h"
#include "tester/ResizeBand.h"
#include "tester/TitleBar.h"
#include "tester/core/Messages.h"
#include "ui/HtmlLabel.h"
#include "ui/LedStrip.h"
#include "ui/MessageService.h"
#include "ui/NamedLabel.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

namespace {

using ui::namedLabel;

// Serves both as the window's object name and as the title of its log entries.
constexpr auto kForm = "FMain";

QString timeText(qint64 seconds)
{
    // A negative count, such as -3 seconds after the limit has passed, is shown as 0.
    return datetime::formatDuration(datetime::fromSeconds(qMax<qint64>(0, seconds)));
}

QPushButton *namedButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

}  // namespace

// Builds a session of its own, with an empty user and default settings, for running a test without
// a sign-in.
TFMain::TFMain(TKVTest &test, const TShowOptions &options, RandomSource random, QWidget *parent)
    : TFMain(std::make_unique<AttemptSession>(test, SignedInUser{}, AttemptSession::Settings{},
                                              AttemptSession::Services{std::move(random), &QDateTime::currentDateTime, {}}),
             nullptr, options, parent)
{
    // Changes the caller's document, not a copy.
    test.AskPassword = false;
}

TFMain::TFMain(AttemptSession &session, const TShowOptions &options, QWidget *parent)
    : TFMain(nullptr, &session, options, parent)
{
}

// Both public constructors end here, and exactly one of own and shared must be set. The
// initialiser of m_session reads m_ownSession, so m_ownSession has to be declared before it. A
// shared session and the options are held by reference and must outlive the window.
TFMain::TFMain(std::unique_ptr<AttemptSession> own, AttemptSession *shared, const TShowOptions &options,
               QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_ownSession(std::move(own))
    , m_session(m_ownSession ? *m_ownSession : *shared)
    , m_options(options)
{
    setObjectName(QString::fromLatin1(kForm));
    setWindowTitle(QStringLiteral("Тестирование"));
    setMinimumSize(580, 300);
    LogEvent(kForm, QStringLiteral("CREATE"));

    auto *layout = new QVBoxLayout(this);
    // The margins leave a strip of the band's width free on each side, since a frameless window
    // gets no resize border from the system.
    layout->setContentsMargins(ResizeBand::kWidth, ResizeBand::kWidth, ResizeBand::kWidth, ResizeBand::kWidth);
    layout->addWidget(buildHeader());
    // Must exist before buildQuestionPages, which adds its pages to it.
    m_container = new QStackedWidget(this);
    m_container->setObjectName(QStringLiteral("Container"));
    buildQuestionPages();
    layout->addWidget(m_container, 1);
    layout->addWidget(buildButtons());
    layout->addWidget(buildIndicators());

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer"));
    // Only prepared here; startAttempt starts the timer, so a window that is built but not started
    // doesn't tick.
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TFMain::TimerTimer);
    // A dialog of the tester over this window is no leaving: only the program as a whole counts.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &TFMain::applicationStateChanged);
    applyPanelOptions();
    new ResizeBand(this);
}

TFMain::~TFMain()
{
    LogEvent(kForm, QStringLiteral("DESTROY"));
}

QWidget *TFMain::buildHeader()
{
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("PHeader"));
    auto *layout = new QVBoxLayout(m_header);
    layout->setContentsMargins(4, 2, 4, 2);

    m_titleBar = new TitleBar(QStringLiteral("LName"), m_header);
    auto *menu = new QMenu(m_titleBar);
    // The hook is looked up when the item is chosen, so it may be set after the window is built.
    QAction *about = menu->addAction(QStringLiteral("О программе..."), this, [this] {
        if (m_hooks.showAbout)
            m_hooks.showAbout();
    });
    about->setObjectName(QStringLiteral("AAbout"));
    m_titleBar->setMenu(menu);
    m_titleBar->addButton(TitleBar::Button::Minimize, QStringLiteral("NavBtnMin"));
    m_titleBar->addButton(TitleBar::Button::Maximize, QStringLiteral("NavBtnMax"));
    m_titleBar->addButton(TitleBar::Button::Close, QStringLiteral("NavBtnClose"));
    // The close icon ends the program at once; the unfinished-attempt record stays.
    connect(m_titleBar, &TitleBar::closeClicked, this, &QWidget::close);
    layout->addWidget(m_titleBar);

    m_info = new ui::HtmlLabel(m_header);
    m_info->setObjectName(QStringLiteral("LInfo"));
    layout->addWidget(m_info);

    auto *counters = new QHBoxLayout;
    m_questionPanel = new QWidget(m_header);
    m_questionPanel->setObjectName(QStringLiteral("PQuestion"));
    auto *q = new QHBoxLayout(m_questionPanel);
    q->setContentsMargins(0, 0, 0, 0);
    m_currentQuestion = namedLabel(QStringLiteral("LCurrentQuestion"), QStringLiteral("0"), m_questionPanel);
    m_questionCount = namedLabel(QStringLiteral("LQuestionCount"), QStringLiteral("0"), m_questionPanel);
    q->addWidget(namedLabel(QStringLiteral("LQuestion"), QStringLiteral("Вопрос  "), m_questionPanel));
    q->addWidget(m_currentQuestion);
    q->addWidget(namedLabel(QStringLiteral("LOf"), QStringLiteral("  из  "), m_questionPanel));
    q->addWidget(m_questionCount);
    counters->addWidget(m_questionPanel);
    counters->addStretch(1);

    m_timePanel = new QWidget(m_header);
    m_timePanel->setObjectName(QStringLiteral("PTime"));
    auto *t = new QHBoxLayout(m_timePanel);
    t->setContentsMargins(0, 0, 0, 0);
    m_elapsed = namedLabel(QStringLiteral("LTimeLeft"), QStringLiteral("0:00:00"), m_timePanel);
    m_remaining = namedLabel(QStringLiteral("LTimeExp"), QStringLiteral("0:00:00"), m_timePanel);
    t->addWidget(namedLabel(QStringLiteral("LTimePassed"), QStringLiteral("Времени прошло:  "), m_timePanel));
    t->addWidget(m_elapsed);
    t->addSpacing(16);
    t->addWidget(namedLabel(QStringLiteral("LTimeRemain"), QStringLiteral("Времени осталось:  "), m_timePanel));
    t->addWidget(m_remaining);
    counters->addWidget(m_timePanel);
    layout->addLayout(counters);
    return m_header;
}

// Builds one page with the wording above and the answer area below, and returns the new text view
// through rich. The scroll area takes ownership of answerArea, which is why callers create it
// without a parent.
QWidget *TFMain::questionPage(const QString &name, QTextEdit *&rich, QWidget *answerArea)
{
    auto *page = new QWidget(m_container);
    page->setObjectName(name);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Vertical, page);
    rich = new QTextEdit(splitter);
    // Takes the name without its first and last letter: "PRadioQ" gives "Radio", so the view is
    // called "RichRadio".
    rich->setObjectName(QStringLiteral("Rich") + name.mid(1, name.size() - 2));
    rich->setReadOnly(true);
    splitter->addWidget(rich);
    auto *scroll = new QScrollArea(splitter);
    scroll->setWidgetResizable(true);
    scroll->setWidget(answerArea);
    splitter->addWidget(scroll);
    // The wording is usually short; the answers get the larger part.
    splitter->setSizes({2, 3});
    layout->addWidget(splitter);
    addFontMenu(answerArea);
    m_container->addWidget(page);
    return page;
}

void TFMain::buildQuestionPages()
{
    // Page kind + 1 shows a question of that kind; page 0 shows nothing (an unknown kind).
    m_container->addWidget(new QWidget(m_container));

    // Each questionPage call below appends the next page, so their order must match the kind
    // values. Moving one would show a question on another kind's page.
    m_groupRadio = new QWidget;
    m_groupRadio->setObjectName(QStringLiteral("GroupRadio"));
    // The constructor installs the layout on m_groupRadio; ShowRadio reaches it again through
    // layout().
    new QVBoxLayout(m_groupRadio);
    m_groupRadio->layout()->setAlignment(Qt::AlignTop);
    // The group allows one checked button at a time and reports its id, which ShowRadio sets to
    // the variant's index.
    m_radioButtons = new QButtonGroup(this);
    questionPage(QStringLiteral("PRadioQ"), m_richRadio, m_groupRadio);

    m_groupCheck = new QListWidget;
    m_groupCheck->setObjectName(QStringLiteral("GroupCheck"));
    questionPage(QStringLiteral("PCheckQ"), m_richCheck, m_groupCheck);

    auto *sopostArea = new QWidget;
    sopostArea->setObjectName(QStringLiteral("GroupSopost"));
    auto *sopostLayout = new QVBoxLayout(sopostArea);
    m_board = new MatchingBoard(sopostArea);
    sopostLayout->addWidget(m_board);
    sopostLayout->addStretch(1);
    auto *help = new ui::HtmlLabel(QStringLiteral("<link>Помощь >>></link>"), sopostArea);
    help->setObjectName(QStringLiteral("JvHTLabel1"));
    connect(help, &ui::HtmlLabel::linkClicked, this, [] {
        ui::messages().message(testerText("sMatchingHelp"));
    });
    sopostLayout->addWidget(help);
    questionPage(QStringLiteral("PSopostQ"), m_richSopost, sopostArea);

    auto *enterArea = new QWidget;
    auto *enterLayout = new QHBoxLayout(enterArea);
    enterLayout->addWidget(namedLabel(QStringLiteral("LAnswer"), QStringLiteral("Ответ:"), enterArea));
    m_groupEnter = new QLineEdit(enterArea);
    m_groupEnter->setObjectName(QStringLiteral("GroupEnter"));
    // Enter accepts the typed answer, as the button does; not while the hint is offered.
    connect(m_groupEnter, &QLineEdit::returnPressed, this, [this] {
        if (!m_btnCheck->isHidden())
            BtnCheckClick();
    });
    enterLayout->addWidget(m_groupEnter, 1);
    enterLayout->setAlignment(Qt::AlignTop);
    questionPage(QStringLiteral("PEnterQ"), m_richEnter, enterArea);

    auto *sortArea = new QWidget;
    auto *sortLayout = new QHBoxLayout(sortArea);
    m_sortList = new QListWidget(sortArea);
    m_sortList->setObjectName(QStringLiteral("SortList"));
    sortLayout->addWidget(m_sortList, 1);
    auto *sortButtons = new QVBoxLayout;
    auto *up = namedButton(QStringLiteral("SortListUp"), QStringLiteral("Вверх"), sortArea);
    auto *down = namedButton(QStringLiteral("SortListDown"), QStringLiteral("Вниз"), sortArea);
    connect(up, &QPushButton::clicked, this, [this] { moveSortItem(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveSortItem(1); });
    sortButtons->addWidget(up);
    sortButtons->addWidget(down);
    sortButtons->addStretch(1);
    sortLayout->addLayout(sortButtons);
    questionPage(QStringLiteral("PSortQ"), m_richSort, sortArea);
}

// Remembers the area and gives it a menu of font sizes. A size chosen on one page goes to the
// areas of all pages, so it stays the same when the next question is of another kind.
void TFMain::addFontMenu(QWidget *answerArea)
{
    m_answerAreas.append(answerArea);
    answerArea->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(answerArea, &QWidget::customContextMenuRequested, this, [this, answerArea](const QPoint &at) {
        QMenu menu;
        menu.setObjectName(QStringLiteral("FontMenu"));
        for (int size : {24, 18, 14, 10, 8})
            menu.addAction(testerText("sAnswerFont").arg(size), this, [this, size] { setAnswerFont(size); });
        menu.exec(answerArea->mapToGlobal(at));
    });
}

void TFMain::setAnswerFont(int points)
{
    for (QWidget *area : m_answerAreas) {
        // Starts from the area's own font, so only the size changes. Child widgets without a size
        // of their own inherit it, including radio buttons created later.
        QFont font = area->font();
        font.setPointSize(points);
        area->setFont(font);
    }
}

QWidget *TFMain::buildButtons()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("PBtns"));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 2, 4, 2);
    m_btnCheck = namedButton(QStringLiteral("BtnCheck"), QStringLiteral("Принять ответ"), bar);
    m_btnNext = namedButton(QStringLiteral("BtnNext"), QStringLiteral("Далее"), bar);
    m_btnHint = namedButton(QStringLiteral("BtnHint"), QStringLiteral("Подсказка"), bar);
    m_btnBack = namedButton(QStringLiteral("BtnBack"), QStringLiteral("Назад"), bar);
    m_btnForward = namedButton(QStringLiteral("BtnForward"), QStringLiteral("Вперед"), bar);
    m_btnCheck->setDefault(true);
    // Next and Hint appear only while a hint is offered, in place of Check.
    m_btnNext->hide();
    m_btnHint->hide();
    layout->addWidget(m_btnCheck);
    layout->addWidget(m_btnNext);
    layout->addWidget(m_btnHint);
    layout->addStretch(1);
    layout->addWidget(m_btnBack);
    layout->addWidget(m_btnForward);
    connect(m_btnCheck, &QPushButton::clicked, this, &TFMain::BtnCheckClick);
    connect(m_btnNext, &QPushButton::clicked, this, &TFMain::BtnNextClick);
    connect(m_btnHint, &QPushButton::clicked, this, &TFMain::BtnHintClick);
    connect(m_btnBack, &QPushButton::clicked, this, &TFMain::BtnBackClick);
    connect(m_btnForward, &QPushButton::clicked, this, &TFMain::BtnForwardClick);
    return bar;
}

QWidget *TFMain::buildIndicators()
{
    m_indicatorPanel = new QWidget(this);
    m_indicatorPanel->setObjectName(QStringLiteral("PIndicates"));
    auto *layout = new QHBoxLayout(m_indicatorPanel);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(namedLabel(QStringLiteral("LIndicates"), QStringLiteral("Индикаторы ответов:"), m_indicatorPanel));
    m_leds = new ui::TJvLEDScrollingWindow(m_indicatorPanel);
    m_leds->setObjectName(QStringLiteral("LEDScrollingWindow"));
    layout->addWidget(m_leds, 1);
    connect(m_leds, &ui::TJvLEDScrollingWindow::ledClicked, this, &TFMain::LEDClick);
    return m_indicatorPanel;
}

// Only visibility changes: the clocks run on behind a hidden panel. The time and question panels
// sit inside the header, so hiding the header hides them whatever their own options say.
void TFMain::applyPanelOptions()
{
    m_header->setVisible(m_options.Header);
    m_timePanel->setVisible(m_options.Time);
    m_questionPanel->setVisible(m_options.CurrentQuestion);
    m_indicatorPanel->setVisible(m_options.Indicators);
}

// Keeps the caption, so that setNotice can build on it; setting a new one removes a shown notice.
void TFMain::setInfo(const QString &caption)
{
    m_infoCaption = caption;
    m_info->setCaption(caption);
}

void TFMain::setNotice(const QString &notice)
{
    // Built from the saved caption and not from the shown text, so a second notice replaces the
    // first. The notice is escaped because the label reads markup: a "<" in it would otherwise
    // start a tag.
    m_info->setCaption(m_infoCaption + QStringLiteral(" — <b>") + notice.toHtmlEscaped() + QStringLiteral("</b>"));
}

// Only shows the change; the session must already have the extra minutes. The clocks are redrawn
// here so the new time doesn't wait for the next tick.
void TFMain::showAddedTime(int minutes)
{
    showClocks();
    setNotice(testerText("sTeacherAddedTime").arg(minutes));
}

void TFMain::endByTeacher()
{
    // Ends as a timeout does: the finish hook gets true, and an answer not yet accepted isn't
    // handed to the session.
    finish(true);
}

// Starts the session and brings the window to its first question. It doesn't reset m_endShown or
// enable the Check button again, so a window serves one attempt.
void TFMain::startAttempt()
{
    const TTestDetails &d = details();
    m_btnBack->setVisible(d.AllowSkip);
    m_btnForward->setVisible(d.AllowSkip);
    m_titleBar->setCaption(cp1251::toUnicode(d.Name));

    // Comes before the LEDs and the first question, which are both taken from items().
    m_session.start();
    m_leds->clearLeds();
    m_leds->CreateLeds(int(items().size()));
    showClocks();

    m_questionCount->setText(QString::number(d.AskCount));
    if (!items().isEmpty())
        ShowQuestion(0);
    // A description of 3 bytes or fewer counts as none; from 4 bytes on it is shown. The first
    // question is already in place behind the welcome.
    if (d.ShowWelcome && d.Description.size() > 3 && m_hooks.showWelcome)
        m_hooks.showWelcome(d.Description);
    // Started after the welcome hook returns, so no tick reaches the session while a modal welcome
    // is open.
    m_timer->start();
    LogEvent(kForm, QStringLiteral("END INIT"));
}

void TFMain::showRich(QTextEdit *view, const QByteArray &rtf)
{
    richtext::readRtf(rtf, *view->document());
}

// Fetches the question from the session, fills the page of its kind and then switches to it. The
// index counts from 0 and the label from 1, so index 0 shows as question 1.
void TFMain::ShowQuestion(int index)
{
    const ShownQuestion question = m_session.show(index);
    m_currentQuestion->setText(QString::number(index + 1));
    // The empty page comes first, so a question of unknown kind leaves it in view instead of the
    // previous question. AnswerGiven then reports no answer.
    m_container->setCurrentIndex(0);
    switch (question.kind) {
    case qkRadio: ShowRadio(question); break;
    case qkCheck: ShowCheck(question); break;
    case qkSopost: ShowSopost(question); break;
    case qkEnter: ShowEnter(question); break;
    case qkSort: ShowSort(question); break;
    default: return;
    }
    m_container->setCurrentIndex(question.kind + 1);
    // The typed answer takes the keys at once; otherwise they would press the button that
    // accepted the previous answer.
    if (question.kind == qkEnter)
        m_groupEnter->setFocus();
}

void TFMain::ShowRadio(const ShownQuestion &question)
{
    if (!question.exists)
        return;
    // buttons() returns a copy of the list, so removing entries doesn't disturb the loop. Deleting
    // a button also takes it out of the layout.
    for (QAbstractButton *b : m_radioButtons->buttons()) {
        m_radioButtons->removeButton(b);
        delete b;
    }
    for (int i = 0; i < question.variants.size(); ++i) {
        auto *button = new QRadioButton(cp1251::toUnicode(question.variants[i]), m_groupRadio);
        button->setObjectName(QStringLiteral("Variant%1").arg(i));
        // The index as id is what shownAnswer later passes on as radioSelected; with nothing
        // checked the group gives -1.
        m_radioButtons->addButton(button, i);
        m_groupRadio->layout()->addWidget(button);
    }
    showRich(m_richRadio, question.text);
}

void TFMain::ShowCheck(const ShownQuestion &question)
{
    if (!question.exists)
        return;
    m_groupCheck->clear();
    for (const QByteArray &variant : question.variants) {
        auto *item = new QListWidgetItem(cp1251::toUnicode(variant), m_groupCheck);
        // The flags leave out selection, so a click can tick a row but not highlight it.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // Needed for the box to appear at all: a list item without a check state is drawn without
        // one.
        item->setCheckState(Qt::Unchecked);
    }
    showRich(m_richCheck, question.text);
}

void TFMain::ShowSopost(const ShownQuestion &question)
{
    if (!question.exists)
        return;
    showRich(m_richSopost, question.text);
    m_board->setItems(question.left, question.right);
}

void TFMain::ShowEnter(const ShownQuestion &question)
{
    if (!question.exists)
        return;
    m_groupEnter->clear();
    showRich(m_richEnter, question.text);
}

void TFMain::ShowSort(const ShownQuestion &question)
{
    if (!question.exists)
        return;
    m_sortList->clear();
    for (const QByteArray &item : question.items)
        m_sortList->addItem(cp1251::toUnicode(item));
    showRich(m_richSort, question.text);
}

// Moves the current item one place up (-1) or down (1) and keeps it current, so repeated clicks
// carry the same item on.
void TFMain::moveSortItem(int step)
{
    const int row = m_sortList->currentRow();
    const int target = row + step;
    // The test of row is needed besides that of target: with no current row, -1 and a step of 1
    // give target 0, which looks valid. In a list of 4, row 3 moved down gives 4 and is refused.
    if (row < 0 || target < 0 || target >= m_sortList->count())
        return;
    // takeItem hands the item over to the caller, and insertItem gives it back to the list. With
    // a, b, c, d and b moved down, the list is a, c, d in between, and inserting at 2 gives a, c,
    // b, d.
    QListWidgetItem *item = m_sortList->takeItem(row);
    m_sortList->insertItem(target, item);
    m_sortList->setCurrentRow(target);
}

// Tells whether the page in view holds an answer, working back from page number to kind. Matching
// and sorting always count as answered, since their starting order is itself an answer. Typed
// spaces count too, as only an empty field is refused.
bool TFMain::AnswerGiven() const
{
    switch (m_container->currentIndex() - 1) {
    case qkRadio: return m_radioButtons->checkedId() >= 0;
    case qkCheck:
        for (int i = 0; i < m_groupCheck->count(); ++i) {
            if (m_groupCheck->item(i)->checkState() == Qt::Checked)
                return true;
        }
        return false;
    case qkEnter: return !m_groupEnter->text().isEmpty();
    case qkSopost:
    case qkSort: return true;
    default: return false;
    }
}

// Reads the widgets of all pages, not just the one in view, so fields of other kinds may hold
// leftovers of earlier questions. Only the field for the current question's kind means anything.
// Texts go back to Cp1251, the encoding the question's variants and items came in.
ShownAnswer TFMain::shownAnswer() const
{
    ShownAnswer a;
    a.radioSelected = m_radioButtons->checkedId();
    for (int i = 0; i < m_groupCheck->count(); ++i)
        a.checkTicked.append(m_groupCheck->item(i)->checkState() == Qt::Checked);
    a.pairs = m_board->pairTexts();
    a.entered = cp1251::fromUnicode(m_groupEnter->text());
    for (int i = 0; i < m_sortList->count(); ++i)
        a.sortItems.append(cp1251::fromUnicode(m_sortList->item(i)->text()));
    return a;
}

// Without an answer it only shows a message. Otherwise the session is asked for a hint: with none
// the answer is accepted at once, and with one the buttons change and acceptance waits for Hint or
// Next.
void TFMain::BtnCheckClick()
{
    if (finished() || items().isEmpty())
        return;
    if (!AnswerGiven()) {
        ui::messages().message(testerText("sNoAnswerChosen"));
        return;
    }
    const std::optional<QByteArray> hint = m_session.hintFor(shownAnswer());
    if (!hint) {
        AcceptAnswer();
        return;
    }
    // Kept for BtnHintClick, since the learner may also go on with Next and not read it.
    m_pendingHint = *hint;
    m_btnHint->show();
    m_btnCheck->hide();
    m_btnNext->show();
    m_btnBack->hide();
    m_btnForward->hide();
}

void TFMain::BtnHintClick()
{
    if (m_hooks.showHint)
        m_hooks.showHint(m_pendingHint);
    leaveHintState();
}

void TFMain::BtnNextClick()
{
    leaveHintState();
}

// Both ways out of the hint state meet here. The buttons are put back before the answer is
// accepted, because that shows the next question or ends the attempt. Back and Forward return only
// in tests that allow skipping, as in startAttempt.
void TFMain::leaveHintState()
{
    m_btnCheck->show();
    m_btnNext->hide();
    m_btnHint->hide();
    m_btnBack->setVisible(details().AllowSkip);
    m_btnForward->setVisible(details().AllowSkip);
    AcceptAnswer();
}

void TFMain::AcceptAnswer()
{
    if (finished())
        return;
    // Read before accept, which may change the session's current question; the LED must belong to
    // the question just answered.
    const int answered = current();
    const AttemptSession::Accepted accepted = m_session.accept(shownAnswer());
    // An answer with points other than 0 lights as right, so a partly right one does too.
    m_leds->showResult(answered, accepted.points != 0);
    if (accepted.next) {
        ShowQuestion(*accepted.next);
        return;
    }
    // No next question means the attempt is complete, which is an end without a timeout.
    finish(false);
}

void TFMain::applicationStateChanged(Qt::ApplicationState state)
{
    // Every state but active counts as away: inactive, hidden and suspended alike.
    m_session.setAway(state != Qt::ApplicationActive);
}

void TFMain::BtnForwardClick()
{
    if (finished())
        return;
    // The session picks the question to go to; without a target the current one stays. Back and
    // the LEDs work the same way.
    if (const auto target = m_session.forward())
        ShowQuestion(*target);
}

void TFMain::BtnBackClick()
{
    if (finished())
        return;
    if (const auto target = m_session.back())
        ShowQuestion(*target);
}

void TFMain::LEDClick(int index)
{
    if (finished())
        return;
    // AllowSkip isn't looked at here: whether the jump is allowed is left to jumpTo.
    if (const auto target = m_session.jumpTo(index))
        ShowQuestion(*target);
}

QString TFMain::elapsedText() const
{
    return timeText(clock().elapsedSeconds());
}

QString TFMain::remainingText() const
{
    // A test without a time limit shows zero as its remaining time.
    return clock().limited() ? timeText(clock().remainingSeconds()) : timeText(0);
}

void TFMain::showClocks()
{
    m_elapsed->setText(elapsedText());
    m_remaining->setText(remainingText());
}

void TFMain::TimerTimer()
{
    if (finished())
        return;
    // The session counts the time and reports when the limit is reached. The clocks are redrawn
    // before finish, so the last time shown is the one at which the attempt ended.
    const bool timedOut = m_session.tick();
    showClocks();
    if (timedOut)
        finish(true);
}

// The single end of an attempt; calls after the first do nothing, so the finish hook runs at most
// once.
void TFMain::finish(bool timedOut)
{
    if (m_endShown)
        return;
    // Set before the hook is called: a hook that opens a dialog keeps events running, and a second
    // call to finish could arrive in the meantime.
    m_endShown = true;
    m_timer->stop();
    m_btnCheck->setEnabled(false);
    if (m_hooks.finish)
        m_hooks.finish(timedOut);
}
