#pragma once
#include "platform/core/Event.h"
#include "progress/IPersistantData.h"

namespace starvane {

/// Holder of the dark-matter balance ("sv-resource.dat").
class ResourceData final : public IPersistantData {
  STARVANE_COMPONENT(ResourceData)

 public:
  using ResourceUpdated = Event<>;
  /// Raised after every save of the balance.
  static inline ResourceUpdated _ResourceUpdated;
  /// The kept holder.
  static inline Resettable<ResourceData*> control{nullptr};

  /// The balance; 0 until loaded or changed.
  int _darkMatter = 0;

  ResourceData() : IPersistantData("sv-resource.dat") {}

  bool Save() override;
  /// Reloads the balance; does nothing while `_clearData` is set.
  void Load() override;
  /// Reloads the balance from its file and returns it.
  int GetResourceValue();
  /// Sets and saves the balance.
  void SetResourceValue(int value);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 protected:
  void StartUpStep() override;
};

}  // namespace starvane
