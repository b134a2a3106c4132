#include "admin/core/AdminMessages.h"

namespace admin {

MessageRegistry &adminStrRes()
{
    static MessageRegistry registry(QStringLiteral("UStrRes"), {
        {QStringLiteral("sSecurityBreach"), QStringLiteral("Нарушена система безопасности.")},
        {QStringLiteral("sIncorrectOldPassword"),
         QStringLiteral("Введенный вами пароль не совпадает с существующим.\nПожалуйста повторите ввод")},
        {QStringLiteral("sIncorrectPasswordQ"),
         QStringLiteral("Пароль и подтверждение пароля не совпадают.\nПожалуйста повторите ввод")},
        {QStringLiteral("sIncorrectPassword"), QStringLiteral("Несоответствие пароля")},
        {QStringLiteral("sHelpNoFountCaption"),
         QStringLiteral("Онлайн-версия справки находится на сайте разработчика. Открыть сайт?")},
        {QStringLiteral("sHelpNoFount"), QStringLiteral("Не найден файл справки.")},
        {QStringLiteral("sNoInfoText"), QStringLiteral("Неизвестен")},
        {QStringLiteral("sCantPrepareDB"),
         QStringLiteral("Невозможно подготовить базу данных к работе.\nВозможно она повреждена.\n"
                        "Используйте пункт меню 'База данных' > 'Восстановить из отката'\n"
                        "Для восстановления базы из резервной копии.")},
        {QStringLiteral("sCantPrepareDBShort"), QStringLiteral("Невозможно подготовить базу данных к работе.")},
        {QStringLiteral("sGroupNameEmpty"), QStringLiteral("Имя группы не должно быть пустым.")},
        {QStringLiteral("sGroupExists"), QStringLiteral("Группа с таким именем уже существует.")},
        {QStringLiteral("sDeleteCaption"), QStringLiteral("Подтверждение удаления")},
        {QStringLiteral("sDeleteGroupQuestion"),
         QStringLiteral("Вы действительно хотите удалить данную группу?\n"
                        "При этом вся информация о пользователях этой группы также будет уничтожена.")},
        {QStringLiteral("sDeleteGroupFailed"), QStringLiteral("При удалении группы возникла непредвиденная ошибка.")},
        {QStringLiteral("sNoUserGroup"), QStringLiteral("Вы должны указать группу пользователя.")},
        {QStringLiteral("sNoUserName"), QStringLiteral("Вы должны ввести имя пользователя.")},
        {QStringLiteral("sUserExists"), QStringLiteral("Пользователь с такими данными уже существует.")},
        {QStringLiteral("sUserPasswordsDiffer"), QStringLiteral("Пароль и подтверждение не совпадают.")},
        {QStringLiteral("sEmptyPasswordHint"),
         QStringLiteral("Если оставить оба поля пароля пустыми, пароль пользователя будет снят.")},
        {QStringLiteral("sDeleteUserQuestion"),
         QStringLiteral("Вы действительно хотите удалить этого пользователя?\n"
                        "При этом вся информация о пройденых им тестах будет уничтожена.")},
        {QStringLiteral("sDeleteUserFailed"),
         QStringLiteral("При удалении пользователя возникла непредвиденная ошибка.")},
        {QStringLiteral("sNoUserNames"), QStringLiteral("Вы должны ввести имена пользователей.")},
    });
    return registry;
}

QString adminText(const char *name)
{
    return adminStrRes().text(QString::fromLatin1(name));
}

}  // namespace admin
