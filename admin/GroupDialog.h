#pragma once

#include "admin/DialogParts.h"
#include "admin/FormLog.h"

#include <QDialog>

class QLineEdit;

// "Группы": the name and comment of a new or an existing group.
class TFGroup : public QDialog
{
    Q_OBJECT
public:
    struct Fields {
        QString Name;
        QString Comment;
    };

    explicit TFGroup(QWidget *parent = nullptr);

    // Shows the dialog with these texts; "Ок" hands them to `submit`, which makes the change
    // or refuses it. True when the dialog was closed by an accepted "Ок".
    bool ask(const Fields &start, dialogparts::Submit<Fields> submit);

    void accept() override;

private:
    FormLog m_log{QStringLiteral("FGroup")};
    QLineEdit *m_name;
    QLineEdit *m_comment;
    dialogparts::Submit<Fields> m_submit;
};
