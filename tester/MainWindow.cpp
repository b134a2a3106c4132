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

constexpr auto kForm = "FMain";

QString timeText(qint64 seconds)
{
    return datetime::formatDuration(datetime::fromSeconds(qMax<qint64>(0, seconds)));
}

QPushButton *namedButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

}  // namespace

TFMain::TFMain(TKVTest &test, const TShowOptions &options, RandomSource random, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_test(test)
    , m_options(options)
    , m_random(std::move(random))
{
    setObjectName(QString::fromLatin1(kForm));
    setWindowTitle(QStringLiteral("Тестирование"));
    setMinimumSize(580, 300);
    LogEvent(kForm, QStringLiteral("CREATE"));
    m_test.AskPassword = false;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(ResizeBand::kWidth, ResizeBand::kWidth, ResizeBand::kWidth, ResizeBand::kWidth);
    layout->addWidget(buildHeader());
    m_container = new QStackedWidget(this);
    m_container->setObjectName(QStringLiteral("Container"));
    buildQuestionPages();
    layout->addWidget(m_container, 1);
    layout->addWidget(buildButtons());
    layout->addWidget(buildIndicators());

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer"));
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

QWidget *TFMain::questionPage(const QString &name, QTextEdit *&rich, QWidget *answerArea)
{
    auto *page = new QWidget(m_container);
    page->setObjectName(name);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Vertical, page);
    rich = new QTextEdit(splitter);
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

    m_groupRadio = new QWidget;
    m_groupRadio->setObjectName(QStringLiteral("GroupRadio"));
    new QVBoxLayout(m_groupRadio);
    m_groupRadio->layout()->setAlignment(Qt::AlignTop);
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

void TFMain::applyPanelOptions()
{
    m_header->setVisible(m_options.Header);
    m_timePanel->setVisible(m_options.Time);
    m_questionPanel->setVisible(m_options.CurrentQuestion);
    m_indicatorPanel->setVisible(m_options.Indicators);
}

void TFMain::setInfo(const QString &caption)
{
    m_infoCaption = caption;
    m_info->setCaption(caption);
}

void TFMain::setNotice(const QString &notice)
{
    m_info->setCaption(m_infoCaption + QStringLiteral(" — <b>") + notice.toHtmlEscaped() + QStringLiteral("</b>"));
}

void TFMain::addTime(qint64 seconds)
{
    m_clock.extend(seconds);
    showClocks();
}

void TFMain::endByTeacher()
{
    if (!m_finished)
        finish(true);
}

void TFMain::startAttempt()
{
    const TTestDetails &d = m_test.Header.Details;
    m_btnBack->setVisible(d.AllowSkip);
    m_btnForward->setVisible(d.AllowSkip);
    m_titleBar->setCaption(cp1251::toUnicode(d.Name));

    m_items = GenerateQuestionOrder(m_test, m_random);
    m_leds->clearLeds();
    m_leds->CreateLeds(int(m_items.size()));
    m_current = 0;
    m_clock = AttemptClock(d.TimeLimit);
    showClocks();

    m_questionCount->setText(QString::number(d.AskCount));
    if (!m_items.isEmpty())
        ShowQuestion(m_current);
    if (d.ShowWelcome && d.Description.size() > 3 && m_hooks.showWelcome)
        m_hooks.showWelcome(d.Description);
    m_timer->start();
    LogEvent(kForm, QStringLiteral("END INIT"));
}

void TFMain::showRich(QTextEdit *view, const QByteArray &rtf)
{
    richtext::readRtf(rtf, *view->document());
    m_items[m_current].QuestionText = cp1251::fromUnicode(richtext::plainText(*view->document()));
}

void TFMain::ShowQuestion(int index)
{
    m_current = index;
    m_currentQuestion->setText(QString::number(index + 1));
    m_container->setCurrentIndex(0);
    const TQuestionTableItem &row = m_test.Questions.QuestionTable[m_items[index].Question];
    switch (row.Kind) {
    case qkRadio: ShowRadio(row.Index); break;
    case qkCheck: ShowCheck(row.Index); break;
    case qkSopost: ShowSopost(row.Index); break;
    case qkEnter: ShowEnter(row.Index); break;
    case qkSort: ShowSort(row.Index); break;
    default: return;
    }
    m_container->setCurrentIndex(row.Kind + 1);
    // The typed answer takes the keys at once; otherwise they would press the button that
    // accepted the previous answer.
    if (row.Kind == qkEnter)
        m_groupEnter->setFocus();
}

void TFMain::ShowRadio(int row)
{
    if (row >= m_test.Questions.Radio.size())
        return;
    TRadioQuestion &r = m_test.Questions.Radio[row];
    if (shuffles())
        ShuffleRadio(r, m_random);
    for (QAbstractButton *b : m_radioButtons->buttons()) {
        m_radioButtons->removeButton(b);
        delete b;
    }
    const QByteArrayList variants = lines::split(r.Answers);
    for (int i = 0; i < variants.size(); ++i) {
        auto *button = new QRadioButton(cp1251::toUnicode(variants[i]), m_groupRadio);
        button->setObjectName(QStringLiteral("Variant%1").arg(i));
        m_radioButtons->addButton(button, i);
        m_groupRadio->layout()->addWidget(button);
    }
    showRich(m_richRadio, r.Text);
}

void TFMain::ShowCheck(int row)
{
    if (row >= m_test.Questions.Check.size())
        return;
    TCheckQuestion &r = m_test.Questions.Check[row];
    if (shuffles())
        ShuffleCheck(r, m_random);
    m_groupCheck->clear();
    for (const QByteArray &variant : lines::split(r.Answers)) {
        auto *item = new QListWidgetItem(cp1251::toUnicode(variant), m_groupCheck);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    showRich(m_richCheck, r.Text);
}

void TFMain::ShowSopost(int row)
{
    if (row >= m_test.Questions.Sopost.size())
        return;
    const TSopostQuestion &r = m_test.Questions.Sopost[row];
    showRich(m_richSopost, r.Text);
    const QByteArrayList left = shuffles() ? ShuffledMatchingSide(r.Left, m_random) : lines::split(r.Left);
    m_board->setItems(left, ShuffledMatchingRight(r, left, m_random));
}

void TFMain::ShowEnter(int row)
{
    if (row >= m_test.Questions.Enter.size())
        return;
    m_groupEnter->clear();
    showRich(m_richEnter, m_test.Questions.Enter[row].Text);
}

void TFMain::ShowSort(int row)
{
    if (row >= m_test.Questions.Sort.size())
        return;
    const TSortQuestion &r = m_test.Questions.Sort[row];
    m_sortList->clear();
    for (const QByteArray &item : ShuffledSortItems(r, m_random))
        m_sortList->addItem(cp1251::toUnicode(item));
    showRich(m_richSort, r.Text);
}

void TFMain::moveSortItem(int step)
{
    const int row = m_sortList->currentRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= m_sortList->count())
        return;
    QListWidgetItem *item = m_sortList->takeItem(row);
    m_sortList->insertItem(target, item);
    m_sortList->setCurrentRow(target);
}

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

qint8 TFMain::checkCurrent()
{
    return CheckAnswer(m_test, m_items[m_current], shownAnswer());
}

void TFMain::BtnCheckClick()
{
    if (m_finished || m_items.isEmpty())
        return;
    if (!AnswerGiven()) {
        ui::messages().message(testerText("sNoAnswerChosen"));
        return;
    }
    if (!m_education || checkCurrent() != 0) {
        AcceptAnswer();
        return;
    }
    const QByteArray hint = m_test.Questions.QuestionTable[m_items[m_current].Question].Hint;
    if (hint.isEmpty()) {
        AcceptAnswer();
        return;
    }
    m_pendingHint = hint;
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

void TFMain::leaveHintState()
{
    m_btnCheck->show();
    m_btnNext->hide();
    m_btnHint->hide();
    m_btnBack->setVisible(m_test.Header.Details.AllowSkip);
    m_btnForward->setVisible(m_test.Header.Details.AllowSkip);
    AcceptAnswer();
}

void TFMain::AcceptAnswer()
{
    if (m_finished)
        return;
    const qint8 points = checkCurrent();
    TShowQuestionsItem &item = m_items[m_current];
    if (points != 0)
        item.Balls = points;
    item.Answered = true;
    m_leds->showResult(m_current, points != 0);
    if (const auto next = attempt::NextUnanswered(m_items, m_current)) {
        ShowQuestion(*next);
        if (m_hooks.answered)
            m_hooks.answered();
        return;
    }
    finish(false);
}

int TFMain::answeredCount() const
{
    return int(std::count_if(m_items.cbegin(), m_items.cend(), [](const TShowQuestionsItem &item) { return item.Answered; }));
}

void TFMain::applicationStateChanged(Qt::ApplicationState state)
{
    const bool away = state != Qt::ApplicationActive;
    if (m_finished || m_items.isEmpty() || away == m_away)
        return;
    m_away = away;
    if (away)
        ++m_focusLosses;
}

void TFMain::BtnForwardClick()
{
    if (m_finished || !m_test.Header.Details.AllowSkip)
        return;
    if (const auto target = attempt::ForwardTarget(m_items, m_current))
        ShowQuestion(*target);
}

void TFMain::BtnBackClick()
{
    if (m_finished || !m_test.Header.Details.AllowSkip)
        return;
    if (const auto target = attempt::BackTarget(m_items, m_current))
        ShowQuestion(*target);
}

void TFMain::LEDClick(int index)
{
    if (m_finished || !m_test.Header.Details.AllowSkip || index < 0 || index >= m_items.size())
        return;
    if (!m_items[index].Answered)
        ShowQuestion(index);
}

QString TFMain::elapsedText() const
{
    return timeText(m_clock.elapsedSeconds());
}

QString TFMain::remainingText() const
{
    return m_clock.limited() ? timeText(m_clock.remainingSeconds()) : timeText(0);
}

void TFMain::showClocks()
{
    m_elapsed->setText(elapsedText());
    m_remaining->setText(remainingText());
}

void TFMain::TimerTimer()
{
    if (m_finished)
        return;
    const bool timedOut = m_clock.tick();
    if (m_away)
        ++m_secondsAway;
    showClocks();
    if (timedOut)
        finish(true);
}

void TFMain::finish(bool timedOut)
{
    m_finished = true;
    m_timer->stop();
    m_btnCheck->setEnabled(false);
    if (m_hooks.finish)
        m_hooks.finish(timedOut);
}
