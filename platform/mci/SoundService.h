#pragma once
// The command-string service with real sound: a sequencer for MIDI files and
// a waveaudio device for Wave files, both mixed into one output. Its
// commands come on the UI thread (ThreadRoles.h).

#include "platform/mci/CommandService.h"
#include "platform/mci/Device.h"
#include "platform/mci/Wakeup.h"
#include "platform/mci/command/Command.h"
#include "platform/mci/file/MediaFault.h"
#include "platform/mci/midi/SynthHost.h"
#include "platform/mci/output/Mixer.h"
#include "platform/mci/output/Output.h"

#include <map>
#include <memory>

namespace platform::mci {

class SoundService final : public CommandService {
public:
    // The output is made by factory at the first open.
    explicit SoundService(OutputFactory factory = openDefaultOutput);
    ~SoundService() override;

    quint32 send(const QString& command, QString& reply, quint32 replyLength,
                 quintptr callback) override;
    void warmUp() override;
    void chooseSoundFonts(const QString& soundFonts) override { synth_.choose(soundFonts); }
    qint64 playingPosition() const override;
    void setOutputGain(float gain) override { mixer_.setGain(gain); }

    Output* output() const { return output_.get(); }
    Mixer& mixer() { return mixer_; }

private:
    quint32 open(const Command& c) YRNE_REQUIRES(UI_THREAD);
    quint32 openSequencer(const QString& path, std::unique_ptr<Device>& device)
        YRNE_REQUIRES(UI_THREAD);
    // On a helper thread: touches nothing of the UI thread's; a fault of
    // the file goes into fault.
    quint32 loadSequencer(const QString& path, std::unique_ptr<Device>& device, MediaFault& fault);
    quint32 openWave(const QString& path, std::unique_ptr<Device>& device) YRNE_REQUIRES(UI_THREAD);
    quint32 close(const QString& alias) YRNE_REQUIRES(UI_THREAD);
    // Keeps the cause of a failed open for its line on stderr.
    quint32 fail(const MediaFault& fault) YRNE_REQUIRES(UI_THREAD);
    quint32 control(const Command& c, Device& d, QString& reply, quint32 replyLength)
        YRNE_REQUIRES(UI_THREAD);

    Wakeup wakeup_;
    SynthHost synth_;
    Mixer mixer_;
    OutputFactory factory_;
    struct Open {
        std::unique_ptr<Device> device;
        QString path;
    };
    std::map<QString, Open> devices_ YRNE_OWNED_BY(UI_THREAD);
    // The synthesizer serves one sequencer at a time.
    QString sequencerAlias_ YRNE_OWNED_BY(UI_THREAD);
    // An open waits for its file, pumping the event loop.
    bool opening_ YRNE_OWNED_BY(UI_THREAD) = false;
    // Why the last open failed, where the file was at fault.
    MediaFault failed_ YRNE_OWNED_BY(UI_THREAD);
    std::unique_ptr<Output> output_;
};

} // namespace platform::mci
