/*
 * Turns the reason a media file failed into the code that a command answers with; several reasons
 * share one code.
 */
#include "platform/mci/file/MediaFault.h"

#include "platform/mci/mciErrors.h"

namespace platform::mci {

quint32 mciCode(FaultKind kind) {
    switch (kind) {
    case FaultKind::None:
        return 0;
    case FaultKind::NotFound:
        return MCIERR_FILE_NOT_FOUND;
    case FaultKind::Unreadable:
        return MCIERR_FILE_READ;
    case FaultKind::NotRegular:
    case FaultKind::TooLarge:
    case FaultKind::Malformed:
    case FaultKind::TooShort:
    case FaultKind::TooLong:
        return MCIERR_INVALID_FILE;
    case FaultKind::TooManyEvents:
    case FaultKind::NoMemory:
        return MCIERR_OUT_OF_MEMORY;
    }
    // Reached only by a value outside the enumeration, which still counts as a bad file.
    return MCIERR_INVALID_FILE;
}

} // namespace platform::mci
