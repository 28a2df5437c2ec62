#pragma once
#include "platform/core/Event.h"
#include "progress/IPersistantData.h"

namespace starvane {

/// Holder of the dark-matter balance ("sv-resource.dat").
class ResourceData final : public SaveHolder<ResourceData, Resource> {
  STARVANE_COMPONENT(ResourceData)

 public:
  using ResourceUpdated = Event<>;
  /// Raised after every save of the balance.
  static inline ResourceUpdated _ResourceUpdated;

  /// The balance; 0 until loaded or changed.
  int _darkMatter = 0;

  ResourceData() : SaveHolder("sv-resource.dat") {}

  /// Reloads the balance; does nothing while `_clearData` is set.
  void Load() override;
  /// Reloads the balance from its file and returns it.
  int GetResourceValue();
  /// Sets and saves the balance.
  void SetResourceValue(int value);

  /// The start-up step, then an unlock a crash interrupted is completed.
  void Start() override;

 protected:
  void StartUpStep() override;

 private:
  friend SaveHolder;
  Resource Content() const { return Resource{_darkMatter}; }
  void Restore(Resource stored) { _darkMatter = stored._darkMatter; }
  void Saved() { _ResourceUpdated.Raise(); }
};

}  // namespace starvane
