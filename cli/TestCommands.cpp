#include "cli/Command.h"

QVector<Command> testCommands()
{
    return {};
}
