/*
 * Drives the test editor: m_test is the document, and the widgets show one question of it at a
 * time, the one at m_currentIndex. ShowQuestion copies a question into the widgets and
 * StoreQuestion copies it back, so what is typed reaches the document only when StoreQuestion
 * runs, and that has to happen before the index moves on. Commands are named QActions shared by
 * the menus, the toolbar and the navigation bar. m_modified records unsaved changes; New, Open and
 * closing the window ask about them through QuerySave.
 */
#include "workshop/MainWindow.h"

#include "common/Cp1251.h"
#include "common/Format.h"
#include "ui/AboutBox.h"
#include "ui/Language.h"
#include "ui/LanguageChoice.h"
#include "ui/MakerAddresses.h"
#include "ui/ManualHelp.h"
#include "ui/MessageService.h"
#include "ui/TestFileDialogs.h"
#include "workshop/ActionIcons.h"
#include "workshop/AnswerPanels.h"
#include "workshop/CheckWindow.h"
#include "workshop/CriteriaDialog.h"
#include "workshop/EditorWindow.h"
#include "workshop/ExportDialog.h"
#include "workshop/ImportSummaryDialog.h"
#include "workshop/FoldPanel.h"
#include "workshop/GeneralOptionsDialog.h"
#include "workshop/NewQuestionDialog.h"
#include "workshop/PrintVariantsDialog.h"
#include "workshop/QuestionTextEditor.h"
#include "workshop/SecurityDialog.h"
#include "workshop/TestFileFilters.h"
#include "workshop/TimeDialog.h"
#include "workshop/core/MemoText.h"
#include "workshop/core/Messages.h"
#include "workshop/core/QuestionList.h"
#include "testdoc/Catalogue.h"
#include "testdoc/TestFile.h"
#include "ui/NamedLabel.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace questionlist;

namespace {

const QString kProgramCaption = QStringLiteral("Конструктор тестов");
const QString kScratchName = QStringLiteral("editor.~test");
const QString kLayoutGroup = QStringLiteral("Brindle/Quillet/FMain");

// One row for each question kind. The row number is cast to TQuestionKind when the action fires,
// so the rows must stay in the order of that enum. The captions are UTF-8 bytes and are read with
// fromUtf8.
struct KindAction {
    const char *name;
    const char *caption;
};
const KindAction kKindActions[kQuestionKindCount] = {
    {"ASingleNew", "Одиночный выбор"},
    {"AFewNew", "Множественный выбор"},
    {"ACompareNew", "Сопоставление"},
    {"AEnterNew", "Самостоятельный ввод"},
    {"ASortNew", "Порядок"},
};

// With no file name the layout goes to the platform's own per-user settings store; with one it
// goes to that file in INI format. Reading and writing both come through here, so they can't end
// up in different places.
std::unique_ptr<QSettings> layoutSettings(const QString &file)
{
    if (file.isEmpty())
        return std::make_unique<QSettings>(QStringLiteral("Kelvra"), QStringLiteral("workshop"));
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

}  // namespace

// The order of the steps matters. Actions come first because the menus, the navigation bar and the
// dialogs look them up by name; the panels must exist before restoreLayout folds and sizes them;
// ShowQuestion comes last because it touches widgets from all of these steps. m_chosenLanguage is
// read from m_options, since the parameter has already been moved from, so m_options has to be
// initialised before it.
TFMain::TFMain(layout::Places places, TCreatorOptions options, WorkshopServices services, QWidget *parent)
    : QMainWindow(parent)
    , m_places(std::move(places))
    , m_options(std::move(options))
    , m_chosenLanguage(m_options.Language)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("FMain"));
    setWindowTitle(kProgramCaption);
    makeBlankTest();

    createActions();
    createMenus();
    m_pages = new QStackedWidget(this);
    m_startPanel = createStartPanel();
    m_questionPanel = createQuestionPanel();
    m_pages->addWidget(m_startPanel);
    m_pages->addWidget(m_questionPanel);
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(m_pages, 1);
    layout->addWidget(createNavigationBar());
    setCentralWidget(central);
    // The first call creates the status bar, which is where the status tips of the actions appear.
    statusBar();
    createDialogs();

    resize(900, 680);
    // Centres the window for a start with no saved placement; restoreLayout may override it. The
    // size must be set before this, because rect() enters the sum: on a free area of 1920x1040 at
    // the origin the centre is (959, 519), the centre of a 900x680 window is (449, 339), and the
    // window moves to (510, 180).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    restoreLayout();
    ShowQuestion(m_currentIndex);
}

// The panels are still alive here: Qt deletes child widgets in the base class destructor, after
// this body has run.
TFMain::~TFMain()
{
    storeLayout();
}

// The name is the key by which action() finds the command later, so it must be unique among the
// window's actions. An empty hint leaves the tooltip that Qt derives from the caption, which is
// what the question kinds use. The window owns the action.
QAction *TFMain::makeAction(const char *name, const QString &caption, const QString &hint,
                            const QKeySequence &shortcut)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    if (!hint.isEmpty()) {
        action->setToolTip(hint);
        action->setStatusTip(hint);
    }
    return action;
}

