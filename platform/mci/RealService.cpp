#include "platform/mci/RealService.h"

#include "platform/mci/mciSendString.h"

namespace platform::mci {
namespace {

// Placeholder until the sound devices land: every alias reads as not open.
class SilentService final : public RealService {
public:
    quint32 send(const QString&, QString&, quint32, quintptr) override {
        return MCIERR_INVALID_DEVICE_NAME;
    }
    void warmUp() override {}
};

} // namespace

RealService& realService() {
    static SilentService service;
    return service;
}

} // namespace platform::mci
