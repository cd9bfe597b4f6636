/*
 * Checks the service container and three things built around it: the application context, the
 * bundle of binding services and the framework log. Services are stored under an exact type or a
 * name, and a lookup that matches neither gives null. The context belongs to the running engine,
 * so its container and its GlobalSetting values start again with the next engine. For that reason
 * the tests open an engine in an inner scope, change state there and look at what a second engine
 * sees.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "mvvm/binding/BindingServiceBundle.h"
#include "mvvm/binding/ConverterRegistry.h"
#include "mvvm/contexts/ApplicationContext.h"
#include "mvvm/contexts/GlobalSetting.h"
#include "mvvm/core/Log.h"
#include "mvvm/services/ServiceContainer.h"
#include "tests/engine/EngineTestUtil.h"

using namespace Mvvm;

namespace {
struct ILocator {
  virtual ~ILocator() = default;
  virtual std::string Kind() const = 0;
};
struct ResourcesLocator : ILocator {
  std::string Kind() const override { return "resources"; }
};
struct AddressLocator : ILocator {
  std::string Kind() const override { return "address"; }
};
}  // namespace

TEST(ServiceContainer, ResolvesByExactTypeAndByName) {
  GsTest::LogCapture log;
  ServiceContainer c;
  auto resources = std::make_shared<ResourcesLocator>();
  c.Register<ResourcesLocator>(resources);
  c.Register<AddressLocator>(std::make_shared<AddressLocator>());
  // One object now sits under two keys. Replacing the typed entry further down therefore leaves
  // the "ui" entry as it was, to be removed by name.
  c.Register<ILocator>("ui", resources);

  EXPECT_EQ(c.Resolve<ResourcesLocator>(), resources);
  EXPECT_EQ(c.Resolve<AddressLocator>()->Kind(), "address");
  EXPECT_EQ(c.Resolve<ILocator>(), nullptr);  // registered under their own classes only
  EXPECT_EQ(c.Resolve<ILocator>("ui"), resources);
  EXPECT_EQ(c.Resolve<ResourcesLocator>("ui"), nullptr);  // asked as another type
  EXPECT_EQ(c.Resolve<ILocator>("missing"), nullptr);

  c.Register<ResourcesLocator>(std::make_shared<ResourcesLocator>());
  EXPECT_NE(c.Resolve<ResourcesLocator>(), resources);
  EXPECT_TRUE(log.Contains("replaced the service registered as"));

  EXPECT_TRUE(c.Unregister<AddressLocator>());
  EXPECT_FALSE(c.Unregister<AddressLocator>());
  EXPECT_TRUE(c.Unregister("ui"));
  EXPECT_FALSE(c.Contains("ui"));
  // Three entries were made, the replacement added none, and two were removed: 3 - 2 = 1.
  EXPECT_EQ(c.Count(), 1u);
}

TEST(ApplicationContext, IsOnePerEngineAndFreshForAFreshEngine) {
  // Declared outside the engine's scope so that the container outlives its context and can still
  // be asked for its count.
  std::shared_ptr<ServiceContainer> firstContainer;
  {
    Gs::Engine engine;
    ApplicationContext* context = Context::GetApplicationContext();
    EXPECT_EQ(Context::GetApplicationContext(), context);
    context->GetContainer()->Register<ResourcesLocator>(std::make_shared<ResourcesLocator>());
    GlobalSetting::Current().enableWindowStateBroadcast = true;
    firstContainer = context->GetContainer();
    engine.Step();
  }
  EXPECT_EQ(firstContainer->Count(), 0u);  // the old context let its services go
  Gs::Engine engine;
  // Find must come before GetApplicationContext here: Find only looks, while the other call
  // creates the context when there is none.
  EXPECT_EQ(ApplicationContext::Find(), nullptr);
  ApplicationContext* fresh = Context::GetApplicationContext();
  EXPECT_EQ(fresh->GetContainer()->Resolve<ResourcesLocator>(), nullptr);
  EXPECT_FALSE(GlobalSetting::Current().enableWindowStateBroadcast);
  EXPECT_FALSE(GlobalSetting::Current().useBlocksRaycastsInsteadOfInteractable);
}

TEST(BindingServiceBundle, StartsAndStopsOnceOnItsContainer) {
  auto c = std::make_shared<ServiceContainer>();
  BindingServiceBundle bundle(c);
  bundle.Start();
  auto registry = c->Resolve<ConverterRegistry>();
  ASSERT_NE(registry, nullptr);
  bundle.Start();  // already started: the same services stay
  EXPECT_EQ(c->Resolve<ConverterRegistry>(), registry);
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // arguments.
  ASSERT_NE((registry->Find<int, std::string>()), nullptr);
  bundle.Stop();
  EXPECT_EQ(c->Resolve<ConverterRegistry>(), nullptr);
  // Drops the test's own reference. The bundle must not keep the container alive, or the Start
  // below would succeed.
  c.reset();
  bundle.Start();  // its container is gone: nothing happens
  EXPECT_FALSE(bundle.IsStarted());
}

TEST(FrameworkLog, TheLevelIsASettingOfTheContext) {
  GsTest::LogCapture log;
  {
    Gs::Engine engine;
    Log::Warn("warn at the default level");
    GlobalSetting::Current().logLevel = LogLevel::Error;
    Log::Warn("quiet warning");
    Log::Error("loud error");
    GlobalSetting::Current().logLevel = LogLevel::Off;
    Log::Error("quiet error");
    EXPECT_FALSE(Log::IsErrorEnabled());
  }
  Gs::Engine fresh;
  // The first engine ended with the level at Off, so these two checks show that the default, Warn,
  // is back.
  EXPECT_TRUE(Log::IsWarnEnabled());
  EXPECT_FALSE(Log::IsInfoEnabled());
  std::vector<std::string> seen;
  // The first member of a captured line is its message. Of the four messages sent, "quiet warning"
  // falls below Error and "quiet error" is stopped by Off, which leaves two.
  for (auto& line : log.lines) seen.push_back(line.first);
  EXPECT_EQ(seen, (std::vector<std::string>{"warn at the default level", "loud error"}));
}
