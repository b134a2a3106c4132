#include "admin/PageParts.h"

#include <QPushButton>

namespace pageparts {

QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *result = new QPushButton(text, parent);
    result->setObjectName(name);
    result->setAutoDefault(false);
    return result;
}

}  // namespace pageparts
