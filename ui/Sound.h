#pragma once

#include <QObject>
#include <functional>

namespace ui {

// Plays wave files, such as the alarm of a refused retake or of the results window, without
// ever holding the program up: play() returns at once, and a missing file, a file that can't
// be played or a machine without sound output is logged under "USound" and otherwise ignored.
class SoundPlayer : public QObject
{
    Q_OBJECT
public:
    using OutputCheck = std::function<bool()>;

    // The check tells whether the machine has a sound output; by default the system is asked.
    explicit SoundPlayer(OutputCheck hasOutput = {}, QObject *parent = nullptr);

    // True when playback has been started (it may still fail later, and is logged then).
    bool play(const QString &path);
    // Sounds started and not yet finished or failed.
    int playing() const;

private:
    void fail(const QString &path);

    OutputCheck m_hasOutput;
};

// Plays through the program's one player. Backslashes of a path from a settings file work.
void PlaySoundFile(const QString &path);

}  // namespace ui
