#pragma once

#include <QDialog>
#include <QPixmap>
#include <functional>

class QLabel;

namespace ui {

class HtmlLabel;

// What an about box tells: the program, its version and the package it belongs to.
struct AboutInfo {
    QString description;  // the program's own name, e.g. "Тестер"
    QString details;      // a sentence on what the program does
    QString fileVersion = QStringLiteral(KELVRA_VERSION);
    QString productName = QStringLiteral(KELVRA_PRODUCT_NAME);
    QString productVersion = QStringLiteral(KELVRA_VERSION);
    QString mailAddress;  // empty hides the mail line
    QString webAddress;   // empty hides the web line

    // The addresses set for this build.
    static QString builtInMailAddress();
    static QString builtInWebAddress();
    // A program of the package with the build's addresses.
    static AboutInfo forProgram(const QString &description, const QString &details);
};

// The package's logo, drawn at the given size in pixels.
QPixmap productLogo(int size);

// "О программе": the logo, the program's name and version, the package line, the maker's
// addresses, the maker's rights, the legal notice and the credit for the MD5 algorithm. A click on the program's name or the web link opens the web address, a click on the mail
// link a new message. Enter or Escape closes it. Every time it is shown it first runs the
// hook given to it (the programs translate their windows again there).
class TFAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TFAbout(const AboutInfo &info, QWidget *parent = nullptr);
    ~TFAbout() override;

    void setBeforeShow(std::function<void()> hook) { m_beforeShow = std::move(hook); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *addSmallPrint(const QString &name, const QString &text);
    HtmlLabel *addLink(const QString &name, const QString &pattern, const QString &address);

    AboutInfo m_info;
    std::function<void()> m_beforeShow;
};

}  // namespace ui
