/*
 * Passes the window's title through the derived class's rule at each update; a null record still
 * returns 1.
 */
#include "speaker/MediaAccess/WindowTitleManager.h"

int WindowTitleManager::Update(TrackInfo* info) {
  CString artist;
  CString title;
  ParseTitle(ReadPlayerTitle(), artist, title);
  if (info != nullptr) {
    info->title = title;
    info->artist = artist;
    info->album.Empty();
  }
  return 1;
}
