/*
 * Plays sound files in the background. play() checks the file and the output, then leaves a
 * QSoundEffect child to run; its signals delete it when it ends or fails. Those signals need a
 * running event loop. PlaySoundFile() shares one player among its callers.
 */
#include "ui/Sound.h"

#include "common/EventLog.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace ui {

namespace {

bool systemHasOutput()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

}  // namespace

SoundPlayer::SoundPlayer(OutputCheck hasOutput, QObject *parent)
    : QObject(parent)
    , m_hasOutput(hasOutput ? std::move(hasOutput) : OutputCheck(systemHasOutput))
{
}

bool SoundPlayer::play(const QString &path)
{
    const QString file = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The output check runs only when the file exists. The log gets the path as it was passed in,
    // backslashes included.
    if (!QFileInfo(file).isFile() || !m_hasOutput()) {
        fail(path);
        return false;
    }
    auto *effect = new QSoundEffect(this);
    // The effect goes away once it has been heard or has failed; nothing waits for it.
    connect(effect, &QSoundEffect::statusChanged, this, [this, effect, path] {
        if (effect->status() == QSoundEffect::Error) {
            fail(path);
            effect->deleteLater();
        }
    });
    connect(effect, &QSoundEffect::playingChanged, this, [effect] {
        // This signal also comes when playback starts, hence the test for not playing. Deletion is
        // deferred because the effect is still emitting the signal.
        if (!effect->isPlaying() && effect->status() == QSoundEffect::Ready)
            effect->deleteLater();
    });
    effect->setSource(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
    effect->play();
    return true;
}

int SoundPlayer::playing() const
{
    // Effects are children of the player until they are deleted, so a finished one counts until
    // the event loop has removed it.
    return int(findChildren<QSoundEffect *>().size());
}

void SoundPlayer::fail(const QString &path)
{
    LogEvent(QStringLiteral("USound"), QStringLiteral("ERROR can't play sound ") + path);
}

void PlaySoundFile(const QString &path)
{
    // The application owns the player; the guarded pointer turns null when it is destroyed,
    // instead of dangling.
    static QPointer<SoundPlayer> player;
    if (!player)
        player = new SoundPlayer(SoundPlayer::OutputCheck(), qApp);
    player->play(path);
}

}  // namespace ui
