/*
 * Checks a process-wide bitmap cache through its reference counts: one decoded object per resource
 * number, held by the cache with two references, while a view that uses it adds one more. Tests
 * set up the PNG resources first, look bitmaps up by number, then empty the cache either directly
 * or by destroying the last live editor. Lookups add no reference, so a pointer from the cache
 * outlives the emptying only if a view or the test holds its own.
 */
#include "tests/gui/VGEditorTestSupport.h"

#include "gui/BitmapCache.h"
#include "gui/CDIB.h"
#include "tests/support/TestResources.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace vgtest;

namespace {

// Two 2 x 1 PNG resources, 701 and 702.
struct TwoBitmaps {
    TestResources resources;
    TwoBitmaps() {
        resources.addPng(701, {10, 20, 30, 255, 40, 50, 60, 255}, 2, 1);
        resources.addPng(702, {1, 2, 3, 255, 4, 5, 6, 255}, 2, 1);
    }
    // The destructor body runs before the members are destroyed, so the cache is emptied while the
    // resources still exist, and the next test decodes anew.
    ~TwoBitmaps() { BitmapCache::freeAll(); }
};

} // namespace

TEST(BitmapCache, ZeroIsNoBitmapAndLeavesTheListsAlone) {
    TwoBitmaps setup;
    // The cache outlives a single test, so it is emptied here to make the sizes below absolute.
    BitmapCache::freeAll();
    EXPECT_EQ(BitmapCache::get(0), nullptr);
    EXPECT_EQ(cachedBitmap(0), nullptr);
    EXPECT_EQ(BitmapCache::size(), 0u);
}

TEST(BitmapCache, DecodesEachNumberOnceAndHandsOutTheSameObject) {
    TwoBitmaps setup;
    BitmapCache::freeAll();
    CDIB* first = BitmapCache::get(701);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getWidth(), 2);
    EXPECT_EQ(first->getNbReference(), 2); // its own and the cache's extra one
    EXPECT_EQ(BitmapCache::get(701), first);
    EXPECT_EQ(cachedBitmap(701), first);
    EXPECT_EQ(BitmapCache::size(), 1u);
    CDIB* second = BitmapCache::get(702);
    EXPECT_NE(second, first);
    EXPECT_EQ(BitmapCache::size(), 2u);
    // A number without a resource still gives a (pixel-less) bitmap, cached and not retried.
    CDIB* missing = BitmapCache::get(999);
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->isLoaded());
    EXPECT_EQ(BitmapCache::get(999), missing);
    EXPECT_EQ(BitmapCache::size(), 3u);
}

TEST(BitmapCache, AfterFreeAllANumberGetsANewObject) {
    TwoBitmaps setup;
    CDIB* before = BitmapCache::get(701);
    // Held through freeAll, so the new object's address cannot be the old one's.
    before->remember();
    BitmapCache::freeAll();
    EXPECT_EQ(BitmapCache::size(), 0u);
    // Two references from the cache plus remember() make 3; freeAll drops the cache's two.
    EXPECT_EQ(before->getNbReference(), 1);
    CDIB* after = BitmapCache::get(701);
    EXPECT_NE(after, before);
    EXPECT_EQ(BitmapCache::size(), 1u);
    before->forget();
}

TEST(BitmapCache, AViewHoldingABitmapThroughFreeAllKeepsAValidBitmap) {
    TwoBitmaps setup;
    auto* view = new CView(CRect(0, 0, 2, 1));
    view->setBackground(BitmapCache::get(702));
    BitmapCache::freeAll();
    ASSERT_NE(view->getBackground(), nullptr);
    EXPECT_EQ(view->getBackground()->getNbReference(), 1);
    EXPECT_EQ(view->getBackground()->getWidth(), 2); // still readable (ASan watches)
    view->forget(); // the last reference: the bitmap goes with the view
}

TEST(BitmapCache, DestroyingOneOfTwoEditorsLeavesItTheSecondEmptiesIt) {
    TwoBitmaps setup;
    const int before = VGEditor::getLiveEditorCount();
    ASSERT_EQ(before, 0) << "another editor is alive; the last-editor rule cannot be seen";
    RecordingEffect effectA, effectB;
    auto* a = new TestEditor(&effectA);
    auto* b = new TestEditor(&effectB);
    EXPECT_EQ(VGEditor::getLiveEditorCount(), 2);
    a->openXML(nullptr, "none");
    b->openXML(nullptr, "none");
    a->build("<ui><Lit width=2 height=1 tag=kGain/></ui>");
    b->build("<ui><Lit width=2 height=1 tag=kGain/></ui>");
    a->getControl(0)->setBackground(
        a->getBitmapAttribute(static_cast<char**>(nullptr), "background")); // absent: no bitmap
    EXPECT_EQ(a->getControl(0)->getBackground(), nullptr);
    CDIB* shared = BitmapCache::get(701);
    a->getControl(0)->setBackground(shared);
    b->getControl(0)->setBackground(shared);
    // The cache's two references plus one for each of the two views.
    EXPECT_EQ(shared->getNbReference(), 4);

    effectA.setEditor(nullptr); // open: closes, then goes
    EXPECT_EQ(VGEditor::getLiveEditorCount(), 1);
    EXPECT_EQ(BitmapCache::size(), 1u);
    EXPECT_EQ(BitmapCache::get(701), shared);
    // Only the first editor's view let go, 4 - 1 = 3; the lookup just above added nothing.
    EXPECT_EQ(shared->getNbReference(), 3);

    b->close();
    // Closing gives back the view's reference and the last editor's end the cache's two, 3 - 1 - 2
    // = 0, so shared must not be read after this.
    effectB.setEditor(nullptr);
    EXPECT_EQ(VGEditor::getLiveEditorCount(), 0);
    EXPECT_EQ(BitmapCache::size(), 0u);
}

TEST(BitmapCache, ManyThreadsAskingForTheSameNumbersShareOneObjectEach) {
    TwoBitmaps setup;
    BitmapCache::freeAll();
    constexpr int kThreads = 8;
    // Each thread writes only its own slots, 2t and 2t + 1, so the vector needs no lock.
    std::vector<CDIB*> seen(kThreads * 2, nullptr);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < 200; ++i) {
                // Neighbouring threads ask in opposite order: at i = 0 thread 0 takes 701 then
                // 702, thread 1 takes 702 then 701.
                seen[static_cast<std::size_t>(2 * t)] = BitmapCache::get(701 + (t + i) % 2);
                seen[static_cast<std::size_t>(2 * t + 1)] = BitmapCache::get(701 + (t + i + 1) % 2);
            }
        });
    // The threads spin until this store, so their first lookups compete for a cache that is still
    // empty.
    go.store(true);
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(BitmapCache::size(), 2u);
    CDIB* a = BitmapCache::get(701);
    CDIB* b = BitmapCache::get(702);
    for (CDIB* bitmap : seen) EXPECT_TRUE(bitmap == a || bitmap == b);
}
