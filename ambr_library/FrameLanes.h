// Four interleaved frames of a stream turned into one vector per channel (the channel's four
// samples in order), and back, by shuffles alone. For the channel counts whose frames fall on
// whole vectors every four frames with a short sequence of shuffles; other counts go sample by
// sample.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "ambr_library/dsp/Lanes.h"

namespace ambr {

template <std::size_t Channels>
struct FrameLanes {
  static constexpr bool kShuffled = false;
};

template <std::size_t Channels>
struct ShuffledFrameLanes {
  static constexpr bool kShuffled = true;
  using Vectors = dsp::Lanes[Channels];

  // frames: 4 × Channels samples; channels[c]: channel c of the four frames.
  static void Split(const float* frames, Vectors& channels) {
    Vectors rows;
    std::memcpy(rows, frames, sizeof rows);
    FrameLanes<Channels>::Columns(rows, channels);
  }

  static void Join(const Vectors& channels, float* frames) {
    Vectors rows;
    FrameLanes<Channels>::Rows(channels, rows);
    std::memcpy(frames, rows, sizeof rows);
  }
};

template <>
struct FrameLanes<2> : ShuffledFrameLanes<2> {
  static void Columns(const Vectors& v, Vectors& c) {
    c[0] = __builtin_shufflevector(v[0], v[1], 0, 2, 4, 6);
    c[1] = __builtin_shufflevector(v[0], v[1], 1, 3, 5, 7);
  }
  static void Rows(const Vectors& c, Vectors& v) {
    v[0] = __builtin_shufflevector(c[0], c[1], 0, 4, 1, 5);
    v[1] = __builtin_shufflevector(c[0], c[1], 2, 6, 3, 7);
  }
};

template <>
struct FrameLanes<4> : ShuffledFrameLanes<4> {
  static void Columns(const Vectors& v, Vectors& c) {
    std::copy_n(v, 4, c);
    dsp::Transpose(c[0], c[1], c[2], c[3]);
  }
  static void Rows(const Vectors& c, Vectors& v) { Columns(c, v); }
};

// Four frames are six vectors: frames 0 and 2 open vectors 0 and 3 with their first four channels,
// frames 1 and 3 start halfway through vectors 1 and 4; the last two channels of each frame are
// half a vector.
template <>
struct FrameLanes<6> : ShuffledFrameLanes<6> {
  static void Columns(const Vectors& v, Vectors& c) {
    c[0] = v[0];
    c[1] = __builtin_shufflevector(v[1], v[2], 2, 3, 4, 5);
    c[2] = v[3];
    c[3] = __builtin_shufflevector(v[4], v[5], 2, 3, 4, 5);
    dsp::Transpose(c[0], c[1], c[2], c[3]);
    const dsp::Lanes early = __builtin_shufflevector(v[1], v[2], 0, 1, 6, 7);  // frames 0 and 1, channels 4 and 5
    const dsp::Lanes late = __builtin_shufflevector(v[4], v[5], 0, 1, 6, 7);   // frames 2 and 3
    c[4] = __builtin_shufflevector(early, late, 0, 2, 4, 6);
    c[5] = __builtin_shufflevector(early, late, 1, 3, 5, 7);
  }
  static void Rows(const Vectors& c, Vectors& v) {
    dsp::Lanes f0 = c[0];
    dsp::Lanes f1 = c[1];
    dsp::Lanes f2 = c[2];
    dsp::Lanes f3 = c[3];
    dsp::Transpose(f0, f1, f2, f3);
    const dsp::Lanes early = __builtin_shufflevector(c[4], c[5], 0, 4, 1, 5);
    const dsp::Lanes late = __builtin_shufflevector(c[4], c[5], 2, 6, 3, 7);
    v[0] = f0;
    v[1] = __builtin_shufflevector(early, f1, 0, 1, 4, 5);
    v[2] = __builtin_shufflevector(f1, early, 2, 3, 6, 7);
    v[3] = f2;
    v[4] = __builtin_shufflevector(late, f3, 0, 1, 4, 5);
    v[5] = __builtin_shufflevector(f3, late, 2, 3, 6, 7);
  }
};

// Each frame is two whole vectors: its first and its last four channels.
template <>
struct FrameLanes<8> : ShuffledFrameLanes<8> {
  static void Columns(const Vectors& v, Vectors& c) {
    for (int half = 0; half < 2; ++half) {
      for (int frame = 0; frame < 4; ++frame) c[4 * half + frame] = v[2 * frame + half];
      dsp::Transpose(c[4 * half], c[4 * half + 1], c[4 * half + 2], c[4 * half + 3]);
    }
  }
  static void Rows(const Vectors& c, Vectors& v) {
    for (int half = 0; half < 2; ++half) {
      dsp::Lanes rows[4] = {c[4 * half], c[4 * half + 1], c[4 * half + 2], c[4 * half + 3]};
      dsp::Transpose(rows[0], rows[1], rows[2], rows[3]);
      for (int frame = 0; frame < 4; ++frame) v[2 * frame + half] = rows[frame];
    }
  }
};

}  // namespace ambr
