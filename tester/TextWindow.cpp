/*
 * Builds a frameless dialog around a read-only text, with names, captions and resizing taken from
 * the Look it is given. Subclasses fill the text through text(). Every way of closing ends in
 * accept(), so exec() does not tell them apart. If a style manager is passed, the text colour
 * follows its theme, so the manager has to outlive the window's use of it.
 */
#include "tester/TextWindow.h"

#include "common/EventLog.h"
#include "tester/ResizeBand.h"
#include "tester/TitleBar.h"
#include "ui/ColorScheme.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

TextWindow::TextWindow(const Look &look, ui::StyleManager *styles, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_formName(look.formName)
    , m_styles(styles)
    , m_title(new TitleBar(QStringLiteral("LCaption"), this))
    , m_text(new QTextEdit(this))
{
    setObjectName(look.formName);
    setWindowTitle(look.caption);
    LogEvent(m_formName, QStringLiteral("CREATE"));
    m_title->setCaption(look.caption);
    if (look.resizable)
        m_title->addButton(TitleBar::Button::Maximize, QStringLiteral("BtnMax"));
    m_title->addButton(TitleBar::Button::Close, QStringLiteral("BtnCloseUp"));
    connect(m_title, &TitleBar::closeClicked, this, &QDialog::accept);
    m_text->setObjectName(look.textName);
    m_text->setReadOnly(true);
    auto *button = new QPushButton(look.buttonText, this);
    button->setObjectName(look.buttonName);
    button->setDefault(true);
    connect(button, &QPushButton::clicked, this, &QDialog::accept);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(9, 6, 9, 9);
    body->addWidget(m_text, 1);
    body->addWidget(button, 0, Qt::AlignRight);
    auto *layout = new QVBoxLayout(this);
    // The resize band needs its own width left free along the edges; a fixed window keeps one
    // pixel.
    const int margin = look.resizable ? ResizeBand::kWidth : 1;
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    layout->addWidget(m_title);
    layout->addLayout(body, 1);
    if (look.resizable)
        new ResizeBand(this);
    // Without a manager applyScheme() is never called, which is why it uses m_styles unchecked.
    // The direct call sets the first colour; the signal covers later theme changes.
    if (m_styles) {
        m_styles->addWindow(this);
        connect(m_styles, &ui::StyleManager::themeChanged, this, &TextWindow::applyScheme);
        applyScheme();
    }
}

TextWindow::~TextWindow()
{
    LogEvent(m_formName, QStringLiteral("DESTROY"));
}

void TextWindow::applyScheme()
{
    // A style sheet, because the window's own style sheet would override a palette.
    m_text->setStyleSheet(QStringLiteral("color: %1;").arg(m_styles->scheme().frame.name()));
}

void TextWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs at every show, so a window shown again returns to the centre.
    centerOnScreen(this);
}

void TextWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    // QDialog would reject on Escape; here it accepts like the button.
    case Qt::Key_Escape:
        accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
