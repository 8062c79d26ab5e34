/*
 * Joins media controls on D-Bus to the callbacks of the host. Requests pass through later(), which
 * defers them to the event loop, while setVolume and the reading calls reach the host directly.
 * News goes the other way: checkChanges runs when the loop is about to block, compares the host's
 * state with the sent values and queues announceChanges, which sends the difference. bus_ is set
 * only between a successful publish and withdraw, and without it neither step sends anything.
 * handOver is the calling side, for another process, and builds the URI that openUri takes apart.
 */
#include "platform/mpris/MprisPlayer.h"

#include "platform/mpris/MprisAdaptors.h"
#include "platform/runtime/BytePath.h"

#include <QAbstractEventDispatcher>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {
namespace {

const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString tokenItem = QStringLiteral("activation-token");

} // namespace

QStringList playableMimeTypes() {
    // RMI files are RIFF files to shared-mime-info, which has no name of
    // their own for them.
    return {QStringLiteral("audio/midi"),     QStringLiteral("audio/x-midi"),
            QStringLiteral("audio/x-wav"),    QStringLiteral("audio/wav"),
            QStringLiteral("audio/vnd.wave"), QStringLiteral("application/x-riff")};
}

MprisPlayer::MprisPlayer(MprisHost host, QObject* parent)
    : QObject(parent), host_(std::move(host)) {
    // The adaptors are children of the player and go with it.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
}

MprisPlayer::~MprisPlayer() {
    withdraw();
}

void MprisPlayer::withdraw() {
    // Set even when nothing was published, so that openUri refuses from here on. A second call,
    // such as the destructor's, finds bus_ empty and stops there.
    withdrawn_ = true;
    if (!bus_)
        return;
    bus_->unregisterService(service_);
    bus_->unregisterObject(objectPath);
    bus_.reset();
}

bool MprisPlayer::publish(QDBusConnection bus, const QString& name) {
    if (!bus.isConnected() ||
        !bus.registerObject(objectPath, this, QDBusConnection::ExportAdaptors))
        return false;
    // The object is registered before the name, so whoever sees the name finds the object behind
    // it. If the name is taken, the object is removed again.
    const QString service = QStringLiteral("org.mpris.MediaPlayer2.") + name;
    if (!bus.registerService(service)) {
        bus.unregisterObject(objectPath);
        return false;
    }
    bus_ = bus;
    service_ = service;
    // The present state counts as told, so only later changes are announced.
    sentPlaying_ = host_.playing();
    sentFile_ = host_.currentFile();
    // Looking when the event loop is about to sleep catches every change,
    // whichever command made it, without waking the program to poll.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &MprisPlayer::checkChanges);
    return true;
}

QString MprisPlayer::playbackStatus() const {
    return host_.playing() ? QStringLiteral("Playing") : QStringLiteral("Stopped");
}

