/*
 * Checks that a command runs its action only when it has one, is enabled and its predicate accepts
 * the argument, with Execute reporting whether it ran.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mvvm/commands/RelayCommand.h"

using namespace Mvvm;

TEST(RelayCommand, RunsOnlyWhenEnabledAndAllowed) {
  std::vector<int> ran;
  int limit = 10;
  RelayCommand<int> command([&](int v) { ran.push_back(v); }, [&](int v) { return v < limit; });
  int changes = 0;
  command.CanExecuteChanged().Add([&] { ++changes; });

  EXPECT_TRUE(command.Execute(1));
  EXPECT_FALSE(command.Execute(11));  // the predicate refuses
  command.SetEnabled(false);
  EXPECT_FALSE(command.CanExecute(1));
  EXPECT_FALSE(command.Execute(2));
  command.SetEnabled(false);  // unchanged: no notice
  command.SetEnabled(true);
  // The command cannot see the captured limit change, so the notice has to be raised by hand.
  limit = 100;
  command.RaiseCanExecuteChanged();
  EXPECT_TRUE(command.Execute(50));
  EXPECT_EQ(ran, (std::vector<int>{1, 50}));
  // One notice each for disabling, enabling and the raise by hand.
  EXPECT_EQ(changes, 3);
}

TEST(RelayCommand, WithoutAnActionItCannotRun) {
  RelayCommand<> empty(nullptr);
  EXPECT_FALSE(empty.CanExecute());
  EXPECT_FALSE(empty.Execute());
  int n = 0;
  RelayCommand<> plain([&] { ++n; });
  EXPECT_TRUE(plain.Execute());
  EXPECT_EQ(n, 1);
}
