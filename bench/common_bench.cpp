// Reading speed of profiles: a file at the line limit (one section of 65535 keys, as a hostile
// or generated language file or aliases.ini may be) opened and every key read once, as the
// language file applier and the catalogue do; the median of several runs as "name: value".
#include "common/IniFile.h"

#include "BenchTiming.h"

namespace {

constexpr int kRuns = 5;

}  // namespace

int main()
{
    QByteArray text = "[Translations]\r\n";
    for (qsizetype i = 1; i < IniFile::kMaxLines; ++i)
        text += "FMain.Control" + QByteArray::number(i) + ".Caption=Text " + QByteArray::number(i) + "\r\n";
    qsizetype found = 0;
    bench::print("ini_limit_file_every_key_ms", bench::medianMs(kRuns, [&] {
                     const IniFile ini = IniFile::fromBytes(text);
                     for (const QByteArray &key : ini.keys("Translations"))
                         found += ini.readString("Translations", key).isEmpty() ? 0 : 1;
                 }));
    // Every key was there: a run that read nothing would measure nothing.
    return found == kRuns * (IniFile::kMaxLines - 1) ? 0 : 1;
}
