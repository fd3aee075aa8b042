#pragma once

#include "platform/vst3/Vst3Base.h"

#include <vector>

// Moving the state chunk through a host's IBStream. Streams are the host's: they may read or
// write fewer bytes than asked, fail part-way, or stand somewhere other than their start (a host
// may keep other data in front of ours), so each call is checked and nothing half-read is used.
//
// Threads: the caller's (control side); no shared state.

// Writes all size bytes, however the stream splits them. kResultOk, the stream's own failure, or
// kResultFalse when it stops accepting bytes.
vst3::tresult writeStream(vst3::IBStream& stream, const void* data, vst3::int32 size);

// Reads from the stream's current position to its end into out. False, with out emptied, when
// the stream is empty from there, holds more than maxBytes, or a read fails or comes up short.
// A stream that cannot tell its size is read until it has no more bytes.
bool readStreamToEnd(vst3::IBStream& stream, vst3::int64 maxBytes, std::vector<char>& out);

// Whether the bytes hold a state chunk: a JSON object ending with its zero byte that holds at
// least one member of a bank (anything after that byte is not looked at).
bool looksLikeChunk(const std::vector<char>& bytes);
