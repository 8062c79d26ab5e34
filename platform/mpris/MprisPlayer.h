#pragma once
// The player as the desktop's media controls see it: an MPRIS 2 player on a
// D-Bus connection. It knows nothing of the program; the host says what is
// playing and carries out the requests.
//
// Every request is answered at once and carried out later from the event
// loop, because the program's play command does not return until playback
// stops. Changes of the playback status or the current file are announced
// when the event loop next goes idle.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace platform {

struct MprisHost {
    QString identity;
    // The desktop entry's name, without ".desktop".
    QString desktopEntry;
    std::function<bool()> playing;
    // The current file's full path.
    std::function<QString()> currentFile;
    // The play/stop command: starts when stopped, stops when playing.
    std::function<void()> toggle;
    // Brings the player's window up.
    std::function<void()> raise;
};

class MprisPlayer : public QObject {
    Q_OBJECT
public:
    explicit MprisPlayer(MprisHost host, QObject* parent = nullptr);
    ~MprisPlayer() override;

    // Takes the name org.mpris.MediaPlayer2.<name>; false when the
    // connection is not up or the name is taken.
    bool publish(QDBusConnection bus, const QString& name);

    const MprisHost& host() const { return host_; }
    QString playbackStatus() const;
    QVariantMap metadata() const;

    // The requests of the player interface, queued for the event loop.
    void play();
    void pause();
    void playPause();
    void stop();
    void raise();

private:
    void later(std::function<void()> request);
    void checkChanges();
    void announceChanges();

    MprisHost host_;
    std::optional<QDBusConnection> bus_;
    QString service_;
    // What the desktop was last told.
    bool sentPlaying_ = false;
    QString sentFile_;
    bool announcing_ = false;
};

} // namespace platform
