#include "plugin/vst3/StateStream.h"

#include "plugin/ChunkJson.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <cstring>

using namespace vst3;

namespace {

constexpr int32 kPieceBytes = 64 * 1024; // read size for a stream that cannot tell its size

// Where the stream stands, or -1 when it cannot say.
int64 currentPosition(IBStream& stream) {
    int64 position = -1;
    if (stream.tell(&position) == kResultOk && position >= 0) return position;
    // A failed tell may have written here; the reset keeps its value from passing as the answer of
    // the seek, which moves by zero bytes just to learn the position.
    position = -1;
    if (stream.seek(0, IBStream::kIBSeekCur, &position) == kResultOk && position >= 0)
        return position;
    return -1;
}

// Bytes from the current position to the end, leaving the position where it was; -1 when the
// stream cannot tell.
int64 remainingBytes(IBStream& stream) {
    // With 100 bytes of other data in front and the end at 1124, start is 100 and the result is
    // 1024.
    const int64 start = currentPosition(stream);
    if (start < 0) return -1;
    int64 end = -1;
    if (stream.seek(0, IBStream::kIBSeekEnd, &end) != kResultOk || end < start) {
        stream.seek(start, IBStream::kIBSeekSet, nullptr);
        return -1;
    }
    int64 back = -1;
    if (stream.seek(start, IBStream::kIBSeekSet, &back) != kResultOk || back != start) return -1;
    return end - start;
}

bool readExactly(IBStream& stream, char* data, int64 size) {
    int64 done = 0;
    while (done < size) {
        // Requests are int32, so a larger size is split: 3 GiB takes at least three reads.
        const auto want = static_cast<int32>(std::min<int64>(size - done, 1 << 30));
        int32 got = 0;
        // A read that brings nothing would loop forever, and a count above the request would push
        // done past the buffer.
        if (stream.read(data + done, want, &got) != kResultOk || got <= 0 || got > want)
            return false;
        done += got;
    }
    return true;
}

// A read may give fewer bytes than asked without the stream having ended: the end is a read
// that gives none. A stream that fails the read right after a short one is taken to have ended
// there too (some report their end so); a cut state is then told by the chunk check.
bool readUntilEnd(IBStream& stream, int64 maxBytes, std::vector<char>& out) {
    bool shortBefore = false;
    for (;;) {
        const std::size_t used = out.size();
        out.resize(used + kPieceBytes);
        int32 got = 0;
        const tresult result = stream.read(out.data() + used, kPieceBytes, &got);
        if (result != kResultOk) {
            out.resize(used);
            return shortBefore;
        }
        if (got < 0 || got > kPieceBytes) return false;
        out.resize(used + static_cast<std::size_t>(got));
        if (static_cast<int64>(out.size()) > maxBytes) return false;
        if (got == 0) return true;
        shortBefore = got < kPieceBytes;
    }
}

} // namespace

tresult writeStream(IBStream& stream, const void* data, int32 size) {
    const char* bytes = static_cast<const char*>(data);
    int32 done = 0;
    while (done < size) {
        int32 written = 0;
        // The interface takes a non-const pointer; the stream only reads from it.
        const tresult result = stream.write(const_cast<char*>(bytes + done), size - done, &written);
        if (result != kResultOk) return result;
        if (written <= 0 || written > size - done) return kResultFalse;
        done += written;
    }
    return kResultOk;
}

bool readStreamToEnd(IBStream& stream, int64 maxBytes, std::vector<char>& out) {
    out.clear();
    const int64 size = remainingBytes(stream);
    bool complete = false;
    if (size < 0) {
        complete = readUntilEnd(stream, maxBytes, out);
    } else if (size > 0 && size <= maxBytes) {
        out.resize(static_cast<std::size_t>(size));
        complete = readExactly(stream, out.data(), size);
    }
    // An empty or oversized stream took neither branch above, so it ends here too.
    if (!complete || out.empty()) {
        out.clear();
        return false;
    }
    return true;
}

bool looksLikeChunk(const std::vector<char>& bytes) {
    const void* zero = std::memchr(bytes.data(), 0, bytes.size());
    if (zero == nullptr) return false; // cut off: the chunk's zero byte never came
    const std::size_t length =
        static_cast<std::size_t>(static_cast<const char*>(zero) - bytes.data());
    cJSON* root = cJSON_ParseWithLengthOpts(bytes.data(), length + 1, nullptr, 1);
    const bool isBank = ChunkJson::isBankChunk(root);
    cJSON_Delete(root);
    return isBank;
}
