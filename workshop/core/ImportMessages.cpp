/*
 * Holds the texts for question import and export and builds readable messages from the results
 * that the interchange code reports. Error reasons and note kinds serve as indexes into tables of
 * message names; the name is looked up in the registry and the detail is put into the text found.
 * A refusal combines the file name, the reason and one line for each note, while a finished import
 * is summed up by its counts for each question kind. Texts are looked up whenever a message is
 * built, so the results follow the registry's current contents.
 */
#include "workshop/core/ImportMessages.h"

#include "common/Format.h"

using interchange::ImportError;
using interchange::NoteKind;

// The registry is built by the first call and lives until the program ends, so callers may keep
// the reference. The names on the left are the keys used by the lookups below: renaming one here
// means changing the tables in importErrorText and noteText, or the literal passed to
// interchangeText.
MessageRegistry &interchangeStrRes()
{
    // Each "%s" takes one argument, in order, from the list given to formatMessage. sImportNote
    // takes three (number, name, what happened) and sImportNoteUnnamed takes two, so a changed
    // text has to keep their order. Limits such as 65535 questions, 255 variants or prices 1-50
    // are written into the texts as words, not computed: a changed limit needs its text changed
    // too.
    static MessageRegistry registry(QStringLiteral("UInterchangeStrRes"), {
        {QStringLiteral("sImportTitle"), QStringLiteral("Импорт вопросов")},
        {QStringLiteral("sImportFilter"),
         QStringLiteral("Вопросы Moodle и QTI (*.xml, *.zip, *.txt, *.gift)|*.xml;*.zip;*.txt;*.gift|Все файлы|*")},
        {QStringLiteral("sImportFailed"), QStringLiteral("Вопросы из файла %s не добавлены: %s")},
        {QStringLiteral("sImportUnreadable"), QStringLiteral("файл не читается (%s).")},
        {QStringLiteral("sImportUnknownFormat"), QStringLiteral("файл не в формате GIFT, Aiken, Moodle XML или IMS QTI.")},
        {QStringLiteral("sImportTooLarge"), QStringLiteral("файл больше %s МБ.")},
        {QStringLiteral("sImportBadXml"), QStringLiteral("XML поврежден (%s).")},
        {QStringLiteral("sImportDocumentType"), QStringLiteral("объявление типа документа (DTD) не допускается: сущности не читаются.")},
        {QStringLiteral("sImportTooDeep"), QStringLiteral("элементы XML вложены глубже %s уровней.")},
        {QStringLiteral("sImportWrongRoot"), QStringLiteral("XML содержит <%s>, а не тест Moodle или задание QTI.")},
        {QStringLiteral("sImportPathOutside"), QStringLiteral("архив содержит путь за своими пределами: %s.")},
        {QStringLiteral("sImportNoManifest"), QStringLiteral("в архиве нет imsmanifest.xml, это не пакет QTI.")},
        {QStringLiteral("sImportBadZip"), QStringLiteral("архив не читается (%s).")},
        {QStringLiteral("sImportPictureTooLarge"), QStringLiteral("рисунок больше %s МБ.")},
        {QStringLiteral("sImportTooManyQuestions"), QStringLiteral("в тесте может быть не больше 65535 вопросов.")},
        {QStringLiteral("sImportNoQuestions"), QStringLiteral("в файле нет вопросов, которые можно добавить.")},
        {QStringLiteral("sImportXmlLine"), QStringLiteral("строка %s XML: %s")},
        {QStringLiteral("sImportNote"), QStringLiteral("%s. «%s»: %s")},
        {QStringLiteral("sImportNoteUnnamed"), QStringLiteral("%s. %s")},
        {QStringLiteral("sImportNoteUnsupported"), QStringLiteral("пропущен, вопросов типа %s здесь нет")},
        {QStringLiteral("sImportNoteNoAnswers"), QStringLiteral("пропущен, нет ответов")},
        {QStringLiteral("sImportNoteNoRightAnswer"), QStringLiteral("пропущен, нет правильного ответа")},
        {QStringLiteral("sImportNoteTooManyVariants"), QStringLiteral("пропущен, вариантов %s, а можно не больше 255")},
        {QStringLiteral("sImportNoteWeightsDropped"), QStringLiteral("веса ответов отброшены: верны все ответы с положительным весом")},
        {QStringLiteral("sImportNotePartialDropped"), QStringLiteral("частично верные ответы отброшены: засчитываются только полностью верные")},
        {QStringLiteral("sImportNoteUnpairedDropped"), QStringLiteral("элементы без пары отброшены")},
        {QStringLiteral("sImportNotePriceRounded"), QStringLiteral("баллы %s округлены в пределы 1-50")},
        {QStringLiteral("sImportNoteCodePageLoss"), QStringLiteral("символы, которых нет в кодировке Windows-1251, заменены на \"?\"")},
        {QStringLiteral("sImportNotePicturesLost"), QStringLiteral("рисунки вне текста вопроса отброшены")},
        {QStringLiteral("sImportNoteMissingPicture"), QStringLiteral("рисунка \"%s\" нет в файле")},
        {QStringLiteral("sImportNotePriceLost"), QStringLiteral("цена %s не сохраняется в этом формате")},
        {QStringLiteral("sImportNoteCaseDropped"), QStringLiteral("ответы сравниваются без учета регистра букв")},
        {QStringLiteral("sImportNoteFeedbackDropped"), QStringLiteral("отзывы на отдельные ответы отброшены: подсказкой становится только общий отзыв")},
        {QStringLiteral("sImportCount"), QStringLiteral("%s: %s")},
        {QStringLiteral("sImportNothing"), QStringLiteral("нет вопросов")},
        {QStringLiteral("sTrue"), QStringLiteral("Верно")},
        {QStringLiteral("sFalse"), QStringLiteral("Неверно")},
        {QStringLiteral("sExportMoodleFilter"), QStringLiteral("Moodle XML (*.xml)|*.xml")},
        {QStringLiteral("sExportQtiFilter"), QStringLiteral("Пакет IMS QTI 2.1 (*.zip)|*.zip")},
        {QStringLiteral("sExportGiftFilter"), QStringLiteral("GIFT (*.txt)|*.txt")},
        {QStringLiteral("sExportDone"), QStringLiteral("Записано вопросов: %s (%s).")},
        {QStringLiteral("sExportLosses"), QStringLiteral("Формат не сохраняет:")},
        {QStringLiteral("sExportFailed"), QStringLiteral("Не удалось записать файл %s: %s")},
    });
    return registry;
}

