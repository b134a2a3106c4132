/*
 * Checks that SoundPlayer starts a sound without blocking and answers a sound it can't play with a
 * false return and one log line. One small wave file, written before the first test into a
 * temporary folder, serves all rows; each test makes its own player and hands it a callback that
 * says whether there is sound output.
 */
#include "TestRunner.h"
#include "UiTestHelpers.h"

#include "ui/Sound.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

using namespace ui;

namespace {

// A short mono 8-bit wave file: the RIFF header and a tenth of a second of a square wave.
QByteArray waveBytes()
{
    // 400 low and 400 high samples make 800 bytes, which is 0.1 s at 8000 bytes per second.
    const QByteArray samples = QByteArray(400, char(0x20)) + QByteArray(400, char(0xE0));
    QByteArray bytes;
    // RIFF numbers are little-endian, so the by-value parameter is converted in place and its own
    // bytes are appended.
    auto put32 = [&](quint32 v) { bytes.append(reinterpret_cast<const char *>(&(v = qToLittleEndian(v))), 4); };
    auto put16 = [&](quint16 v) { bytes.append(reinterpret_cast<const char *>(&(v = qToLittleEndian(v))), 2); };
    bytes.append("RIFF");
    // The size leaves out the first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
    // data header give 36, so 836 is stored here.
    put32(36 + quint32(samples.size()));
    bytes.append("WAVEfmt ");
    put32(16);
    put16(1);      // PCM
    put16(1);      // mono
    put32(8000);   // samples per second
    put32(8000);   // bytes per second
    put16(1);      // block align
    put16(8);      // bits per sample
    bytes.append("data");
    put32(quint32(samples.size()));
    return bytes + samples;
}

}  // namespace

class TestSound : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        QDir(folder.path()).mkpath(QStringLiteral("Sounds"));
        QFile file(folder.filePath(QStringLiteral("Sounds/Alarm.wav")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(waveBytes());
    }

    void cantPlayIsLoggedOnly_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("hasOutput");
        QTest::newRow("missing file") << QStringLiteral("Sounds/None.wav") << true;
        QTest::newRow("a folder") << QStringLiteral("Sounds") << true;
        // The file of this row exists and is a proper wave, so the callback alone can make play()
        // fail.
        QTest::newRow("no sound output") << QStringLiteral("Sounds/Alarm.wav") << false;
    }

    void cantPlayIsLoggedOnly()
    {
        QFETCH(QString, file);
        QFETCH(bool, hasOutput);
        LogCapture log;
        SoundPlayer player([hasOutput] { return hasOutput; });
        const QString path = folder.filePath(file);
        QVERIFY(!player.play(path));
        QCOMPARE(player.playing(), 0);
        QCOMPARE(log.lines(), QStringList(QStringLiteral("USound>ERROR can't play sound ") + path));
    }

    void playingDoesNotWaitForTheSound_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("slashes") << QStringLiteral("/Sounds/Alarm.wav");
        QTest::newRow("backslashes from a settings file") << QStringLiteral("\\Sounds\\Alarm.wav");
    }

    void playingDoesNotWaitForTheSound()
    {
        QFETCH(QString, file);
        SoundPlayer player([] { return true; });
        // The row begins with its separator because the folder's path has none at its end. Where a
        // backslash is an ordinary character in names, play() must translate it to find the file.
        QVERIFY(player.play(folder.path() + file));
        // play() has returned while the sound is still with the player: nobody waited for it.
        QCOMPARE(player.playing(), 1);
    }

private:
    QTemporaryDir folder;
};

KELVRA_REGISTER_TEST(TestSound)
#include "tst_sound.moc"
