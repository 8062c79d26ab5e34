#pragma once
// Where rendered periods are played: a device that reads the frame ring at
// its own pace from start() to stop().

#include "platform/mci/output/FrameRing.h"

namespace platform::mci {

class Sink {
public:
    virtual ~Sink() = default;
    // Begins reading ring; false when the device cannot be opened.
    virtual bool start(FrameRing& ring) = 0;
    // Ends reading; once it returns, nothing touches the ring.
    virtual void stop() = 0;
};

} // namespace platform::mci
