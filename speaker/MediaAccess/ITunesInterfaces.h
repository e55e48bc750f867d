// The automation interfaces of the iTunes application as far as its manager uses them: only the
// members it calls, each interface a dispatch interface. The application class, IiTunes,
// IITURLTrack and the event interface carry the player's published ids; the manager reaches the
// other interfaces only through the properties that return them, so their ids are this
// system's own.
#pragma once

#include "win/com.h"
#include "win/oleauto.h"

// {DC0C2640-1415-4644-875C-6F4D769839BA}
constexpr CLSID CLSID_iTunesApp{0xDC0C2640, 0x1415, 0x4644, {0x87, 0x5C, 0x6F, 0x4D, 0x76, 0x98, 0x39, 0xBA}};
// {9DD6680B-3EDC-40DB-A771-E6FE4832E34A}
constexpr IID IID_IiTunes{0x9DD6680B, 0x3EDC, 0x40DB, {0xA7, 0x71, 0xE6, 0xFE, 0x48, 0x32, 0xE3, 0x4A}};
// {1116E3B5-29FD-4393-A7BD-454E5E327900}
constexpr IID IID_IITURLTrack{0x1116E3B5, 0x29FD, 0x4393, {0xA7, 0xBD, 0x45, 0x4E, 0x5E, 0x32, 0x79, 0x00}};
// {5846EB78-317E-4B6F-B0C3-11EE8C8FEEF2}
constexpr IID DIID__IiTunesEvents{0x5846EB78, 0x317E, 0x4B6F, {0xB0, 0xC3, 0x11, 0xEE, 0x8C, 0x8F, 0xEE, 0xF2}};
// {6C0A4E10-2B7D-4F3A-9D51-0E8B3C7A1F01} .. 04: this system's own.
constexpr IID IID_IITTrack{0x6C0A4E10, 0x2B7D, 0x4F3A, {0x9D, 0x51, 0x0E, 0x8B, 0x3C, 0x7A, 0x1F, 0x01}};
constexpr IID IID_IITSource{0x6C0A4E10, 0x2B7D, 0x4F3A, {0x9D, 0x51, 0x0E, 0x8B, 0x3C, 0x7A, 0x1F, 0x02}};
constexpr IID IID_IITPlaylistCollection{0x6C0A4E10, 0x2B7D, 0x4F3A, {0x9D, 0x51, 0x0E, 0x8B, 0x3C, 0x7A, 0x1F, 0x03}};
constexpr IID IID_IITPlaylist{0x6C0A4E10, 0x2B7D, 0x4F3A, {0x9D, 0x51, 0x0E, 0x8B, 0x3C, 0x7A, 0x1F, 0x04}};

enum ITPlayerState : int {
  // Also what a paused track reports: the manager tells the two apart by the player position, in
  // PlayStateOf.
  ITPlayerStateStopped = 0,
  ITPlayerStatePlaying = 1,
  ITPlayerStateFastForward = 2,
  ITPlayerStateRewind = 3,
};

enum ITPlaylistRepeatMode : int {
  ITPlaylistRepeatModeOff = 0,
  // Read but not set by the manager: ToggleRepeat switches it off, and switches on with All.
  ITPlaylistRepeatModeOne = 1,
  ITPlaylistRepeatModeAll = 2,
};

// The dispatch ids of _IiTunesEvents that the manager handles.
enum ITEvent : DISPID {
  // Clears the manager's enabled flag, as quitting does; ITEventCOMCallsEnabled or a new
  // connection raises it again.
  ITEventCOMCallsDisabled = 6,
  ITEventCOMCallsEnabled = 7,
  // The manager notes this and releases its application object at a later call, not inside the
  // event.
  ITEventQuitting = 8,
  ITEventAboutToPromptUserToQuit = 9,
};