QVariantMap MprisPlayer::metadata() const {
    const QString file = host_.currentFile();
    if (file.isEmpty())
        return {{QStringLiteral("mpris:trackid"),
                 QVariant::fromValue(QDBusObjectPath(
                     QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack")))}};
    // The track id is the same for all files. The title is what follows the last slash; without a
    // slash, lastIndexOf gives -1 and the whole text is taken.
    return {
        {QStringLiteral("mpris:trackid"),
         QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/yrne/CurrentFile")))},
        {QStringLiteral("xesam:title"),
         shownPath(file.mid(file.lastIndexOf(QLatin1Char('/')) + 1))},
        {QStringLiteral("xesam:url"), fileUri(QFileInfo(file).absoluteFilePath())},
    };
}

void MprisPlayer::later(std::function<void()> request) {
    // The host's queue may outlive the player, so the request runs only if the QPointer still
    // holds. A queued call with this as its context is dropped by Qt itself.
    if (host_.later)
        host_.later([player = QPointer(this), request = std::move(request)] {
            if (player)
                request();
        });
    else
        QMetaObject::invokeMethod(this, std::move(request), Qt::QueuedConnection);
}

void MprisPlayer::play() {
    later([this] {
        // Tested when the request runs, not when it arrives: toggle would stop a file that an
        // earlier request in the queue has started.
        if (!host_.playing())
            host_.toggle();
    });
}

// Pausing is stopping here: the file starts again from its beginning.
void MprisPlayer::pause() {
    stop();
}

void MprisPlayer::playPause() {
    later([this] { host_.toggle(); });
}

void MprisPlayer::stop() {
    later([this] {
        if (host_.playing())
            host_.toggle();
    });
}

void MprisPlayer::raise() {
    later([this] { host_.raise(); });
}

void MprisPlayer::openUri(const QString& uri) {
    if (withdrawn_) {
        // An error reply is possible only inside a D-Bus call; a direct call is dropped silently.
        if (calledFromDBus())
            sendErrorReply(QDBusError::Failed, QStringLiteral("the player is ending"));
        return;
    }
    const LocalFile file = localFileOfUri(uri);
    if (!file.refusal.isEmpty()) {
        if (calledFromDBus())
            sendErrorReply(QDBusError::NotSupported, file.refusal);
        return;
    }
    const QString token = QUrlQuery(file.query).queryItemValue(tokenItem, QUrl::FullyDecoded);
    later([this, path = file.path, token] { host_.open(path, token); });
}

qint64 MprisPlayer::position() const {
    return host_.playing() ? host_.position() : 0;
}

void MprisPlayer::setVolume(double volume) {
    // clamp would let NaN through, and as NaN differs from itself, checkChanges would then find a
    // changed volume each time.
    if (std::isnan(volume))
        return;
    volume_ = std::clamp(volume, 0.0, 1.0);
    host_.setVolume(volume_);
}

bool MprisPlayer::handOver(QDBusConnection bus, const QString& name, const QString& path,
                           const QString& activationToken, int timeoutMs) {
    if (!bus.isConnected())
        return false;
    QString uri = fileUri(path);
    if (!activationToken.isEmpty())
        uri += QLatin1Char('?') + tokenItem + QLatin1Char('=') +
               QString::fromLatin1(QUrl::toPercentEncoding(activationToken));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.mpris.MediaPlayer2.") + name, objectPath,
        QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("OpenUri"));
    call << uri;
    // An error reply or a timeout gives false. A plain reply means that openUri has accepted the
    // URI, not that the file has been opened yet.
    return bus.call(call, QDBus::Block, timeoutMs).type() == QDBusMessage::ReplyMessage;
}

void MprisPlayer::checkChanges() {
    if (!bus_)
        return;
    // A round begins where playing starts or the position goes back; the
    // loop sleeps at least once a round, since a file's end wakes it.
    if (host_.playing()) {
        const qint64 now = host_.position();
        // A position falling from 900000 to 1000 marks a new round. The flag stays set until
        // announceChanges clears it, even if playing stops in between.
        roundBegan_ = roundBegan_ || !inRound_ || now < lastPosition_;
        inRound_ = true;
        lastPosition_ = now;
    } else {
        inRound_ = false;
        lastPosition_ = 0;
    }
    // While one announcement is queued no other is; it reads the state afresh and so covers what
    // changes meanwhile.
    if (announcing_ || (host_.playing() == sentPlaying_ && host_.currentFile() == sentFile_ &&
                        volume_ == sentVolume_ && !roundBegan_))
        return;
    // Sent from the next turn of the loop, so that it goes out at once.
    announcing_ = true;
    QMetaObject::invokeMethod(this, &MprisPlayer::announceChanges, Qt::QueuedConnection);
}

void MprisPlayer::announceChanges() {
    announcing_ = false;
    if (!bus_)
        return;
    QVariantMap changed;
    // Compared again here, since a change may have been undone since checkChanges saw it; then
    // nothing is sent for it.
    if (const bool playing = host_.playing(); playing != sentPlaying_) {
        sentPlaying_ = playing;
        changed.insert(QStringLiteral("PlaybackStatus"), playbackStatus());
    }
    if (const QString file = host_.currentFile(); file != sentFile_) {
        sentFile_ = file;
        changed.insert(QStringLiteral("Metadata"), metadata());
    }
    if (volume_ != sentVolume_) {
        sentVolume_ = volume_;
        changed.insert(QStringLiteral("Volume"), volume_);
    }
    if (!changed.isEmpty()) {
        QDBusMessage signal = QDBusMessage::createSignal(
            objectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("PropertiesChanged"));
        // The empty list at the end names the invalidated properties: the changed ones carry their
        // new values.
        signal << QStringLiteral("org.mpris.MediaPlayer2.Player") << changed << QStringList();
        bus_->send(signal);
    }
    if (std::exchange(roundBegan_, false))
        emit seeked(0);
}

} // namespace platform
