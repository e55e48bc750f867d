// The interfaces of the Windows Media Player control as far as its manager uses them: only the
// members it calls, reached through their vtables. The control class, IWMPPlayer4 and IWMPEvents
// carry the player's published ids; the manager reaches the other interfaces only through the
// members that return them or asks for them by its own ids, so those ids are this system's own.
#pragma once

#include "win/com.h"
#include "win/oleauto.h"

// {6BF52A52-394A-11d3-B153-00C04F79FAA6}
constexpr CLSID CLSID_WindowsMediaPlayer{0x6BF52A52, 0x394A, 0x11D3, {0xB1, 0x53, 0x00, 0xC0, 0x4F, 0x79, 0xFA, 0xA6}};
// {6C497D62-8919-413C-82DB-E935FB3EC584}
constexpr IID IID_IWMPPlayer4{0x6C497D62, 0x8919, 0x413C, {0x82, 0xDB, 0xE9, 0x35, 0xFB, 0x3E, 0xC5, 0x84}};
// {19A6627B-DA9E-47C1-BB23-00B5E668236A}
constexpr IID IID_IWMPEvents{0x19A6627B, 0xDA9E, 0x47C1, {0xBB, 0x23, 0x00, 0xB5, 0xE6, 0x68, 0x23, 0x6A}};
// {7D2B4C30-5E1A-4B6C-8F3D-2A9C0E1B5D01} .. 06: this system's own.
constexpr IID IID_IWMPMedia{0x7D2B4C30, 0x5E1A, 0x4B6C, {0x8F, 0x3D, 0x2A, 0x9C, 0x0E, 0x1B, 0x5D, 0x01}};
constexpr IID IID_IWMPControls{0x7D2B4C30, 0x5E1A, 0x4B6C, {0x8F, 0x3D, 0x2A, 0x9C, 0x0E, 0x1B, 0x5D, 0x02}};
constexpr IID IID_IWMPPlaylist{0x7D2B4C30, 0x5E1A, 0x4B6C, {0x8F, 0x3D, 0x2A, 0x9C, 0x0E, 0x1B, 0x5D, 0x03}};
constexpr IID IID_IWMPPlaylistArray{0x7D2B4C30, 0x5E1A, 0x4B6C, {0x8F, 0x3D, 0x2A, 0x9C, 0x0E, 0x1B, 0x5D, 0x04}};
constexpr IID IID_IWMPPlaylistCollection{
    0x7D2B4C30, 0x5E1A, 0x4B6C, {0x8F, 0x3D, 0x2A, 0x9C, 0x0E, 0x1B, 0x5D, 0x05}};
constexpr IID IID_IWMPRemoteMediaServices{
    0x7D2B4C30, 0x5E1A, 0x4B6C, {0x8F, 0x3D, 0x2A, 0x9C, 0x0E, 0x1B, 0x5D, 0x06}};

// The play states of PlayStateChange.
enum WMPPlayState : long {
  wmppsUndefined = 0,
  wmppsStopped = 1,
  wmppsPaused = 2,
  wmppsPlaying = 3,
  wmppsScanForward = 4,
  wmppsScanReverse = 5,
  wmppsBuffering = 6,
  wmppsWaiting = 7,
  wmppsMediaEnded = 8,
  wmppsTransitioning = 9,
  wmppsReady = 10,
  wmppsReconnecting = 11,
};

struct IWMPMedia : IUnknown {
  virtual HRESULT get_name(BSTR* name) = 0;
  virtual HRESULT get_sourceURL(BSTR* url) = 0;
  virtual HRESULT get_duration(double* seconds) = 0;
  virtual HRESULT get_durationString(BSTR* text) = 0;
  virtual HRESULT getItemInfo(BSTR attribute, BSTR* value) = 0;

 protected:
  ~IWMPMedia() = default;
};

struct IWMPControls : IUnknown {
  virtual HRESULT play() = 0;
  virtual HRESULT stop() = 0;
  virtual HRESULT pause() = 0;
  virtual HRESULT fastForward() = 0;
  virtual HRESULT fastReverse() = 0;
  virtual HRESULT get_currentPosition(double* seconds) = 0;
  virtual HRESULT get_currentPositionString(BSTR* text) = 0;

 protected:
  ~IWMPControls() = default;
};

struct IWMPPlaylist : IUnknown {
  virtual HRESULT get_name(BSTR* name) = 0;

 protected:
  ~IWMPPlaylist() = default;
};

struct IWMPPlaylistArray : IUnknown {
  virtual HRESULT get_count(long* count) = 0;
  virtual HRESULT item(long index, IWMPPlaylist** playlist) = 0;

 protected:
  ~IWMPPlaylistArray() = default;
};

struct IWMPPlaylistCollection : IUnknown {
  virtual HRESULT getByName(BSTR name, IWMPPlaylistArray** playlists) = 0;

 protected:
  ~IWMPPlaylistCollection() = default;
};

struct IWMPPlayer4 : IUnknown {
  virtual HRESULT put_URL(BSTR url) = 0;
  virtual HRESULT get_controls(IWMPControls** controls) = 0;
  virtual HRESULT get_currentMedia(IWMPMedia** media) = 0;
  virtual HRESULT get_playlistCollection(IWMPPlaylistCollection** playlists) = 0;
  virtual HRESULT get_currentPlaylist(IWMPPlaylist** playlist) = 0;
  virtual HRESULT put_currentPlaylist(IWMPPlaylist* playlist) = 0;

 protected:
  ~IWMPPlayer4() = default;
};

// The player's events; a sink's answers are not read.
struct IWMPEvents : IUnknown {
  virtual void OpenStateChange(long NewState) = 0;
  virtual void PlayStateChange(long NewState) = 0;
  virtual void MediaChange(IDispatch* Item) = 0;
  virtual void SwitchedToPlayerApplication() = 0;
  virtual void SwitchedToControl() = 0;
  virtual void PlayerDockedStateChange() = 0;
  virtual void PlayerReconnect() = 0;

 protected:
  ~IWMPEvents() = default;
};

// What a remoted control asks its host (as a service of its site) to learn how to run.
struct IWMPRemoteMediaServices : IUnknown {
  // "Remote" attaches the control to the running player.
  virtual HRESULT GetServiceType(BSTR* type) = 0;
  virtual HRESULT GetApplicationName(BSTR* name) = 0;
  virtual HRESULT GetScriptableObject(BSTR* name, IDispatch** object) = 0;
  virtual HRESULT GetCustomUIMode(BSTR* file) = 0;

 protected:
  ~IWMPRemoteMediaServices() = default;
};

template <>
inline constexpr const IID* platform::kInterfaceId<IWMPMedia> = &IID_IWMPMedia;
template <>
inline constexpr const IID* platform::kInterfaceId<IWMPControls> = &IID_IWMPControls;
template <>
inline constexpr const IID* platform::kInterfaceId<IWMPPlaylist> = &IID_IWMPPlaylist;
template <>
inline constexpr const IID* platform::kInterfaceId<IWMPPlaylistArray> = &IID_IWMPPlaylistArray;
template <>
inline constexpr const IID* platform::kInterfaceId<IWMPPlaylistCollection> = &IID_IWMPPlaylistCollection;
template <>
inline constexpr const IID* platform::kInterfaceId<IWMPPlayer4> = &IID_IWMPPlayer4;
template <>
inline constexpr const IID* platform::kInterfaceId<IWMPEvents> = &IID_IWMPEvents;
template <>
inline constexpr const IID* platform::kInterfaceId<IWMPRemoteMediaServices> = &IID_IWMPRemoteMediaServices;
