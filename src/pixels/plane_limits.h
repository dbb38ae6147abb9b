#pragma once
// The largest pictures the frame and its photos may make.

namespace kov {

// A side of the reduction's planes and of a TGA frame image.
inline constexpr int kMaxPlaneSize = 9600;
// A side of a frame.
inline constexpr int kMaxFrameSide = 6787;

}  // namespace kov
