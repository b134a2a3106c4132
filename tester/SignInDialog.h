#pragma once

#include "results/UserApi.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class TDBData;
class TFDBNewUser;

// "Авторизация": the learner picks their group and name and types their password, or
// registers as a new learner of a group ("Создать").
class TFDBUsers : public QDialog
{
    Q_OBJECT
public:
    explicit TFDBUsers(TDBData &data, QWidget *parent = nullptr);
    ~TFDBUsers() override;

    // Shows the window modally; the learner who signed in, nothing when cancelled.
    std::optional<SignedInUser> signIn();
    const SignedInUser &user() const { return m_user; }

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void GroupChange();
    void BtnCreateClick();

    TDBData &m_data;
    SignedInUser m_user;
    TFDBNewUser *m_newUser;
    QComboBox *m_groups;
    QListWidget *m_users;
    QLineEdit *m_password;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QPushButton *m_create;
};
