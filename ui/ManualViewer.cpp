/*
 * Shows HTML pages in a small dialog that stays on top of the desktop. showPage() sets the source,
 * PageView adapts the HTML and wide images as they load, and sourceChanged then copies the
 * document's title to the window. A clicked link comes back through follow(), which opens it only
 * if it leads to an existing local .html file. keptOnTop() needs no dialog: it inspects the window
 * it is given.
 */
#include "ui/ManualViewer.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWindow>

namespace ui {

namespace {

bool isManualPage(const QUrl &url)
{
    // A section does not disturb the test: neither fileName() nor toLocalFile() includes the
    // fragment, so "learner.html#attempt" is checked as "learner.html".
    return url.isLocalFile() && url.fileName().endsWith(QLatin1String(".html"), Qt::CaseInsensitive)
           && QFileInfo(url.toLocalFile()).isFile();
}

// A page as the manual's style sheet has it in a browser, as far as Qt's rich text goes:
// figures as blocks of their own, screenshots no wider than the reader.
class PageView : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl &name) override
    {
        const QVariant resource = QTextBrowser::loadResource(type, name);
        if (type == QTextDocument::HtmlResource)
            return withPlainFigures(QString::fromUtf8(resource.toByteArray()));
        if (type != QTextDocument::ImageResource)
            return resource;
        const QImage image = QImage::fromData(resource.toByteArray());
        // Data that can't be decoded gives a null image and is passed on unchanged. A wider
        // picture keeps its proportions: 1120x800 becomes 560x400.
        if (image.isNull() || image.width() <= kImageWidth)
            return resource;
        return image.scaledToWidth(kImageWidth, Qt::SmoothTransformation);
    }

private:
    static constexpr int kImageWidth = 560;

    // The reader knows no figures: it would put a screenshot and its caption into the heading
    // before it. As blocks of their own they read as in a browser.
    static QString withPlainFigures(QString page)
    {
        // Only tags without attributes match, so a figure tag with a class would stay as it is.
        page.replace(QLatin1String("<figure>"), QLatin1String("<div>"));
        page.replace(QLatin1String("</figure>"), QLatin1String("</div>"));
        page.replace(QLatin1String("<figcaption>"), QLatin1String("<p><i>"));
        page.replace(QLatin1String("</figcaption>"), QLatin1String("</i></p>"));
        return page;
    }
};

}  // namespace

TFManual::TFManual(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
    , m_browser(new PageView(this))
{
    setObjectName(QStringLiteral("FManual"));
    m_browser->setObjectName(QStringLiteral("Page"));
    // With its own link handling on, the browser would load a target before follow() could check
    // it.
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &TFManual::follow);
    connect(m_browser, &QTextBrowser::sourceChanged, this,
            [this] { setWindowTitle(m_browser->documentTitle()); });

    auto *close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("BtnClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    layout->addLayout(buttons);
    resize(640, 520);
}

void TFManual::showPage(const QUrl &page)
{
    m_browser->setSource(page);
    show();
    raise();
    activateWindow();
}

QUrl TFManual::page() const
{
    return m_browser->source();
}

void TFManual::follow(const QUrl &link)
{
    // A relative link needs the current page as its base; "#reports" alone resolves to a section
    // of the same page.
    const QUrl target = m_browser->source().resolved(link);
    if (isManualPage(target))
        m_browser->setSource(target);
}

bool keptOnTop(const QWidget *window)
{
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return true;
    // The native handle exists only once the window has been created. Without it the owner loop is
    // skipped and only the widget parents are searched.
    const QWindow *handle = window->windowHandle();
    for (const QWindow *owner = handle ? handle->transientParent() : nullptr; owner; owner = owner->transientParent()) {
        if (owner->flags().testFlag(Qt::WindowStaysOnTopHint))
            return true;
    }
    return window->parentWidget() && keptOnTop(window->parentWidget()->window());
}

}  // namespace ui
