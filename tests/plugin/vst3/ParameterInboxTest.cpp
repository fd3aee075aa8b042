/*
 * Checks a mailbox that keeps one pending value per parameter: post overwrites it, and drain hands
 * each pending one to a callback and empties the box. The tests cover order, range, overwriting
 * and use from two threads.
 */
#include "plugin/vst3/ParameterInbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

struct Value {
    std::uint32_t id;
    double value;
};

std::vector<Value> drained(ParameterInbox& inbox) {
    std::vector<Value> out;
    inbox.drain([&](std::uint32_t id, double v) { out.push_back({id, v}); });
    return out;
}

} // namespace

// Id 7 is posted first but 3 comes out first: the order is by id, not by arrival.
TEST(ParameterInbox, HandsOverTheLatestValueOfEachParameterOnce) {
    ParameterInbox inbox(53);
    inbox.post(7, 0.5);
    inbox.post(3, 0.25);
    inbox.post(3, 0.75);
    const auto values = drained(inbox);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].id, 3u);
    EXPECT_EQ(values[0].value, 0.75);
    EXPECT_EQ(values[1].id, 7u);
    EXPECT_EQ(values[1].value, 0.5);
    EXPECT_TRUE(drained(inbox).empty());
}

// Valid ids run from 0 to 52, so 53 is the first one outside.
TEST(ParameterInbox, DropsIdsOutsideItsParameters) {
    ParameterInbox inbox(53);
    inbox.post(53, 1.0);
    inbox.post(0xFFFFFFFFu, 1.0);
    EXPECT_TRUE(drained(inbox).empty());
}

// However many values arrive between two drains, the newest of each parameter is the one taken.
TEST(ParameterInbox, ManyValuesBetweenDrainsLeaveTheNewest) {
    ParameterInbox inbox(53);
    const int n = 5000;
    for (int i = 0; i < n; ++i) inbox.post(static_cast<std::uint32_t>(i % 5), static_cast<double>(i));
    const auto values = drained(inbox);
    ASSERT_EQ(values.size(), 5u);
    // The last i below 5000 with i % 5 equal to the id: for id 2, 4999 - (4997 % 5) = 4997.
    for (const auto& v : values)
        EXPECT_EQ(v.value, static_cast<double>((n - 1) - ((n - 1 - static_cast<int>(v.id)) % 5)));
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
    // Touched only by the consuming thread. Posted values start at 0, so a leftover -1 means a
    // parameter never arrived.
    double last[53];
    for (double& v : last) v = -1.0;
    auto take = [&](std::uint32_t id, double v) { last[id] = v; };
    while (!done.load()) inbox.drain(take);
    producer.join();
    // The producer may post after the loop's last drain and before it sets done; without this
    // drain those values would be missed.
    inbox.drain(take);
    for (int id = 0; id < 53; ++id) {
        // For id 0 this is 199999 - (199999 % 53) = 199969.
        const int lastPost = kPosts - 1 - ((kPosts - 1 - id) % 53);
        EXPECT_EQ(last[id], static_cast<double>(lastPost));
    }
}
