#include "platform/mci/midi/SynthHost.h"

#include "platform/mci/file/MediaFile.h"
#include "platform/mci/midi/ModuleState.h"
#include "platform/runtime/BytePath.h"
#include "platform/runtime/ThreadStart.h"

#include <QFileInfo>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fluidsynth.h>

namespace platform::mci {
namespace {

// FluidSynth reads a SoundFont's samples on an OpenMP team as wide as the
// machine, whose idle threads spin while one reads the file: six times the
// CPU and no quicker than one thread. The calling thread's team is made one
// (when FluidSynth has OpenMP at all), so that the load costs no more than
// it must while the windows start.
void loadOnThisThreadOnly() {
    using SetThreads = void (*)(int);
    SetThreads set = nullptr;
    if (void* symbol = dlsym(RTLD_DEFAULT, "omp_set_num_threads"))
        std::memcpy(&set, &symbol, sizeof set);
    if (set)
        set(1);
}

// One channel's state as the synthesizer holds it. Channel pressure cannot
// be read back; both resets clear it.
ChannelState readChannel(fluid_synth_t* synth, int ch) {
    ChannelState state;
    for (int cc = 0; cc < 128; ++cc) {
        int value = 0;
        fluid_synth_get_cc(synth, ch, cc, &value);
        state.cc[std::size_t(cc)] = std::uint8_t(value);
    }
    int sfont = 0, bank = 0, preset = 0, range = 0, bend = 0;
    fluid_synth_get_program(synth, ch, &sfont, &bank, &preset);
    fluid_synth_get_pitch_wheel_sens(synth, ch, &range);
    fluid_synth_get_pitch_bend(synth, ch, &bend);
    state.program = std::uint8_t(preset);
    state.bendRange = std::uint8_t(range);
    state.bend = std::uint16_t(bend);
    return state;
}

// Learns from the synthesizer how it starts its channels and what its
// controller 121 keeps: every controller is set to a mark, 121 is sent, and
// what still holds the mark, for two marks, was kept. Ends with a reset.
ChannelDefaults learnDefaults(fluid_synth_t* synth) {
    ChannelDefaults d;
    constexpr int marks[] = {5, 6};
    d.keepsCc.fill(true);
    d.keepsBendRange = d.keepsBend = true;
    for (const int mark : marks) {
        fluid_synth_system_reset(synth);
        for (int cc = 0; cc < 120; ++cc)
            fluid_synth_cc(synth, 0, cc, mark);
        fluid_synth_pitch_wheel_sens(synth, 0, mark);
        fluid_synth_pitch_bend(synth, 0, mark);
        fluid_synth_cc(synth, 0, 121, 0);
        const ChannelState after = readChannel(synth, 0);
        for (std::size_t cc = 0; cc < 128; ++cc)
            d.keepsCc[cc] = d.keepsCc[cc] && after.cc[cc] == mark;
        d.keepsBendRange = d.keepsBendRange && after.bendRange == mark;
        d.keepsBend = d.keepsBend && after.bend == mark;
        d.cleared = after;
    }
    fluid_synth_system_reset(synth);
    for (int ch = 0; ch < MIDI_CHANNELS; ++ch)
        d.start[std::size_t(ch)] = readChannel(synth, ch);
    return d;
}

// Debian's fluid-soundfont-gs: GS variation tones and drum kits.
constexpr char DEBIAN_GS_SOUNDFONT[] = "/usr/share/sounds/sf2/FluidR3_GS.sf2";

// Loads path on top of what is loaded; when it cannot, says so, and why, in one line.
bool loadSoundFont(fluid_synth_t* synth, const QString& path) {
    // The SoundFont is opened by name inside FluidSynth: make sure first that
    // it is a regular file, so that a FIFO there cannot hang the load.
    const MediaFault fault = openMediaFile(path).fault;
    const char* reason = fault.kind == FaultKind::NotFound ? "no such file"
                         : fault                           ? "not a regular file that can be read"
                                                           : nullptr;
    // Its first bytes are looked at before a loader is given it: some loaders
    // say more than one line about a file not theirs.
    const QByteArray name = pathBytes(path);
    if (!reason && (!fluid_is_soundfont(name.constData()) ||
                    fluid_synth_sfload(synth, name.constData(), 1) == FLUID_FAILED))
        reason = "not a SoundFont FluidSynth can read";
    if (reason)
        std::fprintf(stderr, "yrne: cannot load the SoundFont \"%s\": %s\n",
                     pathInLine(path).toUtf8().constData(), reason);
    return !reason;
}

} // namespace

void SynthHost::SettingsDeleter::operator()(fluid_settings_t* s) const {
    delete_fluid_settings(s);
}

void SynthHost::SynthDeleter::operator()(fluid_synth_t* s) const {
    delete_fluid_synth(s);
}

SynthHost::SynthHost(int sampleRate) : sampleRate_(sampleRate) {}

SynthHost::~SynthHost() {
    // A load that never ran is not run now.
    if (loading_.valid() &&
        loading_.wait_for(std::chrono::seconds(0)) != std::future_status::deferred)
        loading_.wait();
}

void SynthHost::startLoading() {
    std::call_once(started_, [this] {
        // Without a thread, the first file that needs the synth loads it.
        startThreadOr([this] { loading_ = std::async(std::launch::async, [this] { load(); }); },
                      [this] { loading_ = std::async(std::launch::deferred, [this] { load(); }); });
    });
}

MidiPort* SynthHost::port() {
    startLoading();
    loading_.wait();
    return port_.get();
}

void SynthHost::choose(const QString& soundFonts) {
    if (!loading_.valid())
        chosen_ = soundFonts;
}

QStringList SynthHost::soundFontPaths(const QString& chosen) {
    const auto split = [](const QString& list) {
        return list.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    };
    if (const QStringList paths = split(chosen); !paths.isEmpty())
        return paths;
    if (const QStringList paths = split(qEnvironmentVariable("YRNE_SOUNDFONT")); !paths.isEmpty())
        return paths;
    std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(new_fluid_settings());
    char* path = nullptr;
    QStringList result;
    if (settings &&
        fluid_settings_dupstr(settings.get(), "synth.default-soundfont", &path) == FLUID_OK &&
        path) {
        result << QString::fromUtf8(path);
        fluid_free(path);
    }
    if (!result.isEmpty() && QFileInfo(QString::fromLatin1(DEBIAN_GS_SOUNDFONT)).isFile())
        result << QString::fromLatin1(DEBIAN_GS_SOUNDFONT);
    return result;
}

void SynthHost::load() {
    // Our own one line says what went wrong; FluidSynth's logging stays quiet.
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
        fluid_set_log_function(level, nullptr, nullptr);
    const QStringList paths = soundFontPaths(chosen_);
    settings_.reset(new_fluid_settings());
    if (!settings_)
        return;
    fluid_settings_setnum(settings_.get(), "synth.sample-rate", double(sampleRate_));
    // The synthesizer takes the system exclusives of a module's first device
    // number, and starts in GS bank selection; a GS reset or an XG System
    // On turns it to the module's.
    fluid_settings_setint(settings_.get(), "synth.device-id", DEVICE_ID);
    fluid_settings_setstr(settings_.get(), "synth.midi-bank-select", "gs");
    // Only the samples of the presets the channels have chosen are read, when
    // they choose them: a large SoundFont costs what the music uses of it.
    fluid_settings_setint(settings_.get(), "synth.dynamic-sample-loading", 1);
    synth_.reset(new_fluid_synth(settings_.get()));
    if (!synth_)
        return;
    loadOnThisThreadOnly();
    int loaded = 0;
    for (const QString& path : paths)
        loaded += loadSoundFont(synth_.get(), path) ? 1 : 0;
    if (paths.isEmpty())
        std::fprintf(stderr, "yrne: no SoundFont chosen, and FluidSynth names none\n");
    if (loaded == 0) {
        synth_.reset();
        return;
    }
    defaults_ = learnDefaults(synth_.get());
    port_ = std::make_unique<FluidPort>(synth_.get());
}

} // namespace platform::mci
