// What a key handle sees: one key, or for the merged classes view the same relative path in
// two layers (the user's classes over the machine's), the first layer winning.
#pragma once

#include <memory>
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
  // The path as the caller named it, then each layer's own path.
  std::vector<std::u16string_view> Paths() const;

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
  KeyView Child(const std::vector<std::u16string>& names) const;

 private:
  std::u16string path_;
  std::vector<KeyLayer> layers_;
};

// path + "\" + each name.
std::u16string JoinKeyPath(std::u16string_view path, const std::vector<std::u16string>& names);

}  // namespace platform
