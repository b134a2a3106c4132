#include "tester/WelcomeWindow.h"

#include "common/EventLog.h"
#include "richtext/RichText.h"
#include "tester/ResizeBand.h"
#include "tester/TitleBar.h"
#include "ui/ColorScheme.h"

#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("FWelcome");

}  // namespace

TFWelcome::TFWelcome(ui::StyleManager *styles, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_styles(styles)
    , m_title(new TitleBar(QStringLiteral("LCaption"), this))
    , m_memo(new QTextEdit(this))
{
    setObjectName(QStringLiteral("FWelcome"));
    setWindowTitle(QStringLiteral("Приветствие"));
    LogEvent(kTitle, QStringLiteral("CREATE"));
    m_title->setCaption(QStringLiteral("Приветствие"));
    m_title->addButton(TitleBar::Button::Maximize, QStringLiteral("BtnMax"));
    m_title->addButton(TitleBar::Button::Close, QStringLiteral("BtnCloseUp"));
    connect(m_title, &TitleBar::closeClicked, this, &QDialog::accept);
    m_memo->setObjectName(QStringLiteral("RichMemo"));
    m_memo->setReadOnly(true);
    auto *close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("BtnClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    body->addWidget(m_memo, 1);
    body->addWidget(close, 0, Qt::AlignRight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(ResizeBand::kWidth, ResizeBand::kWidth, ResizeBand::kWidth, ResizeBand::kWidth);
    layout->setSpacing(0);
    layout->addWidget(m_title);
    layout->addLayout(body, 1);
    new ResizeBand(this);
    setMinimumSize(kMinWidth, kMinHeight);
    resize(640, 480);
    if (m_styles) {
        m_styles->addWindow(this);
        connect(m_styles, &ui::StyleManager::themeChanged, this, &TFWelcome::applyScheme);
        applyScheme();
    }
}

TFWelcome::~TFWelcome()
{
    LogEvent(kTitle, QStringLiteral("DESTROY"));
}

void TFWelcome::loadRtf(const QByteArray &rtf)
{
    richtext::readRtf(rtf, *m_memo->document());
}

bool TFWelcome::loadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_memo->clear();
        return false;
    }
    loadRtf(file.readAll());
    return true;
}

bool TFWelcome::isEmpty() const
{
    return m_memo->document()->isEmpty();
}

void TFWelcome::applyScheme()
{
    // A style sheet, because the window's own style sheet would override a palette.
    m_memo->setStyleSheet(QStringLiteral("color: %1;").arg(m_styles->scheme().frame.name()));
}

void TFWelcome::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centerOnScreen(this);
}

void TFWelcome::keyPressEvent(QKeyEvent *event)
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