// Searches only the window's direct children, where makeAction puts its actions, so the language
// choices, which belong to their menu, are never matched. A misspelt name gives a null pointer and
// not a compile error, and callers use the result unchecked.
QAction *TFMain::action(const char *name) const
{
    return findChild<QAction *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

// Creates the commands first and connects them afterwards. The lambdas for the dialogs reach them
// through members that createDialogs fills later; that works because the members are read when the
// command is triggered, not when it is connected.
void TFMain::createActions()
{
    QStyle *s = style();
    makeAction("ANew", QStringLiteral("Новый"), QStringLiteral("Создать новый тест"), QKeySequence(QStringLiteral("Ctrl+N")))
        ->setIcon(s->standardIcon(QStyle::SP_FileIcon));
    makeAction("AOpen", QStringLiteral("Открыть"), QStringLiteral("Открыть существующий тест"), QKeySequence(QStringLiteral("Ctrl+O")))
        ->setIcon(s->standardIcon(QStyle::SP_DialogOpenButton));
    makeAction("ASave", QStringLiteral("Сохранить"), QStringLiteral("Сохранить тест"), QKeySequence(QStringLiteral("Ctrl+S")))
        ->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    makeAction("ASaveAs", QStringLiteral("Сохранить как..."), QStringLiteral("Сохранить тест под другим именем"));
    makeAction("AExport", QStringLiteral("Экспорт..."), QStringLiteral("Экспорт теста в текстовый редактор"));
    makeAction("APrintVariants", QStringLiteral("Печать вариантов…"),
               QStringLiteral("Варианты теста для проверки на бумаге: PDF с ответами и бланками"));
    makeAction("ARunTest", QStringLiteral("Запустить тест"), QStringLiteral("Запускает тестирование"), QKeySequence(Qt::Key_F9))
        ->setIcon(s->standardIcon(QStyle::SP_MediaPlay));
    makeAction("AExit", QStringLiteral("Выход"), QStringLiteral("Выход из программы"));
    makeAction("AWelcome", QStringLiteral("Приветствие"), QStringLiteral("Приветствие выводится перед началом тестирования"));
    makeAction("ASecurity", QStringLiteral("Пароль"), QStringLiteral("Пароль на редактирование теста"), QKeySequence(QStringLiteral("Ctrl+Alt+S")))
        ->setIcon(actionicons::padlock());
    makeAction("AGeneral", QStringLiteral("Общие настройки"), QStringLiteral("Основные настройки теста"), QKeySequence(QStringLiteral("Ctrl+Alt+G")))
        ->setIcon(actionicons::settings());
    makeAction("ATime", QStringLiteral("Время тестирования"), QStringLiteral("Время на тест"), QKeySequence(QStringLiteral("Ctrl+Alt+T")))
        ->setIcon(actionicons::clock());
    makeAction("ACriteries", QStringLiteral("Критерии оценки"), QStringLiteral("Критерии оценки"), QKeySequence(QStringLiteral("Ctrl+Alt+C")))
        ->setIcon(actionicons::criteria());
    makeAction("ACheckBugs", QStringLiteral("Проверить тест"), QStringLiteral("Проверить тест на ошибки"))
        ->setIcon(actionicons::check());
    makeAction("ANewQuestion", QStringLiteral("Новый"), QStringLiteral("Создать новый вопрос"), QKeySequence(QStringLiteral("Ctrl+A")));
    // Kind 0 gets Ctrl+1, kind 1 gets Ctrl+2 and so on up to the last kind. The handler captures
    // the number by value, so each action keeps its own kind after the loop has moved on.
    for (int kind = 0; kind < kQuestionKindCount; ++kind) {
        QAction *a = makeAction(kKindActions[kind].name, QString::fromUtf8(kKindActions[kind].caption), QString(),
                                QKeySequence(QStringLiteral("Ctrl+%1").arg(kind + 1)));
        a->setData(kind);
        connect(a, &QAction::triggered, this, [this, kind] { newQuestionOfKind(TQuestionKind(kind)); });
    }
    // Ctrl+S belongs to "Сохранить"; the copy command is reached from the menu and its button.
    makeAction("ADoubleQuestion", QStringLiteral("Дублировать"), QStringLiteral("Создать копию текущего вопроса"));
    makeAction("ADelQuestion", QStringLiteral("Удалить"), QStringLiteral("Удалить текущий вопрос"), QKeySequence(QStringLiteral("Ctrl+D")));
    makeAction("AQBack", QStringLiteral("Переместить назад"), QStringLiteral("Перемещает вопрос назад"));
    makeAction("AQFront", QStringLiteral("Переместить вперед"), QStringLiteral("Перемещает вопрос вперед"));
    makeAction("ACategories", QStringLiteral("Категории"), QStringLiteral("Изменение списка категорий для тестов."));
    makeAction("AHelp", QStringLiteral("Помощь"), QStringLiteral("Помощь"), QKeySequence(Qt::Key_F1))
        ->setIcon(s->standardIcon(QStyle::SP_DialogHelpButton));
    makeAction("AWebSite", QStringLiteral("Веб сайт программы"), QStringLiteral("Веб сайт программы"));
    makeAction("AMailTo", QStringLiteral("Отправить письмо разработчику"), QStringLiteral("Отправить письмо разработчику"));
    makeAction("AAbout", QStringLiteral("О программе..."), QStringLiteral("О программе"));

    connect(action("ANew"), &QAction::triggered, this, &TFMain::newTest);
    connect(action("AOpen"), &QAction::triggered, this, &TFMain::openTest);
    connect(action("ASave"), &QAction::triggered, this, &TFMain::saveTest);
    connect(action("ASaveAs"), &QAction::triggered, this, &TFMain::saveTestAs);
    connect(action("AExport"), &QAction::triggered, this, &TFMain::showExport);
    connect(action("APrintVariants"), &QAction::triggered, this, [this] {
        // The dialog reads m_test through the pointer it got in createDialogs, so the edits on
        // screen must be in the document before it opens.
        StoreQuestion(m_currentIndex);
        m_printVariants->exec();
    });
    connect(action("ARunTest"), &QAction::triggered, this, &TFMain::runTest);
    connect(action("AExit"), &QAction::triggered, this, &TFMain::close);
    connect(action("AWelcome"), &QAction::triggered, this, &TFMain::editWelcome);
    connect(action("ASecurity"), &QAction::triggered, this, [this] {
        // The settings dialogs share editSettings, which does the storing and the marking as
        // changed; the lambda only says which dialog edits the test.
        editSettings([this](TKVTest &test) { return m_security->edit(test); });
    });
    connect(action("AGeneral"), &QAction::triggered, this, [this] {
        editSettings([this](TKVTest &test) { return m_general->edit(test); });
    });
    connect(action("ATime"), &QAction::triggered, this, [this] {
        editSettings([this](TKVTest &test) { return m_time->edit(test); });
    });
    connect(action("ACriteries"), &QAction::triggered, this, [this] {
        editSettings([this](TKVTest &test) { return m_criteria->edit(test); });
    });
    connect(action("ACheckBugs"), &QAction::triggered, this, &TFMain::checkTest);
    connect(action("ANewQuestion"), &QAction::triggered, this, &TFMain::newQuestion);
    connect(action("ADoubleQuestion"), &QAction::triggered, this, &TFMain::duplicateQuestion);
    connect(action("ADelQuestion"), &QAction::triggered, this, &TFMain::deleteQuestion);
    connect(action("AQBack"), &QAction::triggered, this, [this] { moveQuestion(false); });
    connect(action("AQFront"), &QAction::triggered, this, [this] { moveQuestion(true); });
    connect(action("ACategories"), &QAction::triggered, this, &TFMain::showCategories);
    // The language is asked for through a callback when help needs it. chooseLanguage leaves
    // m_options.Language alone, so help keeps the language the windows were started with even
    // after another one is picked for the next start.
    m_help = new ui::ManualHelp(
        ui::HelpProgram::Workshop, [this] { return m_options.Language; }, [this] { helpNotInstalled(); }, this);
    m_help->watchHelpKey();
    connect(action("AHelp"), &QAction::triggered, this, [this] { m_help->showFor(this); });
    connect(action("AWebSite"), &QAction::triggered, this, [] { ui::openWebSite(); });
    connect(action("AMailTo"), &QAction::triggered, this, [] { ui::mailToMaker(); });
    // A build without the maker's addresses has nowhere to send the user.
    action("AWebSite")->setVisible(!ui::makerAddresses().web.isEmpty());
    action("AMailTo")->setVisible(!ui::makerAddresses().mail.isEmpty());
    connect(action("AAbout"), &QAction::triggered, this, [this] { m_about->exec(); });
}

// Builds one checkable entry per available language. The action group is exclusive by default, so
// picking one entry unchecks the previous one. The language code travels in the action's data,
// because the visible caption may differ from it.
QMenu *TFMain::createLanguageMenu()
{
    auto *menu = new QMenu(QStringLiteral("Язык"), this);
    menu->setObjectName(QStringLiteral("MLanguage"));
    auto *choices = new QActionGroup(menu);
    for (const QString &language : ui::availableLanguages(ui::languagesHome(m_places), m_options.Language)) {
        QAction *choice = menu->addAction(ui::languageCaption(language));
        ui::markUntranslated(choice);
        choice->setCheckable(true);
        choice->setChecked(language == m_options.Language);
        choice->setData(language);
        choices->addAction(choice);
    }
    connect(choices, &QActionGroup::triggered, this, [this, choices](QAction *choice) {
        chooseLanguage(choices, choice->data().toString());
    });
    return menu;
}

// Saves the choice for the next start. m_chosenLanguage holds the last choice that was saved, as
// opposed to m_options.Language, which the running program uses. Picking the entry that is already
// checked also fires the group's signal, and the first test ends that case without writing or
// telling anything.
void TFMain::chooseLanguage(QActionGroup *choices, const QString &language)
{
    if (language == m_chosenLanguage)
        return;
    if (!SaveCreatorLanguage(m_places.settings, language)) {
        // The group has already checked the new entry by now, so a failed save has to move the
        // mark back to the last saved language. setChecked doesn't emit triggered, so this can't
        // call chooseLanguage again.
        ui::messages().error(formatMessage(creatorText("sSettingsNotSaved"), {m_places.settings + QStringLiteral("Creator.ini")}));
        for (QAction *choice : choices->actions())
            choice->setChecked(choice->data().toString() == m_chosenLanguage);
        return;
    }
    m_chosenLanguage = language;
    // The windows were translated at start; the new language shows from the next one.
    ui::messages().information(creatorText("sLanguageNextStart"));
}

// Fills the menus and the toolbar with the actions made by createActions, so a command looks and
// behaves the same, enabled state included, wherever it appears.
void TFMain::createMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&Файл"));
    file->setObjectName(QStringLiteral("MFile"));
    file->addActions({action("ANew"), action("AOpen"), action("ASave"), action("ASaveAs")});
    file->addSeparator();
    file->addActions({action("AExport"), action("ARunTest")});
    // Inserts before "ARunTest", which makes the order export, print variants, run.
    file->insertAction(action("ARunTest"), action("APrintVariants"));
    createInterchangeActions(file);
    file->addSeparator();
    file->addMenu(createLanguageMenu());
    file->addSeparator();
    file->addAction(action("AExit"));

    QMenu *props = menuBar()->addMenu(QStringLiteral("&Свойства теста"));
    props->setObjectName(QStringLiteral("MProperties"));
    props->addAction(action("AWelcome"));
    props->addSeparator();
    props->addActions({action("ASecurity"), action("AGeneral"), action("ATime"), action("ACriteries")});

    QMenu *question = menuBar()->addMenu(QStringLiteral("&Вопрос"));
    question->setObjectName(QStringLiteral("MQuestion"));
    question->addAction(action("ANewQuestion"));
    QMenu *kinds = question->addMenu(QStringLiteral("Новый вопрос"));
    kinds->setObjectName(QStringLiteral("MNewQuestionKind"));
    for (const KindAction &kind : kKindActions)
        kinds->addAction(action(kind.name));
    question->addActions({action("ADoubleQuestion"), action("ADelQuestion")});
    question->addSeparator();
    question->addActions({action("AQBack"), action("AQFront")});

    menuBar()->addAction(action("ACategories"));

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Справка"));
    help->setObjectName(QStringLiteral("MHelp"));
    help->addActions({action("AHelp"), action("AWebSite"), action("AMailTo")});
    help->addSeparator();
    help->addAction(action("AAbout"));

    QToolBar *bar = addToolBar(QStringLiteral("GeneralToolBar"));
    // QMainWindow identifies toolbars by object name when it saves its state.
    bar->setObjectName(QStringLiteral("GeneralToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setMovable(false);
    bar->addActions({action("ANew"), action("AOpen"), action("ASave")});
    bar->addSeparator();
    bar->addActions({action("ASecurity"), action("AGeneral"), action("ATime"), action("ACriteries")});
    bar->addSeparator();
    bar->addActions({action("ACheckBugs"), action("ARunTest")});
    bar->addSeparator();
    bar->addAction(action("AHelp"));
}

// The page shown while there is no question to edit; ShowQuestion switches to it when the index it
// gets is not a valid position.
QWidget *TFMain::createStartPanel()
{
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("FrActions"));
    QLabel *label = ui::namedLabel(QStringLiteral("LActions"), QStringLiteral("Действия над тестом:"), frame);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    font.setBold(true);
    label->setFont(font);
    auto *newButton = new QPushButton(QStringLiteral("Создать новый тест"), frame);
    newButton->setObjectName(QStringLiteral("BtnActionNew"));
    newButton->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    auto *openButton = new QPushButton(QStringLiteral("Открыть существующий тест"), frame);
    openButton->setObjectName(QStringLiteral("BtnActionOpen"));
    openButton->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    for (QPushButton *button : {newButton, openButton}) {
        button->setMinimumHeight(36);
        button->setMinimumWidth(260);
    }
    // A new test starts with the choice of its first question, even when New stopped at the
    // save question.
    connect(newButton, &QPushButton::clicked, this, [this] {
        newTest();
        newQuestion();
    });
    connect(openButton, &QPushButton::clicked, this, &TFMain::openTest);
    auto *layout = new QVBoxLayout(frame);
    layout->addStretch(1);
    layout->addWidget(label, 0, Qt::AlignHCenter);
    layout->addSpacing(12);
    layout->addWidget(newButton, 0, Qt::AlignHCenter);
    layout->addWidget(openButton, 0, Qt::AlignHCenter);
    layout->addStretch(2);
    return frame;
}

// Builds the page that edits one question: the text above the answers in a splitter, with the
// price, hint and comment in two fold-out panels below. The widgets hold working copies only;
// ShowQuestion fills them and StoreQuestion reads them back.
QWidget *TFMain::createQuestionPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PQuestion"));

    m_editorPanel = new FoldPanel(QStringLiteral("Текст вопроса"), panel);
    m_editorPanel->setObjectName(QStringLiteral("PanelEditor"));
    m_questionEditor = new TQuestionTextEditor(m_editorPanel);
    m_editorPanel->contentLayout()->addWidget(m_questionEditor);
    m_editorPanel->setCollapsed(false);

    m_answers = new TAnswerPanels(panel);
    m_questionSplitter = new QSplitter(Qt::Vertical, panel);
    m_questionSplitter->setObjectName(QStringLiteral("QuestionSplitter"));
    m_questionSplitter->addWidget(m_editorPanel);
    m_questionSplitter->addWidget(m_answers);
    // Dragging the splitter can't squeeze the text or the answers down to nothing.
    m_questionSplitter->setChildrenCollapsible(false);

    m_optionsPanel = new FoldPanel(QStringLiteral("Параметры вопроса"), panel);
    m_optionsPanel->setObjectName(QStringLiteral("RQuestionOptions"));
    auto *priceRow = new QHBoxLayout;
    priceRow->addWidget(ui::namedLabel(QStringLiteral("LPrice"), QStringLiteral("Цена вопроса"), m_optionsPanel));
    m_price = new QSpinBox(m_optionsPanel);
    m_price->setObjectName(QStringLiteral("CounterPrice"));
    // StoreQuestion narrows this value to qint8, whose top is 127, so the upper limit has to stay
    // within that. The spin box also pulls a value from outside the range to the nearest end when
    // it is shown.
    m_price->setRange(1, 50);
    m_price->setValue(1);
    priceRow->addWidget(m_price);
    priceRow->addStretch();
    auto *hintGroup = new QGroupBox(QStringLiteral("Подсказка к вопросу"), m_optionsPanel);
    hintGroup->setObjectName(QStringLiteral("GroupHint"));
    m_hint = new QPlainTextEdit(hintGroup);
    m_hint->setObjectName(QStringLiteral("MHint"));
    m_hint->setMaximumHeight(90);
    auto *hintLayout = new QVBoxLayout(hintGroup);
    hintLayout->addWidget(m_hint);
    m_optionsPanel->contentLayout()->addLayout(priceRow);
    m_optionsPanel->contentLayout()->addWidget(hintGroup);

    m_commentPanel = new FoldPanel(QStringLiteral("Коментарий к вопросу"), panel);
    m_commentPanel->setObjectName(QStringLiteral("RComment"));
    m_comment = new QPlainTextEdit(m_commentPanel);
    m_comment->setObjectName(QStringLiteral("RCommentMemo"));
    m_comment->setMaximumHeight(90);
    m_commentPanel->contentLayout()->addWidget(m_comment);

    // One fold-out panel open at a time keeps the answers visible.
    connect(m_optionsPanel, &FoldPanel::expanded, this, [this] { m_commentPanel->setCollapsed(true); });
    connect(m_commentPanel, &FoldPanel::expanded, this, [this] { m_optionsPanel->setCollapsed(true); });

    // Every change of the question marks the test as changed, so closing never loses it silently.
    auto changed = [this] {
        if (!m_showing)
            m_modified = true;
    };
    connect(m_questionEditor, &TQuestionTextEditor::textEdited, this, changed);
    connect(m_answers, &TAnswerPanels::modified, this, changed);
    connect(m_price, &QSpinBox::valueChanged, this, changed);
    connect(m_hint, &QPlainTextEdit::textChanged, this, changed);
    connect(m_comment, &QPlainTextEdit::textChanged, this, changed);

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_questionSplitter, 1);
    layout->addWidget(m_optionsPanel);
    layout->addWidget(m_commentPanel);
    return panel;
}