// The strings these getters return belong to the caller, who frees them with SysFreeString; the
// manager's ReadText does so.
struct IITTrack : IDispatch {
  virtual HRESULT get_Index(long* index) = 0;
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT get_Artist(BSTR* artist) = 0;
  virtual HRESULT get_Album(BSTR* album) = 0;
  virtual HRESULT get_Duration(long* seconds) = 0;

 protected:
  // Protected, so that no holder can delete through the interface: lifetime goes through Release.
  // Leaving it non-virtual keeps it out of the method table. The other interfaces follow the same
  // rule.
  ~IITTrack() = default;
};

// Reached by QueryInterface on the current track; for a track that does not answer it, the manager
// gives an empty stream URL.
struct IITURLTrack : IITTrack {
  virtual HRESULT get_URL(BSTR* url) = 0;

 protected:
  ~IITURLTrack() = default;
};

struct IITPlaylist : IDispatch {
  virtual HRESULT PlayFirstTrack() = 0;
  // VARIANT_TRUE is -1, not 1, so writers use the two constants and readers test for nonzero.
  virtual HRESULT get_Shuffle(VARIANT_BOOL* shuffle) = 0;
  virtual HRESULT put_Shuffle(VARIANT_BOOL shuffle) = 0;
  virtual HRESULT get_SongRepeat(ITPlaylistRepeatMode* repeat) = 0;
  virtual HRESULT put_SongRepeat(ITPlaylistRepeatMode repeat) = 0;
  virtual HRESULT get_Name(BSTR* name) = 0;

 protected:
  ~IITPlaylist() = default;
};

struct IITPlaylistCollection : IDispatch {
  // The manager takes a success with a null playlist as not found, just like a failure.
  virtual HRESULT get_ItemByName(BSTR name, IITPlaylist** playlist) = 0;

 protected:
  ~IITPlaylistCollection() = default;
};

// The middle step to a named playlist: the application gives the library source, the source its
// playlists, and those are searched by name.
struct IITSource : IDispatch {
  virtual HRESULT get_Playlists(IITPlaylistCollection** playlists) = 0;

 protected:
  ~IITSource() = default;
};

struct IiTunes : IDispatch {
  // Whole seconds, the same unit as a track's duration, so the manager can divide one by the
  // other.
  virtual HRESULT get_PlayerPosition(long* seconds) = 0;
  virtual HRESULT get_PlayerState(ITPlayerState* state) = 0;
  // Can succeed and still give null, so a caller checks both the result and the pointer.
  virtual HRESULT get_CurrentTrack(IITTrack** track) = 0;
  virtual HRESULT OpenURL(BSTR url) = 0;
  virtual HRESULT get_LibrarySource(IITSource** source) = 0;
  virtual HRESULT get_CurrentPlaylist(IITPlaylist** playlist) = 0;
  virtual HRESULT Play() = 0;
  virtual HRESULT Pause() = 0;
  virtual HRESULT Stop() = 0;
  // This and Rewind are handed to the manager's Scan as member pointers, so both must keep the
  // same signature.
  virtual HRESULT FastForward() = 0;
  virtual HRESULT Rewind() = 0;

 protected:
  ~IiTunes() = default;
};

// These specialisations tie each interface type to its id, so that a template can find the id from
// the type alone. A new interface needs its own, declared before the first use that would
// instantiate the template for it.
template <>
inline constexpr const IID* platform::kInterfaceId<IiTunes> = &IID_IiTunes;
template <>
inline constexpr const IID* platform::kInterfaceId<IITTrack> = &IID_IITTrack;
template <>
inline constexpr const IID* platform::kInterfaceId<IITURLTrack> = &IID_IITURLTrack;
template <>
inline constexpr const IID* platform::kInterfaceId<IITPlaylist> = &IID_IITPlaylist;
template <>
inline constexpr const IID* platform::kInterfaceId<IITPlaylistCollection> = &IID_IITPlaylistCollection;
template <>
inline constexpr const IID* platform::kInterfaceId<IITSource> = &IID_IITSource;
