/*
 * Names the codes that parsing, file access and the sound service return, so that they share one
 * set of numbers. Each is an offset from MCIERR_BASE: file not found is 256 + 19 = 275. Success is
 * a plain 0.
 */
#pragma once
// Classic MCI error numbers that the command-string service answers with.

#include <QtGlobal>

namespace platform {

inline constexpr quint32 MCIERR_BASE = 256;
inline constexpr quint32 MCIERR_UNRECOGNIZED_KEYWORD = MCIERR_BASE + 3;
inline constexpr quint32 MCIERR_UNRECOGNIZED_COMMAND = MCIERR_BASE + 5;
inline constexpr quint32 MCIERR_INVALID_DEVICE_NAME = MCIERR_BASE + 7;
// Also answers for limits other than memory: too many open aliases, too many MIDI events, or no
// thread to be had.
inline constexpr quint32 MCIERR_OUT_OF_MEMORY = MCIERR_BASE + 8;
inline constexpr quint32 MCIERR_CANNOT_LOAD_DRIVER = MCIERR_BASE + 10;
inline constexpr quint32 MCIERR_MISSING_COMMAND_STRING = MCIERR_BASE + 11;
inline constexpr quint32 MCIERR_BAD_INTEGER = MCIERR_BASE + 14;
inline constexpr quint32 MCIERR_MISSING_PARAMETER = MCIERR_BASE + 17;
inline constexpr quint32 MCIERR_FILE_NOT_FOUND = MCIERR_BASE + 19;
inline constexpr quint32 MCIERR_DEVICE_NOT_READY = MCIERR_BASE + 20;
inline constexpr quint32 MCIERR_OUTOFRANGE = MCIERR_BASE + 26;
inline constexpr quint32 MCIERR_DUPLICATE_ALIAS = MCIERR_BASE + 33;
inline constexpr quint32 MCIERR_MISSING_DEVICE_NAME = MCIERR_BASE + 36;
inline constexpr quint32 MCIERR_NO_CLOSING_QUOTE = MCIERR_BASE + 38;
// Covers empty, oversized and too short files as well as ones that do not parse.
inline constexpr quint32 MCIERR_INVALID_FILE = MCIERR_BASE + 40;
inline constexpr quint32 MCIERR_FILENAME_REQUIRED = MCIERR_BASE + 48;
inline constexpr quint32 MCIERR_DEVICE_NOT_INSTALLED = MCIERR_BASE + 50;
inline constexpr quint32 MCIERR_SEQ_PORT_INUSE = MCIERR_BASE + 81;
inline constexpr quint32 MCIERR_FILE_READ = MCIERR_BASE + 92;

} // namespace platform