// Builds the row with the question number, the jumps and the list commands. The jump buttons work
// out a target within the list and leave the storing and showing to goTo; the list commands reuse
// the window's actions.
QWidget *TFMain::createNavigationBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("PButtons"));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 2, 0, 2);
    auto button = [this, bar, layout](const char *name, const QString &text, const QString &hint,
                                       const std::function<void()> &onClick) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, onClick);
        layout->addWidget(b);
        return b;
    };
    // setDefaultAction takes over the action's text, icon and tooltip, so the short text is set
    // after it; the other way round the button would show the menu caption. The tooltip and the
    // enabled state still come from the action.
    auto actionButton = [bar, layout](const char *name, QAction *a, const QString &text) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QLatin1String(name));
        b->setDefaultAction(a);
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(true);
        layout->addWidget(b);
    };
    layout->addWidget(ui::namedLabel(QStringLiteral("LQuestion"), QStringLiteral("Вопрос:"), bar));
    button("SBFirst", QStringLiteral("|◀"), QStringLiteral("Первый вопрос"), [this] { goTo(0); });
    button("SBPrev10", QStringLiteral("◀◀"), QStringLiteral("На 10 вопросов назад"), [this] {
        // Stops at the first question: from index 14 this goes to 4, from index 7 to 0.
        goTo(m_currentIndex - 10 > 0 ? m_currentIndex - 10 : 0);
    });
    button("SBPrev", QStringLiteral("◀"), QStringLiteral("Предыдущий вопрос"), [this] {
        // Stores even on the first question, where there is nowhere to go and goTo isn't called.
        // When it is called, it stores the same values once more, which changes nothing.
        StoreQuestion(m_currentIndex);
        if (m_currentIndex > 0)
            goTo(m_currentIndex - 1);
    });
    m_currentNumber = new QLabel(bar);
    m_currentNumber->setObjectName(QStringLiteral("LTecQuestion"));
    m_currentNumber->setMinimumWidth(28);
    m_currentNumber->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_currentNumber);
    button("SBNext", QStringLiteral("▶"), QStringLiteral("Следующий вопрос"), [this] {
        StoreQuestion(m_currentIndex);
        // Indexes start at 0, so the last valid one is the count less one.
        if (m_currentIndex < questionCount(m_test) - 1)
            goTo(m_currentIndex + 1);
    });
    button("SBNext20", QStringLiteral("▶▶"), QStringLiteral("На 10 вопросов вперед"), [this] {
        const int last = questionCount(m_test) - 1;
        // Stops at the last question: with 25 questions the last index is 24, so index 10 leads to
        // 20 and index 18 to 24.
        goTo(m_currentIndex + 10 < last ? m_currentIndex + 10 : last);
    });
    button("SBLast", QStringLiteral("▶|"), QStringLiteral("Последний вопрос"), [this] { goTo(questionCount(m_test) - 1); });
    layout->addWidget(ui::namedLabel(QStringLiteral("LOf"), QStringLiteral("из"), bar));
    m_questionTotal = new QLabel(bar);
    m_questionTotal->setObjectName(QStringLiteral("LMaxQuestion"));
    m_questionTotal->setMinimumWidth(28);
    layout->addWidget(m_questionTotal);
    layout->addSpacing(16);
    layout->addWidget(ui::namedLabel(QStringLiteral("LOrder"), QStringLiteral("Порядок:"), bar));
    actionButton("SBQBack", action("AQBack"), QStringLiteral("▲"));
    actionButton("SBQFront", action("AQFront"), QStringLiteral("▼"));
    layout->addStretch();
    actionButton("SBNew", action("ANewQuestion"), QStringLiteral("Новый"));
    actionButton("SBDouble", action("ADoubleQuestion"), QStringLiteral("Дублировать"));
    actionButton("SBDel", action("ADelQuestion"), QStringLiteral("Удалить"));
    return bar;
}

