#include "ui/AboutBox.h"

#include "common/EventLog.h"
#include "common/Format.h"
#include "ui/HtmlLabel.h"
#include "ui/UrlOpener.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

namespace {

const QString kTitle = QStringLiteral("FAbout");

// The version is compiled in, so it is known from the start; the record says when it was taken.
void logVersionInfoOnce()
{
    static bool logged = false;
    if (!logged)
        LogEvent(kTitle, QStringLiteral("load version info"));
    logged = true;
}

}  // namespace

QString AboutInfo::builtInMailAddress()
{
    return QStringLiteral(KELVRA_MAIL_ADDRESS);
}

QString AboutInfo::builtInWebAddress()
{
    return QStringLiteral(KELVRA_WEB_ADDRESS);
}

TFAbout::TFAbout(const AboutInfo &info, QWidget *parent)
    : QDialog(parent)
    , m_info(info)
{
    logVersionInfoOnce();
    LogEvent(kTitle, QStringLiteral("CREATE"));
    LogEvent(kTitle, QStringLiteral("INIT"));
    setObjectName(kTitle);
    setWindowTitle(QStringLiteral("О программе"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto *name = new HtmlLabel(QStringLiteral("<b>%1</b>").arg(info.description.toHtmlEscaped()), this);
    name->setObjectName(QStringLiteral("LName"));
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    name->setFont(big);
    if (!info.webAddress.isEmpty()) {
        name->setCursor(Qt::PointingHandCursor);
        connect(name, &HtmlLabel::clicked, this, [this] { openUrl(QUrl::fromUserInput(m_info.webAddress)); });
    }

    auto *details = new QLabel(info.details, this);
    details->setObjectName(QStringLiteral("LDescription"));
    details->setWordWrap(true);

    auto *version = new QLabel(QStringLiteral("Version "), this);
    version->setObjectName(QStringLiteral("LVersion"));
    auto *versionNumber = new QLabel(info.fileVersion, this);
    versionNumber->setObjectName(QStringLiteral("LVerNum"));
    auto *versionRow = new QHBoxLayout;
    versionRow->addWidget(version);
    versionRow->addWidget(versionNumber);
    versionRow->addStretch();

    auto *packet = new HtmlLabel(
        formatMessage(QStringLiteral("<i>Входит в состав пакета </i>%s <br><i> (version %s)</i>"),
                      {info.productName, info.productVersion}),
        this);
    packet->setObjectName(QStringLiteral("LPacket"));

    auto *ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("BtnOk"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addWidget(name);
    layout->addWidget(details);
    layout->addLayout(versionRow);
    layout->addWidget(packet);
    layout->addSpacing(8);
    if (HtmlLabel *mail = addLink(QStringLiteral("LinkText"),
                                  QStringLiteral("Если у вас есть какие-либо предложения, комментарии, "
                                                 "пожелания - отсылайте их по адресу <link>%s</link>"),
                                  info.mailAddress)) {
        connect(mail, &HtmlLabel::linkClicked, this,
                [](const QString &address) { openUrl(QUrl(QStringLiteral("mailto:") + address)); });
        layout->addWidget(mail);
    }
    if (HtmlLabel *web = addLink(QStringLiteral("LinkText2"),
                                 QStringLiteral("Последнюю версию программы вы всегда можете скачать "
                                                "здесь:<br><link>%s</link>"),
                                 info.webAddress)) {
        connect(web, &HtmlLabel::linkClicked, this,
                [](const QString &address) { openUrl(QUrl::fromUserInput(address)); });
        layout->addWidget(web);
    }
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(420);
    LogEvent(kTitle, QStringLiteral("END INIT"));
}

TFAbout::~TFAbout()
{
    LogEvent(kTitle, QStringLiteral("DESTROY"));
}

HtmlLabel *TFAbout::addLink(const QString &name, const QString &pattern, const QString &address)
{
    if (address.isEmpty())
        return nullptr;
    auto *label = new HtmlLabel(formatMessage(pattern, {address}), this);
    label->setObjectName(name);
    return label;
}

void TFAbout::showEvent(QShowEvent *event)
{
    if (m_beforeShow)
        m_beforeShow();
    QDialog::showEvent(event);
}

}  // namespace ui
