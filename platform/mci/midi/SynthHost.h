#pragma once
// The one FluidSynth synthesizer, with its SoundFont loaded in the background
// from start-up so that the first MIDI open waits as little as possible.

#include "platform/mci/midi/ChannelState.h"
#include "platform/mci/midi/FluidPort.h"

#include <QString>
#include <QStringList>
#include <fluidsynth.h>
#include <future>
#include <memory>
#include <mutex>

namespace platform::mci {

class SynthHost {
public:
    explicit SynthHost(int sampleRate);
    ~SynthHost();
    SynthHost(const SynthHost&) = delete;
    SynthHost& operator=(const SynthHost&) = delete;

    // The SoundFonts the user chose, `;`-separated, the last on top; taken
    // before the load begins, else not used.
    void choose(const QString& soundFonts);
    // Begins loading; later calls do nothing.
    void startLoading();
    // Waits for the load. Null when no SoundFont could be loaded (said once
    // on stderr). The port outlives files, and with it what the
    // synthesizer has rendered ahead.
    MidiPort* port();
    // How the synthesizer starts its channels; read once it has loaded
    // (after port() has given one).
    const ChannelDefaults& channelDefaults() const { return defaults_; }

    // The SoundFonts to load, the last on top: those chosen, else
    // $YRNE_SOUNDFONT's, else FluidSynth's configured default with
    // Debian's GS SoundFont on it when that is installed.
    static QStringList soundFontPaths(const QString& chosen = {});

private:
    void load();

    struct SettingsDeleter {
        void operator()(fluid_settings_t* s) const;
    };
    struct SynthDeleter {
        void operator()(fluid_synth_t* s) const;
    };
    int sampleRate_;
    QString chosen_; // the UI thread's, before the load begins
    // The loading thread's until loading_ is waited for; then the synth and
    // its port are the render thread's while a sequencer plays, else its
    // opener's.
    std::unique_ptr<fluid_settings_t, SettingsDeleter> settings_;
    std::unique_ptr<fluid_synth_t, SynthDeleter> synth_;
    std::unique_ptr<FluidPort> port_;
    ChannelDefaults defaults_;
    std::once_flag started_;    // any thread
    std::future<void> loading_; // set once under started_, then waited for by any thread
};

} // namespace platform::mci