// Creates the dialogs once, as children of the window that live as long as it does. It has to run
// after createActions, because the check window is connected to two of the actions.
void TFMain::createDialogs()
{
    m_newQuestion = new TFNewQ(this);
    m_security = new TFSecurity(this);
    m_general = new TFGeneralOpt(this);
    m_time = new TFTimeDlg(this);
    m_criteria = new TFCriteriesNew(this);
    m_checkWindow = new TFCheckBug(this);
    m_about = new ui::TFAbout(
        ui::AboutInfo::forProgram(kProgramCaption,
                                  QStringLiteral("Создание и проверка тестов, сортировка их по категориям.")),
        this);
    m_categories = new TFCategories(*this, this);
    m_categories->setRoot(m_options.TestDir);
    m_welcomeEditor = new TFEditor(this);
    m_export = new TFExport(this);
    // The export and print dialogs keep the address of m_test. Code that changes to another test
    // must therefore assign into m_test, as loadTest does, and not put a new object in its place.
    m_export->setDocument(&m_test);
    m_printVariants = new TFPrintVariants(this);
    m_printVariants->setDocument(&m_test);

    connect(m_checkWindow, &TFCheckBug::saveRequested, this, &TFMain::saveTest);
    // The check window triggers the ordinary actions, so changes made from there pass through
    // editSettings and mark the test as changed like those from the menu.
    connect(m_checkWindow, &TFCheckBug::generalRequested, action("AGeneral"), &QAction::trigger);
    connect(m_checkWindow, &TFCheckBug::criteriaRequested, action("ACriteries"), &QAction::trigger);
    // The question on screen is stored under the old index before the jump; the position that
    // arrives counts from 0, like m_currentIndex.
    connect(m_checkWindow, &TFCheckBug::questionRequested, this, [this](int position) {
        StoreQuestion(m_currentIndex);
        m_currentIndex = position;
        ShowQuestion(m_currentIndex);
    });
}

