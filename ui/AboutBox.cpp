/*
 * Builds the about dialog from an AboutInfo and draws its logo in code instead of loading an
 * image. forProgram fills the record, and the constructor turns it into child widgets, lays them
 * out in one column and connects the clicks to openUrl. An empty address means that its row is
 * never created. The dialog keeps its own copy of the record for clicks that come later, and it
 * logs its creation, setup and destruction under one shared name.
 */
#include "ui/AboutBox.h"

#include "common/EventLog.h"
#include "ui/HtmlLabel.h"
#include "ui/MakerAddresses.h"
#include "ui/UrlOpener.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

namespace {

// Serves as both the log source and the dialog's object name, so changing it alters both. The
// window title is set separately.
const QString kTitle = QStringLiteral("FAbout");
const QString kRights = QStringLiteral("© 2026 Kelvra. Все права защищены.");
const QString kLegalNotice = QStringLiteral(
    "Эта программа защищена законами об авторском праве. Незаконное воспроизведение или "
    "распространение этой программы или любой её части влечёт ответственность, "
    "предусмотренную законом.");
// RFC 1321 asks works that use the algorithm to credit it in these words.
const QString kMd5Credit = QStringLiteral(
    "Пароли защищены алгоритмом MD5 Рональда Ривеста (RFC 1321): «derived from the RSA Data "
    "Security, Inc. MD5 Message-Digest Algorithm».");

// The version is compiled in, so it is known from the start; the record says when it was taken.
void logVersionInfoOnce()
{
    // Lives as long as the process and not one dialog, so opening a second about box logs no
    // further version record.
    static bool logged = false;
    if (!logged)
        LogEvent(kTitle, QStringLiteral("load version info"));
    logged = true;
}

}  // namespace

QString AboutInfo::builtInMailAddress()
{
    return makerAddresses().mail;
}

QString AboutInfo::builtInWebAddress()
{
    return makerAddresses().web;
}

AboutInfo AboutInfo::forProgram(const QString &description, const QString &details)
{
    // The two version fields and the product name keep their default initializers, taken from the
    // build macros; only the texts and addresses are set here.
    AboutInfo info;
    info.description = description;
    info.details = details;
    info.mailAddress = builtInMailAddress();
    info.webAddress = builtInWebAddress();
    return info;
}

// A rounded blue square with a white tick: the mark of the package.
QPixmap productLogo(int size)
{
    QPixmap logo(size, size);
    // A new pixmap holds undefined pixels, so without this fill the area outside the rounded
    // corners could show garbage.
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x5f, 0xaf));
    // All measures are fractions of the size, so the mark scales evenly: at 64 pixels the corner
    // radius is 11.52 and the tick's stroke is 7.68 wide.
    painter.drawRoundedRect(QRectF(0, 0, size, size), size * 0.18, size * 0.18);
    QPen tick(Qt::white, size * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(tick);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF({QPointF(size * 0.24, size * 0.52), QPointF(size * 0.43, size * 0.72),
                                    QPointF(size * 0.78, size * 0.28)}));
    return logo;
}

// The dialog becomes the label's parent and deletes it; the caller still has to put it into a
// layout.
QLabel *TFAbout::addSmallPrint(const QString &name, const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(name);
    label->setWordWrap(true);
    QFont small = label->font();
    // Scales the inherited size instead of fixing one, so a 10 point font gives 8.5 points.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    label->setFont(small);
    return label;
}

TFAbout::TFAbout(const AboutInfo &info, QWidget *parent)
    : QDialog(parent)
    , m_info(info)
{
    // Comes before the CREATE record, so the first dialog of a process logs one entry more than
    // later ones.
    logVersionInfoOnce();
    LogEvent(kTitle, QStringLiteral("CREATE"));
    LogEvent(kTitle, QStringLiteral("INIT"));
    setObjectName(kTitle);
    setWindowTitle(QStringLiteral("О программе"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    // Escaping keeps a name such as "A<B" from being read as markup inside the bold tags.
    auto *name = new HtmlLabel(QStringLiteral("<b>%1</b>").arg(info.description.toHtmlEscaped()), this);
    name->setObjectName(QStringLiteral("LName"));
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    name->setFont(big);
    if (!info.webAddress.isEmpty()) {
        name->setCursor(Qt::PointingHandCursor);
        // Reads the member and not the info parameter, because that reference may no longer be
        // valid when the click comes. fromUserInput also accepts an address without a scheme:
        // "example.com" becomes an http URL.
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

    // The two values stand in the order of the two %s marks, name first and version second; a
    // translated pattern must keep that order.
    auto *packet = new FormattedHtmlLabel(QStringLiteral("<i>Входит в состав пакета </i>%s <br><i> (version %s)</i>"),
                                          {info.productName, info.productVersion}, this);
    packet->setObjectName(QStringLiteral("LPacket"));

    auto *ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("BtnOk"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("ILogo"));
    logo->setPixmap(productLogo(64));
    logo->setAlignment(Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->addWidget(name);
    titles->addWidget(details);
    auto *top = new QHBoxLayout;
    top->setSpacing(16);
    top->addWidget(logo);
    // The stretch factor gives spare width to the texts, while the logo keeps its own.
    top->addLayout(titles, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addLayout(top);
    layout->addLayout(versionRow);
    layout->addWidget(packet);
    layout->addSpacing(8);
    // addLink returns null for an empty address, which skips both the connection and the row, so
    // no gap is left in the column.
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
    layout->addSpacing(8);
    layout->addWidget(addSmallPrint(QStringLiteral("LCopyright"), kRights));
    layout->addWidget(addSmallPrint(QStringLiteral("LLegalNotice"), kLegalNotice));
    layout->addWidget(addSmallPrint(QStringLiteral("LMD5Credit"), kMd5Credit));
    // Takes up spare height when the dialog is enlarged, which keeps the button row at the bottom.
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(460);
    LogEvent(kTitle, QStringLiteral("END INIT"));
}

TFAbout::~TFAbout()
{
    LogEvent(kTitle, QStringLiteral("DESTROY"));
}

// Creates the label only; the caller connects its click and places it, and must check for null
// first.
HtmlLabel *TFAbout::addLink(const QString &name, const QString &pattern, const QString &address)
{
    if (address.isEmpty())
        return nullptr;
    auto *label = new FormattedHtmlLabel(pattern, {address}, this);
    label->setObjectName(name);
    return label;
}

void TFAbout::showEvent(QShowEvent *event)
{
    // Calling an empty std::function throws, so the hook stays optional through this check. It
    // runs before the base handler, and also when the window system shows the dialog again, for
    // example after minimizing, so it must bear being repeated.
    if (m_beforeShow)
        m_beforeShow();
    QDialog::showEvent(event);
}

}  // namespace ui
