// What a key handle sees: one key, or for the merged classes view the same relative path in
// two layers (the user's classes over the machine's), the first layer winning.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/RegistryKey.h"

namespace platform {

struct KeyLayer {
  std::u16string path;                // full path of the key in this layer
  std::shared_ptr<RegistryKey> node;  // null when the layer has no such key
  bool Live() const { return node && !node->Deleted(); }
};

class KeyView {
 public:
  KeyView() = default;
  KeyView(std::u16string path, std::vector<KeyLayer> layers) : path_(std::move(path)), layers_(std::move(layers)) {}

  const std::u16string& Path() const { return path_; }
  const std::vector<KeyLayer>& Layers() const { return layers_; }
  // Whether test holds for the path as the caller named it or for a layer's own path.
  template <class Test>
  bool AnyPath(Test test) const {
    if (test(path_)) return true;
    for (const auto& layer : layers_)
      if (test(layer.path)) return true;
    return false;
  }

  bool Live() const { return LiveLayer() != nullptr; }
  // Values are read from and written to the first layer that holds the key; new keys go to the
  // last layer (for the classes view, the machine's classes).
  const KeyLayer* LiveLayer() const;
  KeyLayer& CreationLayer() { return layers_.back(); }
  // The layer whose path decides whether writing is allowed.
  const KeyLayer& WriteLayer() const;

  const RegistryValue* FindValue(std::u16string_view name) const;
  std::vector<const RegistryValue*> Values() const;
  // Subkey names over all layers, ordered by their upper-cased form.
  std::vector<std::u16string> SubkeyNames() const;

  // The view of a key below this one; its layers hold null where the key is missing.
  KeyView Child(std::span<const std::u16string_view> names) const;

 private:
  std::u16string path_;
  std::vector<KeyLayer> layers_;
};

// path + "\" + each name.
std::u16string JoinKeyPath(std::u16string_view path, std::span<const std::u16string_view> names);

}  // namespace platform