// Gives the main window and its dialogs in one list. The const_cast is needed because the list
// holds plain widget pointers while the method is const.
QList<QWidget *> TFMain::windows() const
{
    return {const_cast<TFMain *>(this), m_newQuestion, m_security, m_general, m_time, m_criteria,
            m_checkWindow, m_about, m_categories, m_welcomeEditor, m_export, m_printVariants, m_importSummary};
}

// Reads what storeLayout wrote, so the group and key names of the two must match. With nothing
// saved, the empty placement leaves the geometry set by the constructor, the text panel opens and
// the two lower panels start folded.
void TFMain::restoreLayout()
{
    const auto settings = layoutSettings(m_services.layoutFile);
    settings->beginGroup(kLayoutGroup);
    restoreGeometry(settings->value(QStringLiteral("Placement")).toByteArray());
    const int editorHeight = settings->value(QStringLiteral("PanelEditor.Height"), 0).toInt();
    // Height 0 means that nothing was saved. The answers get the rest but at least 100: in a
    // window 680 high, a text height of 250 leaves 430, while 650 would leave 30 and is given 100.
    // The splitter then scales both to the space it has.
    if (editorHeight > 0)
        m_questionSplitter->setSizes({editorHeight, qMax(100, height() - editorHeight)});
    m_editorPanel->setCollapsed(settings->value(QStringLiteral("PanelEditor.Collapsed"), false).toBool());
    m_commentPanel->setCollapsed(settings->value(QStringLiteral("RComment.Collapsed"), true).toBool());
    m_optionsPanel->setCollapsed(settings->value(QStringLiteral("RQuestionOptions.Collapsed"), true).toBool());
}

