/*
 * Reads a dialog template front to back with one ByteReader, as each field's position depends on
 * the lengths of the texts before it. ParseDialogTemplate settles which of the two forms it has,
 * then passes that choice to the helpers for the header and for each item. ReadDialogLayout runs
 * the same parse and keeps only what a layout needs.
 */
#include "platform/resources/DialogTemplate.h"

#include "platform/resources/ByteReader.h"
#include "win/rcdefs.h"

namespace platform {
namespace {

constexpr WORD kExtendedSignature = 0xFFFF;

void ReadRect(ByteReader& reader, SHORT& x, SHORT& y, SHORT& cx, SHORT& cy) {
  x = reader.Short();
  y = reader.Short();
  cx = reader.Short();
  cy = reader.Short();
}

// The extended form leads with a help id and swaps the two styles.
template <class T>
void ReadStyles(ByteReader& reader, bool extended, T& out) {
  if (extended) {
    out.helpId = reader.Dword();
    out.exStyle = reader.Dword();
    out.style = reader.Dword();
  } else {
    out.style = reader.Dword();
    out.exStyle = reader.Dword();
  }
}

DialogItem ReadItem(ByteReader& reader, bool extended) {
  DialogItem item;
  // Items start on a four-byte boundary, but the texts and creation data before them can end
  // anywhere.
  reader.AlignDword();
  ReadStyles(reader, extended, item);
  ReadRect(reader, item.x, item.y, item.cx, item.cy);
  item.id = extended ? reader.Dword() : reader.Word();
  item.windowClass = reader.NameOrOrdinal();
  item.title = reader.NameOrOrdinal();
  // A byte count, 0 when there is no creation data. The bytes are copied, so the item does not
  // depend on the resource staying in memory.
  const WORD extra = reader.Word();
  std::span<const BYTE> data = reader.Bytes(extra);
  item.creationData.assign(data.begin(), data.end());
  return item;
}

}  // namespace

std::optional<DialogTemplate> ParseDialogTemplate(std::span<const BYTE> data) {
  DialogTemplate dialog;
  ByteReader reader(data);
  // Looks at the second word without consuming it. In the plain form those bytes are the upper
  // half of the style, which ReadStyles must still read from offset 0.
  if (data.size() >= 4 && (data[2] | (data[3] << 8)) == kExtendedSignature) {
    const WORD version = reader.Word();
    reader.Word();  // signature
    if (version != 1) return std::nullopt;
    dialog.extended = true;
  }
  ReadStyles(reader, dialog.extended, dialog);
  const WORD count = reader.Word();
  ReadRect(reader, dialog.x, dialog.y, dialog.cx, dialog.cy);
  dialog.menu = reader.NameOrOrdinal();
  dialog.windowClass = reader.NameOrOrdinal();
  dialog.title = reader.String();
  // The style bit alone tells whether font fields are stored; misjudging it would shift every item
  // after them.
  if (dialog.style & DS_SETFONT) {
    DialogFont font;
    font.pointSize = reader.Word();
    if (dialog.extended) {
      font.weight = reader.Word();
      font.italic = reader.Byte();
      font.charSet = reader.Byte();
    }
    font.typeface = reader.String();
    dialog.font = std::move(font);
  }
  // Stops at the first failed read, so a large count over short data does not pile up empty items.
  for (WORD i = 0; i < count && reader.Ok(); ++i) dialog.items.push_back(ReadItem(reader, dialog.extended));
  if (!reader.Ok()) return std::nullopt;
  return dialog;
}

}  // namespace platform

namespace platform {

std::optional<DialogLayout> ReadDialogLayout(std::span<const BYTE> data) {
  const std::optional<DialogTemplate> parsed = ParseDialogTemplate(data);
  if (!parsed) return std::nullopt;
  DialogLayout layout;
  layout.style = parsed->style;
  layout.exStyle = parsed->exStyle;
  layout.hasMenu = !parsed->menu.IsEmpty();
  layout.cx = parsed->cx;
  layout.cy = parsed->cy;
  layout.font = parsed->font;
  for (const DialogItem& item : parsed->items) layout.items.push_back({item.id, item.x, item.y, item.cx, item.cy});
  return layout;
}

}  // namespace platform
