#pragma once

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {

// The small password prompt: for a test's password, the unlock code of a retake and the
// administrator's password. The field is emptied every time the dialog opens.
class TFPasswordDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TFPasswordDlg(QWidget *parent = nullptr);

    // Shows the dialog modally; the typed text, or nothing when cancelled. An empty caption
    // keeps the current one (which a language file may have changed).
    std::optional<QString> ask(const QString &caption = {});

    QLineEdit *passwordEdit() const { return m_password; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_label;
    QLineEdit *m_password;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

}  // namespace ui
