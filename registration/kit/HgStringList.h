// A named list of texts: the items of combo boxes and popups, output orders and value lists.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "registration/kit/HgList.h"
#include "win/types.h"

class HgStrStream;

// The text a script token stands for (a string-table reference becomes its entry).
using TextResolver = std::function<std::u16string(std::u16string_view)>;

class HgStringList : public HgList<std::u16string> {
 public:
  HgStringList() = default;
  explicit HgStringList(std::u16string name) : name_(std::move(name)) {}

  // LIST: a token names the list; its items are the following lines up to one that begins
  // with '>' or the end of the text. An empty line adds nothing, a line "_" an empty item.
  static std::unique_ptr<HgStringList> Read(HgStrStream& stream);

  const std::u16string& GetName() const { return name_; }
  void SetName(std::u16string_view name) { name_ = name; }

  // The item at index, or null.
  std::u16string* GetItem(int index) { return GetAt(index); }
  // At most max - 1 characters of the item and a terminator; an empty text when it is missing.
  void CopyItem(int index, WCHAR* buffer, std::size_t max) const;
  // Replaces the item's text; returns the item, or null when there is none.
  std::u16string* SetItemText(int index, std::u16string_view text);

  void AddString(std::u16string_view text) { Add(std::u16string(text)); }
  // Empty texts are not added.
  void AddText(std::u16string_view text);
  void AddAll(const HgStringList* other);
  // One token, or a parenthesised list of tokens separated by commas (an unquoted one ends at ','
  // and ')' too); each is added as `resolve` gives it. A list that meets the end of the text or a line beginning with '>' before its ')'
  // does not read: false, and the stream fails, to resume at that line (see HgStrStream).
  bool AddFromStream(HgStrStream& stream, const TextResolver& resolve);

 private:
  std::u16string name_;
};
