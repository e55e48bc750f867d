#include "speaker/MediaAccess/CMusicMatchPlayerManager.h"

#include "speaker/Util/RadioStationUtil.h"

void CMusicMatchPlayerManager::ParseTitle(CString text, CString& artist, CString& title) {
  // Drops " - " and the player's name; without a '-' nothing is left.
  text = text.Left(text.ReverseFind(u'-') - 1);
  const int by = text.Find(u"\" by ");
  if (by >= 0) {
    title = text.Left(by).Mid(1);
    artist = text.Mid(by + 5);
    title.Trim();
    artist.Trim();
    return;
  }
  SplitArtistTitle(text.Left(text.GetLength() - 1).Mid(1), artist, title);
}
