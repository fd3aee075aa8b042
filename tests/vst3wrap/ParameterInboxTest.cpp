#include "ParameterInbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

std::vector<ParameterInbox::Value> drained(ParameterInbox& inbox) {
    std::vector<ParameterInbox::Value> out;
    inbox.drain([&](std::uint32_t id, double v) { out.push_back({id, v}); });
    return out;
}

} // namespace

TEST(ParameterInbox, HandsOverValuesInTheOrderTheyCame) {
    ParameterInbox inbox(53);
    inbox.post(3, 0.25);
    inbox.post(7, 0.5);
    inbox.post(3, 0.75);
    const auto values = drained(inbox);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].id, 3u);
    EXPECT_EQ(values[1].id, 7u);
    EXPECT_EQ(values[2].value, 0.75);
    EXPECT_TRUE(drained(inbox).empty());
}

TEST(ParameterInbox, DropsIdsOutsideItsParameters) {
    ParameterInbox inbox(53);
    // With 53 parameters the ids run from 0 to 52, so 53 is the first one dropped.
    inbox.post(53, 1.0);
    inbox.post(0xFFFFFFFFu, 1.0);
    EXPECT_TRUE(drained(inbox).empty());
}

// A full ring loses nothing that matters: the newest value of each parameter arrives, after the
// older ones in the ring.
TEST(ParameterInbox, KeepsTheLastValueOfEachParameterWhenTheRingIsFull) {
    ParameterInbox inbox(53);
    const std::size_t n = ParameterInbox::kCapacity + 100;
    for (std::size_t i = 0; i < n; ++i)
        inbox.post(static_cast<std::uint32_t>(i % 5), static_cast<double>(i));
    const auto values = drained(inbox);
    double last[5] = {-1, -1, -1, -1, -1};
    for (const auto& v : values) last[v.id] = v.value;
    for (std::uint32_t id = 0; id < 5; ++id)
        EXPECT_EQ(last[id], static_cast<double>((n - 1) - ((n - 1 - id) % 5)));
    EXPECT_LE(values.size(), ParameterInbox::kCapacity + 5);
    // Once drained, the ring takes values again.
    inbox.post(9, 0.5);
    const auto again = drained(inbox);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].id, 9u);
}

// One producer, one consumer, running at once (ThreadSanitizer checks the hand-over): the last
// value posted for every parameter is the last one the consumer sees.
TEST(ParameterInbox, ProducerAndConsumerMayRunAtOnce) {
    ParameterInbox inbox(53);
    constexpr int kPosts = 200000;
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (int i = 0; i < kPosts; ++i)
            inbox.post(static_cast<std::uint32_t>(i % 53), static_cast<double>(i));
        done.store(true);
    });
    double last[53];
    // Posts start at 0, so -1 marks an id that was not handed over.
    for (double& v : last) v = -1.0;
    auto take = [&](std::uint32_t id, double v) { last[id] = v; };
    while (!done.load()) inbox.drain(take);
    producer.join();
    // Values posted after the loop's last drain are still pending here; without this drain they
    // would be missed.
    inbox.drain(take);
    for (int id = 0; id < 53; ++id) {
        const int lastPost = kPosts - 1 - ((kPosts - 1 - id) % 53);
        EXPECT_EQ(last[id], static_cast<double>(lastPost));
    }
}
