#include "framework/services/action_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexa::testing {
namespace {

TEST(ActionList, InvokesFromTheLastToTheFirstAndCountsDuplicates) {
    ActionList<int> list;
    std::vector<std::string> heard;
    auto a = MakeAction<int>([&](int n) { heard.push_back("a" + std::to_string(n)); });
    auto b = MakeAction<int>([&](int n) { heard.push_back("b" + std::to_string(n)); });
    list.Add(a);
    list.Add(b);
    list.Add(a);
    list.Add(nullptr);  // nothing to call: not an entry
    EXPECT_EQ(list.Count(), 3);
    list.Invoke(7);
    EXPECT_EQ(heard, (std::vector<std::string>{"a7", "b7", "a7"}));

    heard.clear();
    list.Remove(a);  // every entry of the handle goes
    EXPECT_EQ(list.Count(), 1);
    list.Invoke(8);
    EXPECT_EQ(heard, (std::vector<std::string>{"b8"}));
    list.Remove(a);  // not there: nothing happens
    EXPECT_EQ(list.Count(), 1);
}

TEST(ActionList, ListenersMayChangeTheListWhileItIsInvoked) {
    ActionList<int> list;
    std::vector<std::string> heard;
    Action<int> first, second, third, late;
    late = MakeAction<int>([&](int) { heard.push_back("late"); });
    first = MakeAction<int>([&](int) { heard.push_back("first"); });
    second = MakeAction<int>([&](int) {
        heard.push_back("second");
        list.Remove(second);  // itself
    });
    third = MakeAction<int>([&](int) {
        heard.push_back("third");
        list.Remove(first);  // one not yet reached: skipped, and no other is called twice
        list.Add(late);      // heard from the next invoke on
    });
    list.Add(first);
    list.Add(second);
    list.Add(third);
    list.Invoke(0);
    EXPECT_EQ(heard, (std::vector<std::string>{"third", "second"}));
    EXPECT_EQ(list.Count(), 2);

    heard.clear();
    list.Invoke(0);
    EXPECT_EQ(heard, (std::vector<std::string>{"late", "third"}));
}

}  // namespace
}  // namespace vexa::testing