// The splitter's first size is the text panel's height, because that panel was added first;
// value(0) gives 0 if there are no sizes, and restoreLayout ignores a 0.
void TFMain::storeLayout() const
{
    const auto settings = layoutSettings(m_services.layoutFile);
    settings->beginGroup(kLayoutGroup);
    settings->setValue(QStringLiteral("Placement"), saveGeometry());
    settings->setValue(QStringLiteral("PanelEditor.Height"), m_questionSplitter->sizes().value(0));
    settings->setValue(QStringLiteral("PanelEditor.Collapsed"), m_editorPanel->isCollapsed());
    settings->setValue(QStringLiteral("RComment.Collapsed"), m_commentPanel->isCollapsed());
    settings->setValue(QStringLiteral("RQuestionOptions.Collapsed"), m_optionsPanel->isCollapsed());
}

void TFMain::setDocumentCaption()
{
    // The test's name is kept in code page 1251 and has to be converted before Qt can show it.
    setWindowTitle(creatorText("sMainCaption") + cp1251::toUnicode(m_test.Header.Details.Name));
}

// ---- the current question -------------------------------------------------------------------

void TFMain::ShowQuestion(int index)
{
    // Stays raised until the widgets are filled and must be lowered on every way out; if it stayed
    // up, later typing would no longer mark the test as changed.
    m_showing = true;
    action("ARunTest")->setEnabled(questionCount(m_test) != 0);
    // The number comes from m_currentIndex, not from the argument, so callers set the member
    // first. newTest sets it to -1, and the bar then reads 0.
    m_currentNumber->setText(QString::number(m_currentIndex + 1));
    m_questionTotal->setText(QString::number(questionCount(m_test)));
    // The question widgets keep their old contents here. That does no harm as long as
    // m_currentIndex isn't a valid position either, because StoreQuestion then writes nothing
    // back.
    if (!isValidPosition(m_test, index)) {
        m_pages->setCurrentWidget(m_startPanel);
        m_showing = false;
        return;
    }
    const TQuestionTableItem &entry = m_test.Questions.QuestionTable[index];
    m_comment->setPlainText(memotext::fromStored(entry.Comment));
    m_price->setValue(entry.Price);
    m_hint->setPlainText(memotext::fromStored(entry.Hint));
    m_questionEditor->loadRtf(QuestionRichText(m_test, index));
    m_answers->showAnswers(m_test, entry);
    m_pages->setCurrentWidget(m_questionPanel);
    m_showing = false;
}

// Copies the widgets into the entry at index, which must be the question they are showing; with
// another valid index it would overwrite that question. With an invalid position, as when the
// start panel is up, it does nothing, so callers needn't check first. It leaves m_modified alone,
// because the widgets' change signals have already set it.
void TFMain::StoreQuestion(int index)
{
    if (!isValidPosition(m_test, index))
        return;
    TQuestionTableItem &entry = m_test.Questions.QuestionTable[index];
    entry.Comment = memotext::toStored(m_comment->toPlainText());
    entry.Price = qint8(m_price->value());
    entry.Hint = memotext::toStored(m_hint->toPlainText());
    SetQuestionRichText(m_test, index, m_questionEditor->rtf());
    m_answers->storeAnswers(m_test, entry);
}

// Storing comes before the index changes, or the text on screen would be written into the question
// being opened. The index isn't checked here: an invalid one, such as -1 from "last question" in
// an empty test, makes ShowQuestion bring up the start panel.
void TFMain::goTo(int index)
{
    StoreQuestion(m_currentIndex);
    m_currentIndex = index;
    ShowQuestion(m_currentIndex);
}

// ---- the document ---------------------------------------------------------------------------

bool TFMain::QuerySave()
{
    if (!m_modified)
        return true;
    switch (ui::messages().askYesNoCancel(creatorText("sSaveTest"), creatorText("sSaveCaption"))) {
    case ui::Answer::Yes:
        // A save that failed or was cancelled keeps the document, so the work isn't lost.
        return saveTest();
    case ui::Answer::No:
        return true;
    case ui::Answer::Cancel:
        return false;
    }
    // Reached only by an answer outside the three cases, and treated like Cancel.
    return false;
}

