#pragma once
// Silent MPEG-1 Layer III data made by hand: each frame is a valid header (44.1 kHz, 128 kbit/s,
// stereo, no CRC, no padding) followed by zeroed side information and main data. A zero side
// information has no scale factors and no Huffman data, so every frame decodes to 1152 samples
// of silence per channel.

#include <cstddef>
#include <string>

namespace sorvane::testing {

constexpr int kSilentFrameRate = 44100;
constexpr int kSilentFrameChannels = 2;
constexpr int kSamplesPerFrame = 1152;
constexpr std::size_t kSilentFrameBytes = 144 * 128000 / 44100;  // 417

inline std::string silentMp3(int frames) {
    std::string frame(kSilentFrameBytes, '\0');
    frame[0] = static_cast<char>(0xFF);  // sync
    frame[1] = static_cast<char>(0xFB);  // sync, MPEG-1, Layer III, no CRC
    frame[2] = static_cast<char>(0x90);  // 128 kbit/s, 44.1 kHz, no padding
    frame[3] = static_cast<char>(0x00);  // stereo
    std::string data;
    for (int i = 0; i < frames; ++i)
        data += frame;
    return data;
}

}  // namespace sorvane::testing
