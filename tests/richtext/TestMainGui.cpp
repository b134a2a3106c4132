#include "TestRunner.h"

#include <QGuiApplication>

// Documents, images and fonts need a GUI application (offscreen in the tests).
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    return testrunner::runAll(argc, argv);
}
