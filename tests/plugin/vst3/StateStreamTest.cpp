/*
 * Checks how a saved state is read from and written to a host's stream, and how its bytes are
 * recognised. Reading must collect everything from the current position whether or not the stream
 * can seek, and must leave nothing behind when it fails. Writing must finish over short writes.
 * The last test fixes which bytes pass as a chunk before anything parses them further.
 */
#include "plugin/vst3/StateStream.h"

#include "tests/support/Vst3HostObjects.h"

#include <gtest/gtest.h>

#include <string>

using testhost::MemoryStream;

namespace {

std::string chunkText() {
    // The zero byte is appended separately because building a string from a literal stops at its
    // terminator; the result is 15 characters plus the zero.
    return std::string("{\"presets\": []}") + '\0';
}

} // namespace

TEST(StateStream, ReadsFromTheCurrentPositionToTheEnd) {
    MemoryStream stream("prefix" + chunkText());
    // Six is the length of "prefix", so only the chunk may come back.
    stream.position = 6;
    std::vector<char> bytes;
    ASSERT_TRUE(readStreamToEnd(stream, 1 << 20, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), chunkText());
    EXPECT_EQ(stream.position, stream.data.size());
}

TEST(StateStream, ReadsPiecewiseAndUnseekableStreamsWhole) {
    const std::string big(200000, 'x'); // more than one read piece of an unseekable stream
    for (const bool canSeek : {true, false}) {
        SCOPED_TRACE(canSeek);
        MemoryStream stream(big);
        stream.piece = canSeek ? 333 : 0;
        stream.canSeek = canSeek;
        std::vector<char> bytes;
        ASSERT_TRUE(readStreamToEnd(stream, 1 << 20, bytes));
        EXPECT_EQ(bytes.size(), big.size());
    }
}

// A stream that cannot seek may still hand out its bytes in pieces smaller than asked: a short
// read is not its end (the whole state once arrived cut, and was refused). Its end is a read
// that gives nothing, or one that fails right after a short one.
TEST(StateStream, ReadsAnUnseekableStreamInPiecesUntilItsEnd) {
    const std::string big(200000, 'x');
    for (const bool failAtEnd : {false, true}) {
        // One size is far below the total and takes many reads, the other takes only a few and
        // ends on a shorter one (70000, 70000, 60000).
        for (const std::size_t piece : {std::size_t{1000}, std::size_t{70000}}) {
            SCOPED_TRACE(::testing::Message()
                         << "piece " << piece << ", fails at end " << failAtEnd);
            MemoryStream stream(big);
            stream.canSeek = false;
            stream.piece = piece;
            stream.failAtEnd = failAtEnd;
            std::vector<char> bytes;
            ASSERT_TRUE(readStreamToEnd(stream, 1 << 20, bytes));
            EXPECT_EQ(bytes.size(), big.size());
        }
    }
}

TEST(StateStream, RefusesWhatIsNotAWholeState) {
    struct Case {
        const char* what;
        MemoryStream stream;
        vst3::int64 maxBytes;
    };
    Case cases[] = {
        {"empty", MemoryStream(""), 100},
        {"at its end", MemoryStream("abc"), 100},
        {"too large", MemoryStream(std::string(101, 'x')), 100},
        {"too large without seeking", MemoryStream(std::string(70000, 'x')), 66000},
        {"failing read", MemoryStream(std::string(50, 'x')), 100},
    };
    // Position 3 is the end of "abc": the stream has data, but none is left to read.
    cases[1].stream.position = 3;
    // This stream cannot tell its size in advance, so the limit of 66000 has to be noticed while
    // the bytes come in.
    cases[3].stream.canSeek = false;
    // The failure comes partway through the 50 bytes, after pieces of 10 have been delivered, so a
    // partial state has to be discarded.
    cases[4].stream.failReadAt = 20;
    cases[4].stream.piece = 10;
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled beforehand to show that a refusal empties the caller's buffer instead of leaving
        // old bytes that could pass for a state.
        std::vector<char> bytes{'o', 'l', 'd'};
        EXPECT_FALSE(readStreamToEnd(c.stream, c.maxBytes, bytes));
        EXPECT_TRUE(bytes.empty());
    }
}

TEST(StateStream, WritesEveryByteThroughSmallPieces) {
    MemoryStream stream;
    // Sixteen bytes in pieces of three take six writes, the last of a single byte, so the writer
    // must go on from what was accepted.
    stream.piece = 3;
    const std::string text = chunkText();
    EXPECT_EQ(writeStream(stream, text.data(), static_cast<vst3::int32>(text.size())),
              vst3::kResultOk);
    EXPECT_EQ(stream.data, text);
    MemoryStream refusing;
    refusing.failWrites = true;
    EXPECT_NE(writeStream(refusing, text.data(), static_cast<vst3::int32>(text.size())),
              vst3::kResultOk);
}

TEST(StateStream, ChunkIsAJsonObjectWithItsZeroByte) {
    // Copies by iterator, which keeps the zero bytes that these cases turn on.
    const auto bytes = [](const std::string& s) { return std::vector<char>(s.begin(), s.end()); };
    EXPECT_TRUE(looksLikeChunk(bytes(chunkText())));
    // Only the text up to the first zero byte counts; what follows it is ignored.
    EXPECT_TRUE(looksLikeChunk(bytes(chunkText() + "trailing bytes of the host")));
    EXPECT_FALSE(looksLikeChunk(bytes("{\"presets\": []}"))) << "no zero byte";
    EXPECT_FALSE(looksLikeChunk(bytes(std::string("[1]") + '\0')));
    // Here the extra text stands before the zero byte, so it belongs to the JSON and spoils it.
    EXPECT_FALSE(looksLikeChunk(bytes(std::string("{\"a\": 1} x") + '\0')));
    EXPECT_FALSE(looksLikeChunk(bytes(std::string(1, '\0'))));
    EXPECT_FALSE(looksLikeChunk(bytes(std::string("{}") + '\0'))) << "no programs, no slots";
    // Valid JSON is not enough: this object has neither "presets" nor "AB". The next line shows
    // that "AB" alone will do, even with a plain number as its value.
    EXPECT_FALSE(looksLikeChunk(bytes(std::string("{\"parameters\": {}, \"has48\": 1}") + '\0')));
    EXPECT_TRUE(looksLikeChunk(bytes(std::string("{\"AB\": 1}") + '\0')));
}
