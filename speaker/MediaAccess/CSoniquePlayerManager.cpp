/*
 * Strips the player's name from the window title, then splits either the file name or the text
 * that follows it into artist and title.
 */
#include "speaker/MediaAccess/CSoniquePlayerManager.h"

#include "speaker/Util/RadioStationUtil.h"

void CSoniquePlayerManager::ParseTitle(CString text, CString& artist, CString& title) {
  const int name = text.Find(u" - sonique");
  if (name >= 0) text = text.Left(name);
  const int extension = text.Find(u".mp3");
  // "Abc.mp3" has its extension at 3, which is 7 - 4, so nothing follows and the whole text is
  // split.
  if (extension < 0 || extension == text.GetLength() - 4) {
    SplitArtistTitle(text, artist, title);
    return;
  }
  // ".mp3" and the three characters after it end the file name.
  text = text.Mid(extension + 7);
  const int slash = text.Find(u" / ");
  if (slash < 0) {
    SplitArtistTitle(text, artist, title);
    return;
  }
  artist = text.Left(slash);
  title = text.Mid(slash + 3);
}
