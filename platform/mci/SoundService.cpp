/*
 * Carries out command strings on the UI thread against a table of open devices keyed by alias.
 * send() parses each command, then opens, closes or passes it to control(), which sends transport
 * commands to the device through the mixer and answers status from the device itself. A MIDI file
 * is loaded on a helper thread while the event loop goes on; a Wave file is opened in place.
 * Results come back as MCI codes, and the cause of a failed open waits in failed_ until send()
 * prints it.
 */
#include "platform/mci/SoundService.h"

#include "platform/mci/WorkAside.h"
#include "platform/mci/file/MediaFile.h"
#include "platform/mci/mciSendString.h"
#include "platform/mci/midi/MidiDevice.h"
#include "platform/mci/wave/WaveDevice.h"
#include "platform/runtime/BytePath.h"

#include <cstdio>
#include <new>
#include <system_error>

namespace platform::mci {
namespace {

// A whole number, so exact only for a rate that is a multiple of 1000: 44100 would be cut to 44.
constexpr std::uint64_t FRAMES_PER_MS = SAMPLE_RATE / 1000;
// Shorter sounds would end the moment they start, again and again.
constexpr std::uint64_t SHORTEST = 10 * FRAMES_PER_MS;

const char* reason(quint32 code) {
    switch (code) {
    case MCIERR_FILE_NOT_FOUND:
        return "no such file";
    case MCIERR_FILE_READ:
        return "the file cannot be read";
    case MCIERR_INVALID_FILE:
        return "not a playable file";
    case MCIERR_OUT_OF_MEMORY:
        return "not enough memory";
    case MCIERR_DEVICE_NOT_READY:
        return "another file is being opened";
    case MCIERR_SEQ_PORT_INUSE:
        return "another MIDI file is open";
    case MCIERR_CANNOT_LOAD_DRIVER:
        return "no SoundFont could be loaded";
    case MCIERR_OUTOFRANGE:
        return "the position lies past the end";
    case MCIERR_DUPLICATE_ALIAS:
        return "the alias is open already";
    default:
        return "the command failed";
    }
}

// One line for the user's terminal, with the one cause and where it lies in
// the file when the file is at fault; the window stays as it is.
void sayFailure(const QString& path, quint32 code, const MediaFault& fault = {}) {
    // The offset is printed only when the fault carries one. A fault's own text goes before the
    // general reason for the code.
    const QByteArray at = fault.offset ? " at byte " + QByteArray::number(*fault.offset) : "";
    std::fprintf(stderr, "yrne: cannot play \"%s\": %s%s (error %u)\n",
                 pathInLine(path).toUtf8().constData(), fault ? fault.text : reason(code),
                 at.constData(), code);
}

// Rounds down: a position of 10.9 ms reads as 10.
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

// The callback uses wakeup_, which is declared before mixer_ and so is built before it and
// destroyed after it.
SoundService::SoundService(OutputFactory factory)
    : synth_(SAMPLE_RATE), mixer_([this] { wakeup_.signal(); }), factory_(std::move(factory)) {}

SoundService::~SoundService() {
    // Nothing may pull from the mixer while the devices go.
    output_.reset();
}

// Gives microseconds for the first playing device in alias order, or 0 when none plays.
// Multiplying before dividing keeps the fraction of a second: half of SAMPLE_RATE frames give
// 500000, not 0.
qint64 SoundService::playingPosition() const {
    UI_THREAD.play();
    for (const auto& [alias, open] : devices_)
        if (open.device->mode() == Mode::Playing)
            return qint64(open.device->position() * 1000000 / SAMPLE_RATE);
    return 0;
}

void SoundService::warmUp() {
    synth_.startLoading();
}

quint32 SoundService::send(const QString& command, QString& reply, quint32 replyLength, quintptr) {
    UI_THREAD.play();
    wakeup_.attach();
    // Nothing should run a command while an open waits; should anything try,
    // it is turned away rather than run inside the open.
    if (opening_)
        return MCIERR_DEVICE_NOT_READY;
    const Command c = parseCommand(command);
    // Tested before c.error, so a faulty command to an alias that is not open reports the alias.
    // It also lets close() and the lookup below take a named alias as present.
    if (c.verb && *c.verb != Verb::Open && !c.alias.isEmpty() && !devices_.contains(c.alias))
        return MCIERR_INVALID_DEVICE_NAME;
    if (c.error)
        return c.error;
    quint32 code = 0;
    if (*c.verb == Verb::Open) {
        // Cleared first, since some failures, such as a duplicate alias, set no fault and would be
        // printed with the cause of an earlier open.
        failed_ = {};
        code = open(c);
        if (code) {
            sayFailure(c.path, code, failed_);
            // A loop waiting to watch the file learns it at once, at its next query.
            wakeup_.signal();
        }
    } else if (*c.verb == Verb::Close) {
        code = close(c.alias);
    } else {
        Open& o = devices_.at(c.alias);
        code = control(c, *o.device, reply, replyLength);
        // Of the commands to an open device, only a failed play is told on the terminal; the
        // others just return their code.
        if (code && *c.verb == Verb::Play)
            sayFailure(o.path, code);
    }
    // Status has written its own reply by now; the other commands answer success with an empty
    // one.
    if (code == 0 && *c.verb != Verb::Status)
        writeMciReply(reply, replyLength, QString());
    return code;
}

quint32 SoundService::open(const Command& c) {
    if (devices_.contains(c.alias))
        return MCIERR_DUPLICATE_ALIAS;
    if (devices_.size() == MAX_DEVICES)
        return fail({FaultKind::NoMemory, "16 files are open already"});
    std::unique_ptr<Device> device;
    try {
        const quint32 code = c.type == DeviceType::Sequencer ? openSequencer(c.path, device)
                                                             : openWave(c.path, device);
        if (code)
            return code;
        // Made only after a device has loaded, so a file that is refused opens no output. If the
        // factory throws, the new device is dropped before the mixer or the table knows of it.
        if (!output_)
            output_ = factory_(mixer_);
    } catch (const std::bad_alloc&) {
        return fail({FaultKind::NoMemory, "not enough memory"});
    } catch (const std::system_error&) {
        return fail({FaultKind::NoMemory, "no thread could be had"});
    }
    // Set only on success: a failed load leaves the sequencer free for the next file.
    if (c.type == DeviceType::Sequencer)
        sequencerAlias_ = c.alias;
    // The mixer gets a bare pointer. Moving the unique_ptr into the table leaves the device at the
    // same address.
    mixer_.add(device.get());
    devices_.emplace(c.alias, Open{std::move(device), c.path});
    return 0;
}

quint32 SoundService::openSequencer(const QString& path, std::unique_ptr<Device>& device) {
    if (!sequencerAlias_.isEmpty())
        return MCIERR_SEQ_PORT_INUSE;
    // A large file takes a while to read; the windows go on being drawn.
    opening_ = true;
    // The helper writes to this local, as failed_ belongs to the UI thread. runAside joins the
    // helper before it returns, so the fault can be read without a lock.
    MediaFault fault;
    const quint32 code = runAside([&] { return loadSequencer(path, device, fault); });
    opening_ = false;
    // A load can fail without a fault of the file, as when no SoundFont is there; its code then
    // passes through unchanged.
    return fault ? fail(fault) : code;
}

quint32 SoundService::loadSequencer(const QString& path, std::unique_ptr<Device>& device,
                                    MediaFault& fault) {
    const auto refuse = [&fault](const MediaFault& why) {
        fault = why;
        return mciCode(why.kind);
    };
    try {
        std::vector<std::uint8_t> bytes;
        if (const MediaFault unread = readMediaFile(path, MIDI_FILE_CAP, bytes))
            return refuse(unread);
        std::optional<MidiSong> song = parseMidi(bytes, SAMPLE_RATE, &fault);
        if (!song)
            return mciCode(fault.kind);
        bytes.clear(); // the file is not needed once parsed
        bytes.shrink_to_fit();
        if (song->endFrame < SHORTEST)
            return refuse({FaultKind::TooShort, "shorter than 10 ms"});
        // Asked for after the file has been checked, so a bad file is reported as such even when
        // no SoundFont can be loaded.
        MidiPort* port = synth_.port();
        if (!port)
            return MCIERR_CANNOT_LOAD_DRIVER;
        device = std::make_unique<MidiDevice>(*port, synth_.channelDefaults(), std::move(*song));
        return 0;
    } catch (const std::bad_alloc&) {
        // Caught here because an exception that leaves a std::thread's function ends the program.
        return refuse({FaultKind::NoMemory, "not enough memory"});
    }
}

quint32 SoundService::openWave(const QString& path, std::unique_ptr<Device>& device) {
    MediaFile file = openMediaFile(path);
    if (file.fault)
        return fail(file.fault);
    MediaFault fault;
    std::unique_ptr<WaveDecoder> decoder = WaveDecoder::open(std::move(file.fd), fault);
    if (!decoder)
        return fail(fault);
    if (decoder->frames() < SHORTEST)
        return fail({FaultKind::TooShort, "shorter than 10 ms"});
    device = std::make_unique<WaveDevice>(std::move(decoder));
    return 0;
}

// The kind decides the code returned to the caller; the text and offset go only to the terminal
// line.
quint32 SoundService::fail(const MediaFault& fault) {
    failed_ = fault;
    return mciCode(fault.kind);
}

quint32 SoundService::close(const QString& alias) {
    const auto it = devices_.find(alias);
    // Out of the mixer before the erase below destroys the device, or the render thread could
    // still read from it.
    mixer_.remove(it->second.device.get());
    // Frees the sequencer, so another MIDI file can be opened.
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
        // The end itself is allowed: in a sound of exactly 5000 ms, a play from 5000 is accepted
        // and one from 5001 is refused. Nothing is sent on refusal, so the device goes on as it
        // was.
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
        // A seek to the end passes by definition; only a given position can be refused.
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
    // send() handles open and close itself; they are listed above so that the switch names every
    // verb.
    return MCIERR_UNRECOGNIZED_COMMAND;
}

} // namespace platform::mci