void TFMain::makeBlankTest()
{
    ResetTest(m_test);
    m_test.AskPassword = true;
}

void TFMain::newTest()
{
    // Nothing has to be stored before this: if the author chooses to save, saveTest stores the
    // question itself.
    if (!QuerySave())
        return;
    ResetTest(m_test);
    // There is no current question in a blank test; -1 keeps a later StoreQuestion from writing
    // the old widgets' contents anywhere.
    m_currentIndex = -1;
    ShowQuestion(0);
    setWindowTitle(creatorText("sMainCaption") + creatorText("sNewTest"));
    m_modified = false;
}

void TFMain::openTest()
{
    if (!QuerySave())
        return;
    const std::optional<QString> path =
        ui::messages().askOpenFile(testfiles::openTitle(), testfiles::openFilter(), m_options.TestDir);
    // An empty optional means that the file dialog was cancelled.
    if (!path)
        return;
    loadTest(*path);
}

// A test is read into a fresh document: nothing of the previous test is carried over, and a
// refused file (wrong password, unknown format) leaves the test being edited as it was.
bool TFMain::loadTest(const QString &path)
{
    // ShowQuestion at the end refills the widgets from m_test even when nothing was loaded, so
    // typing that wasn't stored here would be lost on a cancelled load.
    StoreQuestion(m_currentIndex);
    TKVTest loaded;
    ResetTest(loaded);
    loaded.AskPassword = true;
    bool complete = false;
    // A load can fail in two ways: an exception, whose message is shown here, or OpenTest
    // returning false, which is passed on without a message from here. In both cases m_test hasn't
    // been touched, since only the local document was being filled.
    try {
        ui::TestFileDialogs fileUi;
        complete = OpenTest(loaded, path, fileUi);
    } catch (const TestFileError &error) {
        ui::messages().error(error.message());
        return false;
    }
    if (complete) {
        // Moves the contents into the existing object, so the dialogs that hold its address see
        // the new test.
        m_test = std::move(loaded);
        m_currentIndex = 0;
    }
    ShowQuestion(m_currentIndex);
    setDocumentCaption();
    return complete;
}

void TFMain::openTestForEditing(const QString &path)
{
    if (loadTest(path))
        ShowQuestion(0);
}

// A path that isn't an existing file is passed over without a message, and the blank test from the
// constructor stays.
void TFMain::openFromCommandLine(const QString &path)
{
    if (QFileInfo(path).isFile())
        loadTest(path);
}

// Turns the exception of a failed save into a message and a false result. It neither stores the
// current question nor clears m_modified; that is left to the callers, because runTest writes a
// copy that doesn't count as saving.
bool TFMain::writeTest(const QString &path)
{
    try {
        SaveTest(m_test, path);
    } catch (const TestFileError &error) {
        ui::messages().error(error.message());
        return false;
    }
    return true;
}

bool TFMain::saveTest()
{
    StoreQuestion(m_currentIndex);
    // A test that has no file yet, or whose file has since been moved or deleted, goes through the
    // save dialog instead of being written to the old path.
    if (m_test.FileName.isEmpty() || !QFileInfo::exists(m_test.FileName))
        return saveTestAs();
    const bool saved = writeTest(m_test.FileName);
    // A failed write leaves the test marked as changed, so closing still asks about it.
    if (saved)
        m_modified = false;
    setDocumentCaption();
    return saved;
}

// The tester lists only the tests of categories: a new test starts in the first category, a
// saved one in its own folder.
QString TFMain::saveFolder() const
{
    if (!m_test.FileName.isEmpty())
        return QFileInfo(m_test.FileName).path();
    const QStringList categories = catalogue::categoryFolders(m_options.TestDir);
    // The two parts are joined as they are; the separator between them has to be in one of the
    // strings.
    return categories.isEmpty() ? m_options.TestDir : m_options.TestDir + categories.first();
}

// Compares canonical paths, so a link or a path with ".." in it is still recognised as the root.
// The test for existence is needed because the canonical path of a missing folder is empty:
// without it, a missing root and any other missing folder would compare as equal.
bool TFMain::isCatalogueRoot(const QString &folder) const
{
    const QFileInfo root(m_options.TestDir);
    return root.exists() && QFileInfo(folder).canonicalFilePath() == root.canonicalFilePath();
}

// Repeats the save dialog until there is an outcome. A cancelled dialog returns an empty optional,
// and a path outside the catalogue root is taken at once. A path directly in the root needs a Yes;
// any other answer opens the dialog again in the folder just chosen.
std::optional<QString> TFMain::askSavePath()
{
    QString folder = saveFolder();
    for (;;) {
        const std::optional<QString> path = ui::messages().askSaveFile(
            testfiles::saveTitle(), testfiles::saveFilter(), testfiles::defaultSuffix(), folder);
        if (!path || !isCatalogueRoot(QFileInfo(*path).path())
            || ui::messages().askYesNo(creatorText("sSaveToRootQ"), creatorText("sSaveCaption"))
                   == ui::Answer::Yes)
            return path;
        folder = QFileInfo(*path).path();
    }
}

bool TFMain::saveTestAs()
{
    StoreQuestion(m_currentIndex);
    const std::optional<QString> path = askSavePath();
    // A cancelled dialog skips the write and counts as not saved. QuerySave passes that on, so
    // cancelling here also stops the New, Open or close that asked.
    const bool saved = path && writeTest(*path);
    if (saved)
        m_modified = false;
    setDocumentCaption();
    return saved;
}

