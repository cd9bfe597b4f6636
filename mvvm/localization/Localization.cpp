/*
 * Runs the provider loads for the current culture and merges what they deliver into one table,
 * from which texts and live values are answered. A culture change, a refresh or a new provider
 * goes through Load, where each answer that still applies fills its provider's slot and calls
 * Rebuild; removing a provider goes to Rebuild directly. Rebuild replaces the table first, then
 * updates the live values, then announces the change, so handlers read the new data. The
 * generation number ties an answer to the culture it was asked for.
 */
#include "mvvm/localization/Localization.h"

#include <algorithm>

#include "mvvm/core/Log.h"
#include "mvvm/contexts/ApplicationContext.h"

namespace Mvvm {

namespace {
// Decides whether watchers are told. Two empty values are equal, so a key that stays missing stays
// quiet; a value that is not text, such as a sprite, is announced on every rebuild even if
// untouched.
bool SameValue(const std::any& a, const std::any& b) {
  if (!a.has_value() || !b.has_value()) return a.has_value() == b.has_value();
  const auto* x = std::any_cast<std::string>(&a);
  const auto* y = std::any_cast<std::string>(&b);
  return x && y && *x == *y;  // other types cannot be compared: count them as changed
}
}  // namespace

// One call's loads: settles when all of them are back.
struct Localization::Batch {
  std::shared_ptr<ProgressResult<float, bool>> result = std::make_shared<ProgressResult<float, bool>>();
  int total = 0;
  int pending = 0;
  bool applied = true;
};

std::shared_ptr<Localization> Localization::Current() {
  auto container = ApplicationContext::Current()->GetContainer();
  if (auto found = container->Resolve<Localization>()) return found;
  auto made = Create();
  container->Register<Localization>(made);
  return made;
}

Localization::LoadResult Localization::SetCultureInfo(CultureInfo value) {
  if (value == culture) return ProgressResult<float, bool>::FromResult(true);
  culture = std::move(value);
  // Raised before handlers run and before the reload, so answers still under way for the old
  // culture no longer match.
  ++generation;
  cultureInfoChanged.Invoke(culture);
  return Refresh();
}

Localization::LoadResult Localization::AddDataProvider(std::shared_ptr<IDataProvider> provider) {
  if (!provider) return ProgressResult<float, bool>::FromResult(false);
  auto slot = std::make_shared<Slot>();
  slot->provider = std::move(provider);
  slots.push_back(slot);
  return Load({slot});
}

bool Localization::RemoveDataProvider(const std::shared_ptr<IDataProvider>& provider) {
  auto it = std::find_if(slots.begin(), slots.end(), [&](const auto& s) { return s->provider == provider; });
  if (it == slots.end()) return false;
  slots.erase(it);
  Rebuild();
  return true;
}

Localization::LoadResult Localization::Refresh() { return Load(slots); }

Localization::LoadResult Localization::Load(const std::vector<std::shared_ptr<Slot>>& toLoad) {
  auto batch = std::make_shared<Batch>();
  // Both counts are set before the first load starts; a provider that answers at once would
  // otherwise bring pending to 0 and settle the batch early.
  batch->total = batch->pending = static_cast<int>(toLoad.size());
  if (toLoad.empty()) {
    batch->result->SetResult(true);
    return batch->result;
  }
  std::weak_ptr<Localization> weakSelf = weak_from_this();
  unsigned loadGeneration = generation;
  CultureInfo loadCulture = culture;
  for (const auto& slot : toLoad) {
    // Held weakly, so the callback keeps neither the service nor a removed provider's slot alive;
    // once either is gone, the answer is dropped and the batch settles false.
    std::weak_ptr<Slot> weakSlot = slot;
    auto finish = [weakSelf, weakSlot, batch, loadGeneration, loadCulture](bool ok, LocalizedData loaded,
                                                                          const std::string& error) {
      auto self = weakSelf.lock();
      auto liveSlot = weakSlot.lock();
      bool current = self && liveSlot && self->generation == loadGeneration;
      if (!ok) {
        Log::Warn("Localization: a data provider failed to load culture \"" + loadCulture.Name() +
                              "\": " + error);
      }
      if (current) {
        // A failure for the current culture empties the slot, so texts of the previous culture do
        // not linger.
        liveSlot->data = ok ? std::move(loaded) : LocalizedData{};
        self->Rebuild();
      }
      batch->applied = batch->applied && ok && current;
      // Failed and dropped answers count down too, or the result would never settle. With four
      // loads, the first answer reports 0.25.
      --batch->pending;
      batch->result->UpdateProgress(static_cast<float>(batch->total - batch->pending) / static_cast<float>(batch->total));
      if (batch->pending == 0) batch->result->SetResult(batch->applied);
    };
    std::shared_ptr<IProgressResult<float, LocalizedData>> loading;
    try {
      loading = slot->provider->Load(loadCulture);
    } catch (const std::exception& e) {
      finish(false, {}, e.what());
      continue;
    }
    if (!loading) {
      finish(false, {}, "the provider returned no result");
      continue;
    }
    loading->Callbackable().OnCallback([finish](IProgressResult<float, LocalizedData>& r) {
      if (r.Exception()) {
        finish(false, {}, r.ExceptionMessage());
      } else {
        finish(true, r.Result(), {});
      }
    });
  }
  return batch->result;
}

void Localization::Rebuild() {
  LocalizedData merged;
  for (const auto& slot : slots) {
    for (const auto& [key, value] : slot->data) merged.insert_or_assign(key, value);
  }
  data = std::move(merged);
  // A snapshot: a value's handler may ask for more values or change the data again.
  std::vector<std::pair<std::string, std::shared_ptr<Value>>> live;
  for (auto it = values.begin(); it != values.end();) {
    if (auto value = it->second.lock()) {
      live.emplace_back(it->first, std::move(value));
      ++it;
    } else {
      // The map holds live values weakly; entries whose holders have all let go are cleared here.
      it = values.erase(it);
    }
  }
  for (auto& [key, value] : live) {
    auto found = data.find(key);
    std::any next = found == data.end() ? std::any() : found->second;
    if (!SameValue(value->Value(), next)) value->SetValue(std::move(next));
  }
  dataChanged.Invoke();
}

std::string Localization::GetText(const std::string& key, const std::string& defaultValue) const {
  return Get<std::string>(key, defaultValue);
}

std::shared_ptr<Localization::Value> Localization::GetValue(const std::string& key) {
  // Holders of one key share one object; an expired entry is replaced below by a fresh one.
  if (auto it = values.find(key); it != values.end()) {
    if (auto live = it->second.lock()) return live;
  }
  auto found = data.find(key);
  auto value = std::make_shared<Value>(found == data.end() ? std::any() : found->second);
  values[key] = value;
  return value;
}

}  // namespace Mvvm
