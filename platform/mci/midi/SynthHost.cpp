#include "platform/mci/midi/SynthHost.h"

#include "platform/mci/file/MediaFile.h"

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

} // namespace

void SynthHost::SettingsDeleter::operator()(fluid_settings_t* s) const {
    delete_fluid_settings(s);
}

void SynthHost::SynthDeleter::operator()(fluid_synth_t* s) const {
    delete_fluid_synth(s);
}

SynthHost::SynthHost(int sampleRate) : sampleRate_(sampleRate) {}

SynthHost::~SynthHost() {
    if (loading_.valid())
        loading_.wait();
}

void SynthHost::startLoading() {
    std::call_once(started_,
                   [this] { loading_ = std::async(std::launch::async, [this] { load(); }); });
}

fluid_synth_t* SynthHost::synth() {
    startLoading();
    loading_.wait();
    return synth_.get();
}

QString SynthHost::soundFontPath() {
    if (const char* env = std::getenv("YRNE_SOUNDFONT"); env && *env)
        return QString::fromUtf8(env);
    std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(new_fluid_settings());
    char* path = nullptr;
    QString result;
    if (settings &&
        fluid_settings_dupstr(settings.get(), "synth.default-soundfont", &path) == FLUID_OK &&
        path) {
        result = QString::fromUtf8(path);
        fluid_free(path);
    }
    return result;
}

void SynthHost::load() {
    // Our own one line says what went wrong; FluidSynth's logging stays quiet.
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
        fluid_set_log_function(level, nullptr, nullptr);
    const QString path = soundFontPath();
    settings_.reset(new_fluid_settings());
    if (!settings_)
        return;
    fluid_settings_setnum(settings_.get(), "synth.sample-rate", double(sampleRate_));
    synth_.reset(new_fluid_synth(settings_.get()));
    // The SoundFont is opened by name inside FluidSynth: make sure first that
    // it is a regular file, so that a FIFO there cannot hang the load.
    const bool regular = !path.isEmpty() && openMediaFile(path).error == 0;
    loadOnThisThreadOnly();
    if (!synth_ || !regular ||
        fluid_synth_sfload(synth_.get(), path.toUtf8().constData(), 1) == FLUID_FAILED) {
        std::fprintf(stderr, "yrne: cannot load the SoundFont \"%s\" (set YRNE_SOUNDFONT)\n",
                     path.toUtf8().constData());
        synth_.reset();
    }
}

} // namespace platform::mci