// Returns the text by value, so a string fetched earlier keeps its wording if the registry's text
// is replaced afterwards.
QString interchangeText(const char *name)
{
    return interchangeStrRes().text(QLatin1String(name));
}

namespace {

// Gives the reason alone, without the file name, which importRefusalText adds around it.
QString importErrorText(const ImportError &error)
{
    // Indexed by error.reason(), so the names must stand in the order of the ImportError reasons,
    // one for each. A reason added in the middle of that enumeration needs its name at the same
    // place here, or the later reasons would show their neighbour's text.
    static const char *const kNames[] = {
        "sImportUnreadable",    "sImportUnknownFormat", "sImportTooLarge", "sImportBadXml",       "sImportDocumentType",
        "sImportTooDeep",       "sImportWrongRoot", "sImportPathOutside", "sImportNoManifest",
        "sImportBadZip",        "sImportPictureTooLarge", "sImportTooManyQuestions", "sImportNoQuestions",
    };
    // The detail is passed for every reason, although some texts, such as sImportNoManifest, have
    // no "%s" to take it.
    const QString text = formatMessage(interchangeText(kNames[error.reason()]), {error.detail()});
    if (error.line() <= 0)
        return text;
    return formatMessage(interchangeText("sImportXmlLine"), {QString::number(error.line()), text});
}

}  // namespace

QString noteText(const interchange::Note &note)
{
    // Indexed by the number of note.kind under the same rule as the reasons above: the order of
    // NoteKind, one name for each kind.
    static const char *const kNames[] = {
        "sImportNoteUnsupported",  "sImportNoteNoAnswers",     "sImportNoteNoRightAnswer", "sImportNoteTooManyVariants",
        "sImportNoteWeightsDropped", "sImportNotePartialDropped", "sImportNoteUnpairedDropped", "sImportNotePriceRounded",
        "sImportNoteCodePageLoss", "sImportNotePicturesLost",  "sImportNoteMissingPicture", "sImportNotePriceLost",
        "sImportNoteCaseDropped",  "sImportNoteFeedbackDropped",
    };
    const QString what = formatMessage(interchangeText(kNames[int(note.kind)]), {note.detail});
    // Question 3 named "Сумма" without answers gives "3. «Сумма»: пропущен, нет ответов"; without
    // a name it gives "3. пропущен, нет ответов", so no empty quotes are shown.
    if (note.name.isEmpty())
        return formatMessage(interchangeText("sImportNoteUnnamed"), {QString::number(note.number), what});
    return formatMessage(interchangeText("sImportNote"), {QString::number(note.number), note.name, what});
}

QString importRefusalText(const QString &fileName, const ImportError &error)
{
    QString text = formatMessage(interchangeText("sImportFailed"), {fileName, importErrorText(error)});
    // The notes follow the refusal one to a line. With no notes the text is the single refusal
    // sentence, without a line break at its end.
    for (const interchange::Note &note : error.notes())
        text += QLatin1Char('\n') + noteText(note);
    return text;
}

// kindNames must follow the same order of kinds as report.counts, since one index serves both.
QString countsText(const interchange::Report &report, const QStringList &kindNames)
{
    QStringList parts;
    for (int k = 0; k < kQuestionKindCount; ++k) {
        // Kinds with no questions are left out: counts of 3, 0 and 1 give two parts, not three.
        // value() yields an empty name if kindNames is too short, where an index would go out of
        // range.
        if (report.counts[k] > 0)
            parts.append(formatMessage(interchangeText("sImportCount"), {kindNames.value(k), QString::number(report.counts[k])}));
    }
    // With every count at zero there are no parts, and a text of its own takes the place of an
    // empty string.
    return parts.isEmpty() ? interchangeText("sImportNothing") : parts.join(QStringLiteral(", "));
}

// Sets only the two words and leaves the other options at their defaults. The words are read anew
// on each call, so call this at the time of the import instead of keeping an older result.
interchange::ImportOptions importOptions()
{
    interchange::ImportOptions options;
    options.trueText = interchangeText("sTrue");
    options.falseText = interchangeText("sFalse");
    return options;
}
