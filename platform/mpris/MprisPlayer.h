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
#include <QDBusContext>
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
    // Opens and plays a local file (an absolute path); the desktop's
    // activation token, when one came with it, may bring the window forward.
    std::function<void(const QString& path, const QString& activationToken)> open;
    // Where the file that plays stands in its round, in microseconds.
    std::function<qint64()> position;
    // The output's gain, 0 to 1.
    std::function<void(double)> setVolume;
    // Queues a request for the event loop, in turn with the program's other
    // commands; unset, a queued call does.
    std::function<void(std::function<void()>)> later;
};

// The file types the player opens, as the desktop names them.
QStringList playableMimeTypes();

// The D-Bus context of a call through the adaptors is the player's.
class MprisPlayer : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    explicit MprisPlayer(MprisHost host, QObject* parent = nullptr);
    ~MprisPlayer() override;

    // Takes the name org.mpris.MediaPlayer2.<name>; false when the
    // connection is not up or the name is taken.
    bool publish(QDBusConnection bus, const QString& name);
    // Gives the name and the object up: the program is ending. A second
    // start then finds no player; a hand-over that reached it already is
    // answered with an error, so that the file is not lost unsaid.
    void withdraw();

    const MprisHost& host() const { return host_; }
    QString playbackStatus() const;
    QVariantMap metadata() const;

    // The requests of the player interface, queued for the event loop.
    void play();
    void pause();
    void playPause();
    void stop();
    void raise();
    // A file:// URI; another is answered with an error. A query item
    // activation-token (no file URI has a query) carries the token.
    void openUri(const QString& uri);

    // The round the file stands in is read at once.
    qint64 position() const;
    double volume() const { return volume_; }
    // Below 0 counts as 0, above 1 as 1; NaN changes nothing.
    void setVolume(double volume);

    // A running player's OpenUri from another process (a second start):
    // true once the player has taken the file within timeoutMs.
    static bool handOver(QDBusConnection bus, const QString& name, const QString& path,
                         const QString& activationToken, int timeoutMs);

signals:
    // A new round began: the position went back to 0.
    void seeked(qlonglong position);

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
    double sentVolume_ = 1.0;
    // The rounds, as the position shows them.
    bool inRound_ = false;
    bool roundBegan_ = false;
    qint64 lastPosition_ = 0;
    double volume_ = 1.0;
    bool announcing_ = false;
    bool withdrawn_ = false;
};

} // namespace platform
