#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <unistd.h>

// Timing shared by the benchmarks: medians of several runs, printed as "name: value".
namespace bench {

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median time in milliseconds of `runs` calls of `measured`; `prepare` runs untimed before each.
inline double medianMs(int runs, const std::function<void()> &measured, const std::function<void()> &prepare = {})
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        if (prepare)
            prepare();
        QElapsedTimer clock;
        clock.start();
        measured();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

inline void print(const char *name, double value)
{
    std::printf("%s: %.2f\n", name, value);
}

// The flush to disk of `bytes` written to `path`: what every save of a table adds to a copy.
inline double flushMs(int runs, const QString &path, const QByteArray &bytes)
{
    QFile copy(path);
    return medianMs(runs, [&] { ::fdatasync(copy.handle()); },
                    [&] {
                        copy.close();
                        copy.open(QIODevice::WriteOnly | QIODevice::Truncate);
                        copy.write(bytes);
                        copy.flush();
                    });
}

}  // namespace bench
