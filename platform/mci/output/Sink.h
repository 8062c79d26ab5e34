#pragma once
// A device that plays the mixed sound: from start() to stop() its own thread
// calls the source for every period it plays, as SDL's callback does.

#include <cstddef>

namespace platform::mci {

class Source {
public:
    // Fills frames interleaved stereo frames at out; one call at a time.
    virtual void read(float* out, std::size_t frames) = 0;

protected:
    ~Source() = default;
};

class Sink {
public:
    virtual ~Sink() = default;
    // Begins reading source; false when the device cannot be opened.
    virtual bool start(Source& source) = 0;
    // Ends reading; once it returns, nothing reads the source.
    virtual void stop() = 0;
};

} // namespace platform::mci
