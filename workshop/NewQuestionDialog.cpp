#include "workshop/NewQuestionDialog.h"

#include <QLabel>
#include <QListWidget>

TFNewQ::TFNewQ(QWidget *parent)
    : QDialog(parent), m_kinds(new QListWidget(this)), m_hint(new QLabel(this))
{
    setObjectName(QStringLiteral("FNewQ"));
}

TFNewQ::~TFNewQ() = default;

int TFNewQ::selectedKind() const
{
    return -1;
}

void TFNewQ::showKindHint(int) {}
void TFNewQ::confirm() {}
