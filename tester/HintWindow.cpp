#include "tester/HintWindow.h"

#include "common/EventLog.h"
#include "tester/TitleBar.h"
#include "ui/ColorScheme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("FHint");

}  // namespace

TFHint::TFHint(ui::StyleManager *styles, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_styles(styles)
    , m_title(new TitleBar(QStringLiteral("LCaption"), this))
    , m_text(new QTextEdit(this))
{
    setObjectName(QStringLiteral("FHint"));
    setWindowTitle(QStringLiteral("Подсказка"));
    LogEvent(kTitle, QStringLiteral("CREATE"));
    m_title->setCaption(QStringLiteral("Подсказка"));
    m_title->addButton(TitleBar::Button::Close, QStringLiteral("BtnCloseUp"));
    connect(m_title, &TitleBar::closeClicked, this, &QDialog::accept);
    m_text->setObjectName(QStringLiteral("RichHint"));
    m_text->setReadOnly(true);
    auto *ok = new QPushButton(QStringLiteral("Ок"), this);
    ok->setObjectName(QStringLiteral("BtnOk"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(9, 6, 9, 9);
    body->addWidget(m_text, 1);
    body->addWidget(ok, 0, Qt::AlignRight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_title);
    layout->addLayout(body, 1);
    resize(420, 260);
    if (m_styles) {
        m_styles->addWindow(this);
        connect(m_styles, &ui::StyleManager::themeChanged, this, &TFHint::applyScheme);
        applyScheme();
    }
}

TFHint::~TFHint()
{
    LogEvent(kTitle, QStringLiteral("DESTROY"));
}

void TFHint::setHint(const QString &text)
{
    m_text->setPlainText(text);
}

QString TFHint::hint() const
{
    return m_text->toPlainText();
}

void TFHint::applyScheme()
{
    // A style sheet, because the window's own style sheet would override a palette.
    m_text->setStyleSheet(QStringLiteral("color: %1;").arg(m_styles->scheme().frame.name()));
}

void TFHint::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centerOnScreen(this);
}

void TFHint::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
