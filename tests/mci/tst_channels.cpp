// Channels start as the synthesizer starts them: a file sounds through the
// service as it does on a synthesizer fresh from its reset, fed the same
// events, both at the start and from a position after "reset all
// controllers".
#include "Rig.h"

#include <fluidsynth.h>
#include <memory>

using namespace platform;

namespace {

struct Event {
    std::size_t frame;
    int status, data1, data2;
};

// What a synthesizer fresh from its reset makes of events, frames long.
std::vector<float> direct(const std::vector<Event>& events, std::size_t frames) {
    const std::unique_ptr<fluid_settings_t, void (*)(fluid_settings_t*)> settings(
        new_fluid_settings(), delete_fluid_settings);
    fluid_settings_setnum(settings.get(), "synth.sample-rate", 48000.0);
    const std::unique_ptr<fluid_synth_t, void (*)(fluid_synth_t*)> synth(
        new_fluid_synth(settings.get()), delete_fluid_synth);
    fluid_synth_sfload(synth.get(), std::getenv("YRNE_SOUNDFONT"), 1);
    fluid_synth_system_reset(synth.get());
    std::vector<float> out(2 * frames);
    std::size_t done = 0;
    for (std::size_t i = 0;; ++i) {
        const std::size_t until = i < events.size() ? events[i].frame : frames;
        fluid_synth_write_float(synth.get(), int(until - done), out.data() + 2 * done, 0, 2,
                                out.data() + 2 * done, 1, 2);
        done = until;
        if (i == events.size())
            break;
        const Event& e = events[i];
        const int ch = e.status & 0x0f;
        if ((e.status & 0xf0) == 0xb0)
            fluid_synth_cc(synth.get(), ch, e.data1, e.data2);
        else if ((e.status & 0xf0) == 0xc0)
            fluid_synth_program_change(synth.get(), ch, e.data1);
        else if ((e.status & 0xf0) == 0x90)
            fluid_synth_noteon(synth.get(), ch, e.data1, e.data2);
    }
    return out;
}

} // namespace

class TestChannels : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { rig.closeAll(); }
    void startAsTheSynthesizerDoes();
    void resetAllControllersFoldedAsTheSynthesizerDoes();

private:
    Rig rig;
};

void TestChannels::startAsTheSynthesizerDoes() {
    // A piano note and nothing else set: no reverb or chorus send, sound
    // controllers in the middle, as the synthesizer has them.
    fixtures::Track t;
    t.event(0, {0x90, 60, 100}).event(960, {0x80, 60, 0}).end(0);
    const QString file = rig.path("plain.mid");
    QVERIFY(fixtures::writeBytes(file, fixtures::smf(0, 480, {t})));
    QCOMPARE(rig.openMidi(file), 0u);
    rig.render(48000); // the tails of an earlier file die away
    const auto played = rig.playFromStart("midifile", 48000);
    const auto fresh = direct({{0, 0x90, 60, 100}}, 48000);
    const double d = envelopeDistance(fresh, played, 48000);
    QVERIFY2(d < 0.05, qPrintable(QString::number(d)));
}

void TestChannels::resetAllControllersFoldedAsTheSynthesizerDoes() {
    // Controllers set (no chorus, whose sweep never repeats), then controller
    // 121, then a note half a second on:
    // started there, the channel holds what the synthesizer kept.
    const std::vector<Event> setup = {{0, 0xc0, 19, 0},  {0, 0xb0, 91, 100}, {0, 0xb0, 71, 90},
                                      {0, 0xb0, 7, 60},  {0, 0xb0, 74, 20},  {0, 0xb0, 11, 40},
                                      {0, 0xb0, 1, 120}, {0, 0xb0, 121, 0}};
    fixtures::Track t;
    t.event(0, {0xc0, 19});
    for (const Event& e : setup)
        if (e.status == 0xb0)
            t.event(0, {std::uint8_t(e.status), std::uint8_t(e.data1), std::uint8_t(e.data2)});
    t.event(480, {0x90, 60, 100}).event(960, {0x80, 60, 0}).end(0);
    const QString file = rig.path("reset.mid");
    QVERIFY(fixtures::writeBytes(file, fixtures::smf(0, 480, {t})));
    QCOMPARE(rig.openMidi(file), 0u);
    rig.render(48000);
    rig.send("play midifile from 500");
    rig.skipAhead();
    const auto played = rig.render(48000);
    std::vector<Event> events = setup;
    events.push_back({0, 0x90, 60, 100});
    const auto fresh = direct(events, 48000);
    const double d = envelopeDistance(fresh, played, 48000);
    QVERIFY2(d < 0.05, qPrintable(QString::number(d)));
}

QTEST_APPLESS_MAIN(TestChannels)
#include "tst_channels.moc"
