/*
 * Answers for one key by going through its layers in order, passing over those where the key is
 * missing or deleted. The first layer that has a value or subkey name decides how it appears.
 */
#include "platform/registry/KeyView.h"

#include <map>

namespace platform {

std::u16string JoinKeyPath(std::u16string_view path, std::span<const std::u16string_view> names) {
  std::size_t length = path.size();
  for (auto name : names) length += 1 + name.size();
  std::u16string joined;
  joined.reserve(length);
  joined += path;
  for (const auto& name : names) {
    joined.push_back(u'\\');
    joined += name;
  }
  return joined;
}

const KeyLayer* KeyView::LiveLayer() const {
  for (const auto& layer : layers_)
    if (layer.Live()) return &layer;
  return nullptr;
}

const KeyLayer& KeyView::WriteLayer() const {
  const KeyLayer* live = LiveLayer();
  // When no layer holds the key, the answer is the last one, where CreationLayer would put it. The
  // view must have at least one layer.
  return live != nullptr ? *live : layers_.back();
}

const RegistryValue* KeyView::FindValue(std::u16string_view name) const {
  for (const auto& layer : layers_)
    if (layer.Live())
      if (const RegistryValue* value = layer.node->FindValue(name)) return value;
  return nullptr;
}

std::vector<const RegistryValue*> KeyView::Values() const {
  std::vector<const RegistryValue*> values;
  for (const auto& layer : layers_) {
    if (!layer.Live()) continue;
    // FindValue gives the winning entry, so comparing addresses drops a value that an earlier
    // layer hides.
    for (const auto& value : layer.node->Values())
      if (FindValue(value.name) == &value) values.push_back(&value);
  }
  return values;
}

std::vector<std::u16string> KeyView::SubkeyNames() const {
  std::map<std::u16string, std::u16string> merged;
  // emplace keeps an entry that is already there, so the first layer's spelling of a name stays.
  for (const auto& layer : layers_)
    if (layer.Live())
      for (const auto& [upper, key] : layer.node->SubkeyMap()) merged.emplace(upper, key->Name());
  std::vector<std::u16string> names;
  names.reserve(merged.size());
  for (auto& entry : merged) names.push_back(std::move(entry.second));
  return names;
}

KeyView KeyView::Child(std::span<const std::u16string_view> names) const {
  std::vector<KeyLayer> layers;
  layers.reserve(layers_.size());
  for (const auto& layer : layers_) {
    std::shared_ptr<RegistryKey> node = layer.Live() ? layer.node : nullptr;
    for (auto name : names) {
      if (!node) break;
      node = node->FindSubkey(name);
    }
    // A layer without the key is kept with a null node, so order and count match the parent's and
    // the last layer is still the one for new keys.
    layers.push_back(KeyLayer{JoinKeyPath(layer.path, names), std::move(node)});
  }
  return KeyView(JoinKeyPath(path_, names), std::move(layers));
}

}  // namespace platform
