#include "platform/mpris/MprisPlayer.h"

#include "platform/mpris/MprisAdaptors.h"

#include <QAbstractEventDispatcher>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFileInfo>
#include <QUrl>

namespace platform {
namespace {

const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");

} // namespace

MprisPlayer::MprisPlayer(MprisHost host, QObject* parent)
    : QObject(parent), host_(std::move(host)) {
    // The adaptors are children of the player and go with it.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
}

MprisPlayer::~MprisPlayer() {
    if (!bus_)
        return;
    bus_->unregisterService(service_);
    bus_->unregisterObject(objectPath);
}

bool MprisPlayer::publish(QDBusConnection bus, const QString& name) {
    if (!bus.isConnected() ||
        !bus.registerObject(objectPath, this, QDBusConnection::ExportAdaptors))
        return false;
    const QString service = QStringLiteral("org.mpris.MediaPlayer2.") + name;
    if (!bus.registerService(service)) {
        bus.unregisterObject(objectPath);
        return false;
    }
    bus_ = bus;
    service_ = service;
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
    return {
        {QStringLiteral("mpris:trackid"),
         QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/yrne/CurrentFile")))},
        {QStringLiteral("xesam:title"), file.mid(file.lastIndexOf(QLatin1Char('/')) + 1)},
        {QStringLiteral("xesam:url"),
         QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded)},
    };
}

void MprisPlayer::later(std::function<void()> request) {
    QMetaObject::invokeMethod(this, std::move(request), Qt::QueuedConnection);
}

void MprisPlayer::play() {
    later([this] {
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

void MprisPlayer::checkChanges() {
    if (announcing_ || (host_.playing() == sentPlaying_ && host_.currentFile() == sentFile_))
        return;
    // Sent from the next turn of the loop, so that it goes out at once.
    announcing_ = true;
    QMetaObject::invokeMethod(this, &MprisPlayer::announceChanges, Qt::QueuedConnection);
}

void MprisPlayer::announceChanges() {
    announcing_ = false;
    QVariantMap changed;
    if (const bool playing = host_.playing(); playing != sentPlaying_) {
        sentPlaying_ = playing;
        changed.insert(QStringLiteral("PlaybackStatus"), playbackStatus());
    }
    if (const QString file = host_.currentFile(); file != sentFile_) {
        sentFile_ = file;
        changed.insert(QStringLiteral("Metadata"), metadata());
    }
    if (changed.isEmpty())
        return;
    QDBusMessage signal =
        QDBusMessage::createSignal(objectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    signal << QStringLiteral("org.mpris.MediaPlayer2.Player") << changed << QStringList();
    bus_->send(signal);
}

} // namespace platform
