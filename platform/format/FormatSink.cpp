/*
 * Stores only what still fits yet adds the full size to the length, so a cut shows as Length()
 * above Kept().size().
 */
#include "platform/format/FormatSink.h"

#include <algorithm>

namespace platform {

void FormatSink::Put(std::u16string_view text) {
  kept_.append(text.substr(0, std::min(text.size(), Room())));
  length_ += text.size();
}

void FormatSink::Repeat(char16_t c, std::size_t count) {
  kept_.append(std::min(count, Room()), c);
  length_ += count;
}

}  // namespace platform
