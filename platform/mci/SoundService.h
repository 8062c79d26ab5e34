#pragma once
// The command-string service with real sound: a sequencer for MIDI files and
// a waveaudio device for Wave files, both mixed into one output.

#include "platform/mci/CommandService.h"
#include "platform/mci/Device.h"
#include "platform/mci/Wakeup.h"
#include "platform/mci/command/Command.h"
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
    qint64 playingPosition() const override;
    void setOutputGain(float gain) override { mixer_.setGain(gain); }

    Output* output() const { return output_.get(); }
    Mixer& mixer() { return mixer_; }

private:
    quint32 open(const Command& c);
    quint32 openSequencer(const QString& path, std::unique_ptr<Device>& device);
    quint32 loadSequencer(const QString& path, std::unique_ptr<Device>& device);
    quint32 openWave(const QString& path, std::unique_ptr<Device>& device);
    quint32 close(const QString& alias);
    quint32 control(const Command& c, Device& d, QString& reply, quint32 replyLength);

    Wakeup wakeup_;
    SynthHost synth_;
    Mixer mixer_;
    OutputFactory factory_;
    struct Open {
        std::unique_ptr<Device> device;
        QString path;
    };
    std::map<QString, Open> devices_;
    QString sequencerAlias_; // the synthesizer serves one sequencer at a time
    bool opening_ = false;   // an open waits for its file, pumping the event loop
    std::unique_ptr<Output> output_;
};

} // namespace platform::mci
