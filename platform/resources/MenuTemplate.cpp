/*
 * Turns a binary menu template into a tree of MenuItem values. ParseMenuTemplate picks the form
 * from the version word and moves to the first item; ReadItems then reads one level and calls
 * itself for each popup. One ByteReader runs through the whole tree, so fields and children must
 * be read in exactly the stored order.
 */
#include "platform/resources/MenuTemplate.h"

#include "platform/resources/ByteReader.h"
#include "win/rcdefs.h"

namespace platform {
namespace {

// Deeper nesting than any real menu; it bounds the recursion on hostile data.
constexpr int kMaxDepth = 32;
constexpr WORD kExtendedPopup = 0x01;
constexpr WORD kExtendedLast = 0x80;

bool ReadItems(ByteReader& reader, bool extended, int depth, std::vector<MenuItem>& items) {
  if (depth > kMaxDepth) return false;
  bool last = false;
  // A level has no stored count: it ends at the item marked last. Data that runs out before that
  // mark makes the whole parse fail.
  while (!last && reader.Ok()) {
    MenuItem item;
    if (extended) {
      reader.AlignDword();
      item.type = reader.Dword();
      item.state = reader.Dword();
      item.id = reader.Dword();
      const WORD info = reader.Word();
      item.text = reader.String();
      item.popup = (info & kExtendedPopup) != 0;
      last = (info & kExtendedLast) != 0;
      if (item.popup) {
        reader.AlignDword();
        item.helpId = reader.Dword();
      }
    } else {
      item.flags = reader.Word();
      item.popup = (item.flags & MF_POPUP) != 0;
      last = (item.flags & MF_END) != 0;
      // A plain popup stores no id, so its text follows the flags directly; reading a word here
      // would eat into the text.
      if (!item.popup) item.id = reader.Word();
      item.text = reader.String();
    }
    // Children follow their popup at once, before its next sibling. `last` belongs to this level,
    // so a popup that is itself the last item still gets its children read.
    if (item.popup && !ReadItems(reader, extended, depth + 1, item.children)) return false;
    items.push_back(std::move(item));
  }
  return reader.Ok();
}

}  // namespace

std::optional<MenuTemplate> ParseMenuTemplate(std::span<const BYTE> data) {
  MenuTemplate menu;
  ByteReader reader(data);
  const WORD version = reader.Word();
  const WORD offset = reader.Word();
  if (version == 1) {
    menu.extended = true;
    // The items start `offset` bytes after the offset field; the help id leads that gap.
    if (offset < 4) return std::nullopt;
    // A second reader fetches the help id so that the main one stays just behind the offset field.
    // With an offset of 4 the items begin at byte 8.
    ByteReader help(data, reader.Offset());
    menu.helpId = help.Dword();
    reader.Skip(offset);
  } else if (version != 0) {
    return std::nullopt;
  } else {
    reader.Skip(offset);
  }
  if (!reader.Ok() || !ReadItems(reader, menu.extended, 0, menu.items)) return std::nullopt;
  return menu;
}

}  // namespace platform
