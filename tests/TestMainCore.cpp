/*
 * Runs the registered tests under a QCoreApplication, with no widget support.
 */
#include "TestRunner.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return testrunner::runAll(argc, argv);
}
