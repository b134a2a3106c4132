#pragma once

#include <QByteArray>
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class TDBData;

// "Новый пользователь": a learner registers themselves in a group. The dialog only checks
// what was typed; the sign-in window writes the record.
class TFDBNewUser : public QDialog
{
    Q_OBJECT
public:
    explicit TFDBNewUser(TDBData &data, QWidget *parent = nullptr);
    ~TFDBNewUser() override;

    // What was typed, as the record stores it (Windows-1251).
    QByteArray userName() const;
    QByteArray password() const;
    QByteArray groupName() const;

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillGroups();
    bool nameTakenInGroup() const;

    TDBData &m_data;
    QComboBox *m_group;
    QLineEdit *m_name;
    QLineEdit *m_password;
    QLineEdit *m_confirm;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
