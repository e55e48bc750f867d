// The playlist URL of an internet-radio station whose stream Windows Media Player plays: the
// station's id, carried in the stream URL after the radio marker "&ibcd8=stid", is handed to a
// playlist generator on the web, which answers with the station's playlist.
#pragma once

#include "afx/CString.h"

// The generator's web host: HKCU "Software\Tellvarn\Sonavel" "RadioPlaylistHost" when it
// begins with "http://", else ours; without a trailing '/'.
CString RadioPlaylistHost();

// For a stream URL (IsStreamUrl) with the marker followed by an id and an '&': the host, the
// generator's path and query start, and the id percent-encoded outside the unreserved
// characters (as UTF-8). A stream URL without the marker is returned as it is; anything else,
// or a marker without an '&' after it, gives an empty string.
CString RadioPlaylistUrl(const CString& sourceUrl, const CString& host);
