#pragma once

#include <QString>

// The editor's test file dialogs: titles, default extension and filters ("Description|pattern"
// pairs, the first one selected).
namespace testfiles {

inline QString openTitle() { return QStringLiteral("Открытие теста"); }
inline QString openFilter()
{
    return QStringLiteral("Все файлы тестов|*.*test|Несжатые тесты|*.test|Сжатые тесты|*.ztest|Все файлы|*.*");
}
inline QString saveTitle() { return QStringLiteral("Сохранение теста"); }
inline QString saveFilter() { return QStringLiteral("Сжатые тесты|*.ztest|Несжатые тесты|*.test|Все файлы|*.*"); }
inline QString defaultSuffix() { return QStringLiteral("test"); }

}  // namespace testfiles
