/*
 * Checks that ThreadOwned<T>::Get() gives a thread one object, built on its first request and
 * destroyed as the thread ends. Counted tallies constructions and destructions in two static
 * atomics shared by the tests, so a test that reads them zeroes them first and joins its threads
 * before comparing.
 */
#include "engine/thread_owned.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace engine {
namespace {

struct Counted {
    static inline std::atomic<int> made{0};
    static inline std::atomic<int> destroyed{0};
    Counted() { ++made; }
    ~Counted() { ++destroyed; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    int uses = 0;
};

TEST(ThreadOwnedTest, EachThreadHasItsOwnObjectMadeOnceAndDestroyedWhenTheThreadEnds) {
    Counted::made = 0;
    Counted::destroyed = 0;
    constexpr int kThreads = 4;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([] {
            Counted& first = ThreadOwned<Counted>::Get();
            ++first.uses;
            Counted& again = ThreadOwned<Counted>::Get();
            ++again.uses;
            EXPECT_EQ(&first, &again);
            EXPECT_EQ(again.uses, 2);
        });
    }
    // Key clean-ups run before join returns, so the destroyed count is final once this loop is
    // done.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(Counted::made, kThreads);
    EXPECT_EQ(Counted::destroyed, kThreads);
}

TEST(ThreadOwnedTest, AThreadThatNeverAsksMakesNothing) {
    Counted::made = 0;
    Counted::destroyed = 0;
    std::thread([] {}).join();
    EXPECT_EQ(Counted::made, 0);
    EXPECT_EQ(Counted::destroyed, 0);
}

TEST(ThreadOwnedTest, TheMainThreadsObjectOutlivesOtherThreads) {
    Counted& mine = ThreadOwned<Counted>::Get();
    mine.uses = 41;
    std::thread([] { ThreadOwned<Counted>::Get().uses = 7; }).join();
    EXPECT_EQ(&ThreadOwned<Counted>::Get(), &mine);
    EXPECT_EQ(mine.uses, 41);
}

// Another thread key made after ThreadOwned's own: the C library runs key clean-ups in the order the
// keys were made, so this one asks for the object after its clean-up has destroyed it.
TEST(ThreadOwnedTest, AskingAgainAfterTheThreadsCleanUpGetsAFreshObjectThatIsAlsoDestroyed) {
    ThreadOwned<Counted>::Get();  // makes ThreadOwned's key before the one below
    pthread_key_t later{};
    ASSERT_EQ(pthread_key_create(&later, [](void*) { ++ThreadOwned<Counted>::Get().uses; }), 0);
    // Zeroed after the main thread's own request above, so that object is not counted: the 2
    // expected below are the one made in the thread's body and the one made during its clean-up.
    Counted::made = 0;
    Counted::destroyed = 0;
    std::thread([later] {
        ++ThreadOwned<Counted>::Get().uses;
        static int marker = 0;
        // A key's clean-up runs only for a thread whose value is not null, so some address must be
        // stored; the callback ignores it.
        pthread_setspecific(later, &marker);
    }).join();
    pthread_key_delete(later);
    EXPECT_EQ(Counted::made, 2);
    EXPECT_EQ(Counted::destroyed, 2);
}

}  // namespace
}  // namespace engine
