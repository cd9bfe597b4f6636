// Localization: the framework's localization service. It holds the current
// culture and the data providers, and answers localized values by key from
// the providers' data for that culture, a later provider's value replacing
// an earlier one's for the same key.
//
// - Localization::Current() is the one of the current application context,
//   registered in its service container on first use.
// - SetCultureInfo fires CultureInfoChanged at once and reloads every
//   provider; until their data is in, the previous data answers. Loads for a
//   culture that has since been replaced are dropped. Setting the culture
//   already in use changes nothing. The first culture is the invariant one.
// - AddDataProvider loads the new provider for the current culture. A
//   provider whose load fails (or that throws) adds nothing for that culture;
//   the failure is logged as a warning.
// - The results returned settle true when every load they started was
//   applied, false when one failed or was overtaken by another culture.
// - GetValue(key) gives a live value: it changes (and fires ValueChanged)
//   whenever new data changes what the key holds.
// Main thread only.
#pragma once
#include <any>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "mvvm/async/ProgressResult.h"
#include "mvvm/core/Event.h"
#include "mvvm/localization/CultureInfo.h"
#include "mvvm/localization/IDataProvider.h"
#include "mvvm/localization/LocalizedData.h"
#include "mvvm/observables/ObservableProperty.h"

namespace Mvvm {

class Localization : public std::enable_shared_from_this<Localization> {
  struct Passkey {};

 public:
  using LoadResult = std::shared_ptr<IProgressResult<float, bool>>;
  using Value = ObservableProperty<std::any>;

  explicit Localization(Passkey) {}
  // A service of its own, outside any context (tests, tools).
  static std::shared_ptr<Localization> Create() { return std::make_shared<Localization>(Passkey{}); }
  // The service of the current application context.
  static std::shared_ptr<Localization> Current();

  const CultureInfo& GetCultureInfo() const { return culture; }
  LoadResult SetCultureInfo(CultureInfo value);
  Event<const CultureInfo&>& CultureInfoChanged() { return cultureInfoChanged; }

  LoadResult AddDataProvider(std::shared_ptr<IDataProvider> provider);
  // Takes the provider and its data out at once; false when it was not there.
  bool RemoveDataProvider(const std::shared_ptr<IDataProvider>& provider);
  // Reloads every provider for the current culture.
  LoadResult Refresh();

  bool ContainsKey(const std::string& key) const { return data.contains(key); }
  // The text of `key`, or `defaultValue` when the key is missing or not text.
  std::string GetText(const std::string& key, const std::string& defaultValue = "") const;
  // The value of `key` as T, or `defaultValue` when missing or of another type.
  template <class T>
  T Get(const std::string& key, T defaultValue) const {
    auto it = data.find(key);
    if (it == data.end()) return defaultValue;
    if (const T* v = std::any_cast<T>(&it->second)) return *v;
    return defaultValue;
  }
  // The live value of `key` (empty while the key is missing).
  std::shared_ptr<Value> GetValue(const std::string& key);

  // Fires after new data has been applied.
  Event<>& DataChanged() { return dataChanged; }

 private:
  struct Slot {
    std::shared_ptr<IDataProvider> provider;
    LocalizedData data;
  };
  struct Batch;
  LoadResult Load(const std::vector<std::shared_ptr<Slot>>& slots);
  void Rebuild();

  CultureInfo culture;
  unsigned generation = 0;  // bumped by each culture change
  std::vector<std::shared_ptr<Slot>> slots;
  LocalizedData data;
  std::unordered_map<std::string, std::weak_ptr<Value>> values;
  Event<const CultureInfo&> cultureInfoChanged;
  Event<> dataChanged;
};

}  // namespace Mvvm
