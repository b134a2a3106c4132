#include "TestRunner.h"

#include <QApplication>

// Widget tests need a QApplication (offscreen in the tests).
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return testrunner::runAll(argc, argv);
}
