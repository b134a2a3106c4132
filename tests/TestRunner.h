#pragma once

#include <QObject>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

// Several QtTest classes in one executable: each file registers its class with
// KELVRA_REGISTER_TEST and the shared main runs them all.
namespace testrunner {

using Factory = std::function<std::unique_ptr<QObject>()>;

inline std::vector<Factory> &factories()
{
    static std::vector<Factory> list;
    return list;
}

inline bool add(Factory factory)
{
    factories().push_back(std::move(factory));
    return true;
}

inline int runAll(int argc, char **argv)
{
    int status = 0;
    for (const Factory &make : factories()) {
        const std::unique_ptr<QObject> test = make();
        status |= QTest::qExec(test.get(), argc, argv);
    }
    return status;
}

}  // namespace testrunner

#define KELVRA_REGISTER_TEST(Class) \
    static const bool registered_##Class = testrunner::add([] { return std::make_unique<Class>(); });
