#include "platform/mci/SoundService.h"

#include "platform/mci/file/MediaFile.h"
#include "platform/mci/mciSendString.h"
#include "platform/mci/midi/MidiDevice.h"
#include "platform/mci/wave/WaveDevice.h"

namespace platform::mci {
namespace {

constexpr std::uint64_t FRAMES_PER_MS = SAMPLE_RATE / 1000;

QString milliseconds(std::uint64_t frames) {
    return QString::number(frames / FRAMES_PER_MS);
}

QString modeName(Mode m) {
    switch (m) {
    case Mode::Playing:
        return QStringLiteral("playing");
    case Mode::Paused:
        return QStringLiteral("paused");
    case Mode::Stopped:
        break;
    }
    return QStringLiteral("stopped");
}

} // namespace

SoundService::SoundService(OutputFactory factory)
    : synth_(SAMPLE_RATE), mixer_([this] { wakeup_.signal(); }), factory_(std::move(factory)) {}

SoundService::~SoundService() {
    // Nothing may pull from the mixer while the devices go.
    output_.reset();
}

void SoundService::warmUp() {
    synth_.startLoading();
}

quint32 SoundService::send(const QString& command, QString& reply, quint32 replyLength, quintptr) {
    wakeup_.attach();
    const Command c = parseCommand(command);
    if (c.verb && *c.verb != Verb::Open && !c.alias.isEmpty() && !devices_.contains(c.alias))
        return MCIERR_INVALID_DEVICE_NAME;
    if (c.error)
        return c.error;
    quint32 code = 0;
    if (*c.verb == Verb::Open)
        code = open(c);
    else if (*c.verb == Verb::Close)
        code = close(c.alias);
    else
        code = control(c, *devices_.at(c.alias), reply, replyLength);
    if (code == 0 && *c.verb != Verb::Status)
        writeMciReply(reply, replyLength, QString());
    return code;
}

quint32 SoundService::open(const Command& c) {
    if (devices_.contains(c.alias))
        return MCIERR_DUPLICATE_ALIAS;
    std::unique_ptr<Device> device;
    const quint32 code =
        c.type == DeviceType::Sequencer ? openSequencer(c.path, device) : openWave(c.path, device);
    if (code)
        return code;
    if (c.type == DeviceType::Sequencer)
        sequencerAlias_ = c.alias;
    if (!output_)
        output_ = factory_(mixer_);
    mixer_.add(device.get());
    devices_.emplace(c.alias, std::move(device));
    return 0;
}

quint32 SoundService::openSequencer(const QString& path, std::unique_ptr<Device>& device) {
    if (!sequencerAlias_.isEmpty())
        return MCIERR_SEQ_PORT_INUSE;
    std::vector<std::uint8_t> bytes;
    if (const quint32 code = readMediaFile(path, MIDI_FILE_CAP, bytes))
        return code;
    std::optional<MidiSong> song = parseMidi(bytes, SAMPLE_RATE);
    // A song without length would end the moment it starts, again and again.
    if (!song || song->endFrame == 0)
        return MCIERR_INVALID_FILE;
    fluid_synth_t* synth = synth_.synth();
    if (!synth)
        return MCIERR_CANNOT_LOAD_DRIVER;
    device = std::make_unique<MidiDevice>(synth, std::move(*song));
    return 0;
}

quint32 SoundService::openWave(const QString& path, std::unique_ptr<Device>& device) {
    MediaFile file = openMediaFile(path);
    if (file.error)
        return file.error;
    quint32 code = 0;
    std::unique_ptr<WaveDecoder> decoder = WaveDecoder::open(std::move(file.fd), code);
    if (!decoder)
        return code;
    device = std::make_unique<WaveDevice>(std::move(decoder));
    return 0;
}

quint32 SoundService::close(const QString& alias) {
    const auto it = devices_.find(alias);
    mixer_.remove(it->second.get());
    if (alias == sequencerAlias_)
        sequencerAlias_.clear();
    devices_.erase(it);
    return 0;
}

quint32 SoundService::control(const Command& c, Device& d, QString& reply, quint32 replyLength) {
    switch (*c.verb) {
    case Verb::Play:
        if (!c.fromMs) {
            mixer_.send(d, Op::Play);
            return 0;
        }
        if (std::uint64_t(*c.fromMs) * FRAMES_PER_MS > d.length())
            return MCIERR_OUTOFRANGE;
        mixer_.send(d, Op::PlayFrom, std::uint64_t(*c.fromMs) * FRAMES_PER_MS);
        return 0;
    case Verb::Stop:
        mixer_.send(d, Op::Stop);
        return 0;
    case Verb::Pause:
        mixer_.send(d, Op::Pause);
        return 0;
    case Verb::Resume:
        mixer_.send(d, Op::Resume);
        return 0;
    case Verb::Seek: {
        const std::uint64_t frame =
            c.seek.toEnd ? d.length() : std::uint64_t(c.seek.ms) * FRAMES_PER_MS;
        if (frame > d.length())
            return MCIERR_OUTOFRANGE;
        mixer_.send(d, Op::Seek, frame);
        return 0;
    }
    case Verb::Status: {
        const QString text = c.item == StatusItem::Mode     ? modeName(d.mode())
                             : c.item == StatusItem::Length ? milliseconds(d.length())
                                                            : milliseconds(d.position());
        writeMciReply(reply, replyLength, text);
        return 0;
    }
    case Verb::Open:
    case Verb::Close:
        break;
    }
    return MCIERR_UNRECOGNIZED_COMMAND;
}

} // namespace platform::mci
