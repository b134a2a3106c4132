/*
 * Keeps the editor's messages in one table and hands them out by name. Code asks creatorText for a
 * name, which passes the request to the one registry shared by the whole program, so a text
 * changed in that registry reaches every later request. The built-in wording is Russian and is in
 * place as soon as the registry exists, before any translation is applied. Besides sentences the
 * table holds working data, such as dialog filters and the letters for printed answers, whose form
 * matters to the code that reads them.
 */
#include "workshop/core/Messages.h"

// The table is a local static: the first call builds it, later calls return the same object, and
// C++ guarantees that this happens once even if threads call together. Building it on demand also
// lets other static objects ask for a text during start-up, whatever the order in which source
// files are initialised. The names are keys shared with callers as plain strings, so the compiler
// can't notice a misspelt or renamed one: when changing a name, search the code and the language
// files for it.
MessageRegistry &creatorStrRes()
{
    // Two placeholder styles occur: "%s" and "%d", as in sTextNoFound and sBugQuestion, and "%1"
    // and "%2", as in sExportWriteError. QString::arg fills only the numbered style, so changing
    // the style of a text means changing the code that fills it. Numbered places may be reordered
    // in a translation. Dialog filters alternate label and pattern between '|' signs:
    // sOpenTestFilter has four such pairs, and a missing part would shift the rest. sPaperLetters
    // is read by position, one character for each printed answer: its 28 letters leave out ё, й,
    // ъ, ы and ь, and their order is the order on paper.
    static MessageRegistry registry(QStringLiteral("UStrRes"), {
        {QStringLiteral("sSaveTest"), QStringLiteral("Хотите сохранить текущий тест?")},
        {QStringLiteral("sSaveCaption"), QStringLiteral("Сохранение")},
        {QStringLiteral("sMainCaption"), QStringLiteral("Конструктор тестов -")},
        {QStringLiteral("sNewTest"), QStringLiteral("Новый тест")},
        {QStringLiteral("sTesterEXENoFound"),
         QStringLiteral("Программа-тестер не найдена. Программа должна быть в той же папке, где "
                        "находится конструктор тестов.")},
        {QStringLiteral("sHelpNoFountCaption"),
         QStringLiteral("Онлайн-версия справки находится на сайте разработчика. Открыть сайт?")},
        {QStringLiteral("sHelpNoFount"), QStringLiteral("Не найден файл справки.")},
        {QStringLiteral("sNoInfoText"), QStringLiteral("Неизвестен")},
        {QStringLiteral("sNewQuestion0"), QStringLiteral("Вопрос подразумевает один правильный вариант ответа.")},
        {QStringLiteral("sNewQuestion1"),
         QStringLiteral("Правильными ответами на вопрос являются несколько вариантов.")},
        {QStringLiteral("sNewQuestion2"), QStringLiteral("Вопрос подразумевает попарное сопоставление элементов")},
        {QStringLiteral("sNewQuestion3"), QStringLiteral("Вопрос подразумевает самостоятельный ввод ответа")},
        {QStringLiteral("sNewQuestion4"),
         QStringLiteral("Вопрос подразумевает установку правильного порядка следования элементов")},
        {QStringLiteral("sNewQuestionBlank"), QStringLiteral("Вы должны выбрать тип вопроса")},
        {QStringLiteral("sEditOtvetVariant"), QStringLiteral("Изменение варианта ответа")},
        {QStringLiteral("sEnterOtvetVariant"), QStringLiteral("Введите текст ответа")},
        {QStringLiteral("sOpenPictureDialogFilter"), QStringLiteral("Все файлы")},
        {QStringLiteral("sTextNoFound"), QStringLiteral("Текст \"%s\" не найден.")},
        {QStringLiteral("sMarkComment"), QStringLiteral("Коментарий оценки")},
        {QStringLiteral("sMarkBottom"), QStringLiteral("от, %")},
        {QStringLiteral("sMarkTop"), QStringLiteral("выше, %")},
        {QStringLiteral("sIncorrectPasswordQ"), QStringLiteral("Пароль и подтверждение пароля не совпадают.")},
        {QStringLiteral("sReEnterPassword"), QStringLiteral("Пожалуйста повторите ввод")},
        {QStringLiteral("sIncorrectPassword"), QStringLiteral("Несоответствие пароля")},
        {QStringLiteral("sBugName"), QStringLiteral("Не задано название теста. Крайне рекомендуется его указать")},
        {QStringLiteral("sBugLittleQ"),
         QStringLiteral("В тесте очень мало вопросов. Этого недостаточно для точной оценки знаний")},
        {QStringLiteral("sBugQuestion"), QStringLiteral("Вопрос %d не содержит ни одного ответа.")},
        {QStringLiteral("sBugSopost"),
         QStringLiteral("Вопрос на сопоставление %d содержит разное количество вариантов в списках.")},
        {QStringLiteral("sBugVer"),
         QStringLiteral("Используется устаревший формат теста. Необходимо просто сохранить тест, он "
                        "автоматически будет конвертирован в новый формат.")},
        {QStringLiteral("sBugCrit"),
         QStringLiteral("Критерии оценок содержат недостаточное количество пунктов. Рекомендуется "
                        "изменить градацию оценок в сторону увеличения.")},
        {QStringLiteral("sCreateCategory"), QStringLiteral("Создание категории")},
        {QStringLiteral("sRenameCategory"), QStringLiteral("Переименование категории")},
        {QStringLiteral("sCategoryName"), QStringLiteral("Название:")},
        {QStringLiteral("sDeleteCategoryQ"),
         QStringLiteral("Вы действительно хотите удалить эту категорию вместе со всеми находящимися "
                        "в ней тестами?")},
        {QStringLiteral("sDeleteCategoryQCaption"), QStringLiteral("Подтверждение удаления.")},
        {QStringLiteral("sCantDelCategory"), QStringLiteral("Невозможно удалить категорию.")},
        {QStringLiteral("sCategoryNoFound"), QStringLiteral("Не найден каталог указанной категории.")},
        {QStringLiteral("sFileExistsQ"),
         QStringLiteral("Файл с таким именем уже существует. Заменить этот файл копируемым?")},
        {QStringLiteral("sFileExistsQCaption"), QStringLiteral("Замена")},
        {QStringLiteral("sExportFull"), QStringLiteral("Экспортирует все вопросы из теста")},
        {QStringLiteral("sExportSmart"), QStringLiteral(
             "Экспортирует вопросы согласно настройкам показа. Т.е. будет производится выборка так, "
             "как если бы вопросы выдавались на тестирование. Используя эту функцию можно сделать "
             "несколько экспортов и получить разные варианты тестовых заданий.")},
        {QStringLiteral("sExportTech"), QStringLiteral(
             "Экспортирует данные включая техническую информацию (для возможности последующего "
             "импорта из DOC файла.)")},
        {QStringLiteral("sExportKontr"), QStringLiteral(
             "Экспортирует вопросы согласно настройкам показа. Т.е. будет производится выборка так, "
             "как если бы вопросы выдавались на тестирование. Используя эту функцию можно сделать "
             "несколько экспортов и получить разные варианты тестовых заданий.")},
        {QStringLiteral("sExportNoViewer"),
         QStringLiteral("Не найдена программа для открытия документа. Экспортированный тест сохранён в файле\n%1")},
        {QStringLiteral("sExportWriteError"), QStringLiteral("Не удалось записать документ %1:\n%2")},
        {QStringLiteral("sChooseCategory"), QStringLiteral("Выберите категорию.")},
        {QStringLiteral("sSaveToRootQ"),
         QStringLiteral("Тест сохраняется в корневую папку каталога. Тестер показывает только тесты "
                        "категорий, и ученики этот тест не увидят. Сохранить его здесь?")},
        {QStringLiteral("sInvalidTime"),
         QStringLiteral("\"%s\" - неверное время. Часы от 0 до 23, минуты и секунды от 0 до 59.")},
        {QStringLiteral("sLanguageNextStart"),
         QStringLiteral("Язык интерфейса сменится при следующем запуске программы.")},
        {QStringLiteral("sSettingsNotSaved"), QStringLiteral("Не удалось записать файл настроек %s.")},
        {QStringLiteral("sApplicationTitle"), QStringLiteral("Конструктор тестов")},
        {QStringLiteral("sOpenTestTitle"), QStringLiteral("Открытие теста")},
        {QStringLiteral("sOpenTestFilter"),
         QStringLiteral("Все файлы тестов|*.*test|Несжатые тесты|*.test|Сжатые тесты|*.ztest|Все файлы|*.*")},
        {QStringLiteral("sSaveTestTitle"), QStringLiteral("Сохранение теста")},
        {QStringLiteral("sSaveTestFilter"), QStringLiteral("Сжатые тесты|*.ztest|Несжатые тесты|*.test|Все файлы|*.*")},
        {QStringLiteral("sQuestionLoadTitle"), QStringLiteral("Загрузка даных вопроса")},
        {QStringLiteral("sQuestionSaveTitle"), QStringLiteral("Сохранение даных вопроса")},
        {QStringLiteral("sQuestionFileFilter"), QStringLiteral("rtf|*.rtf|Произвольный формат|*.*")},
        {QStringLiteral("sOpenTitle"), QStringLiteral("Открыть")},
        {QStringLiteral("sSaveAsTitle"), QStringLiteral("Сохранить как")},
        {QStringLiteral("sDocumentFilter"), QStringLiteral("Документ RTF|*.rtf|Текстовый документ|*.txt|Все файлы|*.*")},
        {QStringLiteral("sAllFilesFilter"), QStringLiteral("Все файлы|*.*")},
        {QStringLiteral("sInsertObjectTitle"), QStringLiteral("Вставка объекта")},
        {QStringLiteral("sFileNotOpened"), QStringLiteral("Не удалось открыть файл \"%1\".")},
        {QStringLiteral("sFileNotWritten"), QStringLiteral("Не удалось записать файл \"%1\".")},
        {QStringLiteral("sNotAPicture"), QStringLiteral("Файл \"%1\" не является картинкой известного формата.")},
        {QStringLiteral("sExportTitle"), QStringLiteral("Экспорт теста")},
        {QStringLiteral("sExportFilter"), QStringLiteral("Документы RTF|*.rtf|Все файлы|*.*")},
        {QStringLiteral("sExportFileName"), QStringLiteral("Тест")},
        {QStringLiteral("sChooseExportKind"), QStringLiteral("Выберите тип экспорта.")},
        {QStringLiteral("sPaperAnswerLine"), QStringLiteral("Ответ: ______________________________")},
        {QStringLiteral("sPaperAnswers"), QStringLiteral("Ответы")},
        {QStringLiteral("sPaperLetters"), QStringLiteral("абвгдежзиклмнопрстуфхцчшщэюя")},
        {QStringLiteral("sPaperVariant"), QStringLiteral("Вариант %1")},
        {QStringLiteral("sPaperBlanks"),
         QStringLiteral("Фамилия, имя: ____________________________   Группа: __________   Дата: __________")},
        {QStringLiteral("sPaperChooseOne"), QStringLiteral("Выберите один ответ.")},
        {QStringLiteral("sPaperChooseMany"), QStringLiteral("Выберите все верные ответы.")},
        {QStringLiteral("sPaperMatch"), QStringLiteral("Сопоставьте: у каждой буквы напишите номер подходящего элемента.")},
        {QStringLiteral("sPaperOrder"), QStringLiteral("Расставьте по порядку: у каждой буквы напишите её место.")},
        {QStringLiteral("sPaperSheetTitle"), QStringLiteral("Бланк ответов. Вариант %1")},
        {QStringLiteral("sPaperSheetHint"),
         QStringLiteral("Отметьте крестиком клетки верных букв. В вопросах на сопоставление и порядок впишите в "
                        "клетку буквы её номер, ответ на вопрос с вводом впишите в широкую клетку.")},
        {QStringLiteral("sPaperKeyTitle"), QStringLiteral("Ответы. Вариант %1")},
        {QStringLiteral("sPaperSeed"), QStringLiteral("Номер набора вариантов: %1")},
        {QStringLiteral("sPaperNumber"), QStringLiteral("№")},
        {QStringLiteral("sPaperTestQuestion"), QStringLiteral("Вопрос теста")},
        {QStringLiteral("sPaperAnswer"), QStringLiteral("Ответ")},
        {QStringLiteral("sPaperPoints"), QStringLiteral("Баллы")},
        {QStringLiteral("sPaperTotal"), QStringLiteral("Всего баллов: %1")},
        {QStringLiteral("sPaperMark"), QStringLiteral("Оценка")},
        {QStringLiteral("sPaperPercent"), QStringLiteral("Процент")},
        {QStringLiteral("sPaperFromPercent"), QStringLiteral("от %1 %")},
        {QStringLiteral("sPaperFromPoints"), QStringLiteral("от %1")},
        {QStringLiteral("sPaperPage"), QStringLiteral("стр. %1 из %2")},
    });
    // Callers get the registry itself and not a copy, so replacing a text through this reference
    // changes what creatorText returns from then on. Strings already handed out don't change: a
    // caption set before the replacement has to be set again.
    return registry;
}

// Looks the name up afresh on every call and returns the text with its placeholders still in it;
// filling them is the caller's work. Callers that need a text many times, as variantLetter does
// for each printed letter, pay for a lookup each time but see the current wording. Ask for the
// text when it is about to be shown instead of storing it in a static, which would freeze the
// wording at the first use.
QString creatorText(const char *name)
{
    // The names are plain ASCII, so reading them as Latin-1 gives exactly the keys of the table. A
    // name with Cyrillic letters in a UTF-8 source would be taken byte by byte and match no key.
    return creatorStrRes().text(QString::fromLatin1(name));
}
