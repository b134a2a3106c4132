#pragma once

#include "admin/DialogParts.h"
#include "admin/FormLog.h"

#include <QDialog>

class QComboBox;
class QPlainTextEdit;

// "Новые пользователи": many learners of one group at once, one name a line.
class TFDBNewUserBatch : public QDialog
{
    Q_OBJECT
public:
    struct Fields {
        int GroupIndex = -1;  // in the group names shown; -1: none chosen
        bool FirstFourLetters = false;  // "Первые 4 буквы именя пользователя", else no password
        QString Names;  // the text, one name a line
    };

    explicit TFDBNewUserBatch(QWidget *parent = nullptr);

    // Shows the dialog with an empty list and the group names (table order), none chosen.
    // "&Ok" hands the fields to `submit`; true when it closed by an accepted "&Ok".
    bool ask(const QStringList &groups, dialogparts::Submit<Fields> submit);

    void accept() override;

private:
    FormLog m_log{QStringLiteral("FDBNewUserBatch")};
    dialogparts::Submit<Fields> m_submit;
    QComboBox *m_group;
    QComboBox *m_passAllow;
    QPlainTextEdit *m_fioBatch;
};