// Writes the test as it stands to a scratch file and starts the tester on that copy, so a preview
// needs no saving and leaves the author's file alone.
void TFMain::runTest()
{
    if (questionCount(m_test) == 0)
        return;
    StoreQuestion(m_currentIndex);
    const QString fileName = m_test.FileName;
    const QString scratch = m_places.data + kScratchName;
    const bool written = writeTest(scratch);
    // Puts the name back after writing the copy, so that the next save goes to the author's file
    // and not to the scratch one. m_modified isn't cleared, since the author's file is still
    // behind.
    m_test.FileName = fileName;
    checkTest();
    // The check above runs even when the copy couldn't be written; only the start of the tester
    // depends on it.
    if (!written)
        return;
    const QString tester = m_places.programs + QStringLiteral("tester");
    if (!QFileInfo(tester).isExecutable()) {
        ui::messages().message(creatorText("sTesterEXENoFound"));
        return;
    }
    // With no start service set, the run ends here quietly, after the copy has been written and
    // checked.
    if (m_services.startProgram)
        m_services.startProgram(tester, {scratch, QStringLiteral("/preview")});
}

void TFMain::checkTest()
{
    StoreQuestion(m_currentIndex);
    // Placed only when it is about to appear; a window that is already open stays where the user
    // has moved it.
    if (!m_checkWindow->isVisible())
        placeBesideMainWindow(m_checkWindow);
    m_checkWindow->showFor(m_test);
}

// To the right of the main window when the screen has room there, else inside its right edge.
void TFMain::placeBesideMainWindow(QWidget *window) const
{
    const QScreen *screen = this->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    QPoint place = frameGeometry().topRight() + QPoint(4, 0);
    // On a screen whose free area runs from 0 to 1919, a main window ending at 1899 puts the other
    // at 1903. A width of 400 would reach 2303, so it moves back to 1519. The outer qMax keeps the
    // left edge visible when the window is wider than the screen. Without a screen the rectangle
    // is invalid and the place isn't adjusted.
    if (available.isValid() && place.x() + window->width() > available.right())
        place.setX(qMax(available.left(), available.right() - window->width()));
    window->move(place);
}

void TFMain::editWelcome()
{
    m_welcomeEditor->Load(m_test.Header.Details.Description);
    m_welcomeEditor->exec();
    m_test.Header.Details.Description = m_welcomeEditor->text();
    m_modified = true;
}

// Common frame for the settings dialogs. The callback changes the test in place and returns
// whether the author confirmed; on false the test isn't marked as changed. The caption is
// refreshed because a dialog may have changed the test's name.
void TFMain::editSettings(const std::function<bool(TKVTest &)> &edit)
{
    StoreQuestion(m_currentIndex);
    if (!edit(m_test))
        return;
    m_modified = true;
    setDocumentCaption();
}

// ---- the question list ----------------------------------------------------------------------

void TFMain::newQuestion()
{
    StoreQuestion(m_currentIndex);
    // The dialog can be accepted with no kind selected, which gives a negative number; that must
    // not reach the cast below.
    if (m_newQuestion->exec() != QDialog::Accepted || m_newQuestion->selectedKind() < 0)
        return;
    newQuestionOfKind(TQuestionKind(m_newQuestion->selectedKind()));
}

// Shared by the dialog and the Ctrl+number commands. The new question is the last in the list, so
// the index moves to the end, and the editor page replaces the start panel if this is the first
// question.
void TFMain::newQuestionOfKind(TQuestionKind kind)
{
    StoreQuestion(m_currentIndex);
    AddQuestion(m_test, kind);
    m_currentIndex = questionCount(m_test) - 1;
    ShowQuestion(m_currentIndex);
    // Has to be set by hand: ShowQuestion holds back the change signals, and adding to the list
    // raises none of its own.
    m_modified = true;
    // A new question starts with its text.
    m_questionEditor->editor()->setFocus();
}

void TFMain::duplicateQuestion()
{
    if (!isValidPosition(m_test, m_currentIndex))
        return;
    // The copy is made from the document, so edits still on screen must be stored first, or it
    // would be made from the older text. The copy becomes the last question and the current one.
    StoreQuestion(m_currentIndex);
    DuplicateQuestion(m_test, m_currentIndex);
    m_currentIndex = questionCount(m_test) - 1;
    ShowQuestion(m_currentIndex);
    m_modified = true;
}

// Doesn't store first, because the edits on screen belong to the question that is being removed.
// ShowQuestion then loads whatever now stands at the index.
void TFMain::deleteQuestion()
{
    if (questionCount(m_test) == 0)
        return;
    DeleteQuestion(m_test, m_currentIndex);
    ShowQuestion(m_currentIndex);
    m_modified = true;
}

// Forward means towards the end of the list. The index follows the moved question, so the same one
// stays on screen: moved forward from index 2 it is at 3, and the bar reads 4 instead of 3. When
// there is no neighbour on that side, the swap reports false and nothing is marked as changed.
void TFMain::moveQuestion(bool forward)
{
    StoreQuestion(m_currentIndex);
    const bool moved = forward ? SwapWithNext(m_test, m_currentIndex) : SwapWithPrevious(m_test, m_currentIndex);
    if (!moved)
        return;
    m_currentIndex += forward ? 1 : -1;
    ShowQuestion(m_currentIndex);
    m_modified = true;
}

// ---- help, categories, export, closing ------------------------------------------------------

void TFMain::helpNotInstalled()
{
    ui::offerOnlineHelp(creatorText("sHelpNoFountCaption"), creatorText("sHelpNoFount"));
}

void TFMain::showCategories()
{
    StoreQuestion(m_currentIndex);
    m_categories->exec();
}

void TFMain::showExport()
{
    // The export dialog works on m_test through its pointer, so the current question has to be
    // written there first.
    StoreQuestion(m_currentIndex);
    m_export->exec();
}

// The exit command also ends up here, since it calls close(). Ignoring the event keeps the window
// open after Cancel or after a save that didn't succeed.
void TFMain::closeEvent(QCloseEvent *event)
{
    StoreQuestion(m_currentIndex);
    if (!QuerySave()) {
        event->ignore();
        return;
    }
    // The check window may still be open beside this one, so it is closed too, but only once it is
    // certain that the main window goes.
    m_checkWindow->close();
    event->accept();
}
