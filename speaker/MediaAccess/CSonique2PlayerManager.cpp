/*
 * Cuts a window title into artist and title around the first colon and the first slash after it.
 */
#include "speaker/MediaAccess/CSonique2PlayerManager.h"

#include "speaker/Util/RadioStationUtil.h"

void CSonique2PlayerManager::ParseTitle(CString text, CString& artist, CString& title) {
  const int colon = text.Find(u':');
  if (text.IsEmpty() || colon < 0) {
    title = text;
    return;
  }
  text = text.Mid(colon + 2);
  const int slash = text.Find(u'/');
  if (slash < 0) {  // an empty rest too
    SplitArtistTitle(text, artist, title);
    return;
  }
  // "S: Abc / Def" leaves "Abc / Def" with the slash at 4: title from 6, artist the first 3
  // characters.
  title = text.Mid(slash + 2);
  artist = text.Left(slash - 1);
}
