#pragma once
// Silent MPEG-1 Layer III data made by hand: each frame is a valid header (44.1 kHz, stereo, no
// CRC, no padding; 128 kbit/s unless asked otherwise) followed by zeroed side information and
// main data. A zero side information has no scale factors and no Huffman data, so every frame
// decodes to 1152 samples of silence per channel.

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace sorvane::testing {

constexpr int kSilentFrameRate = 44100;
constexpr int kSilentFrameChannels = 2;
constexpr int kSamplesPerFrame = 1152;
constexpr std::size_t kSilentFrameBytes = 144 * 128000 / 44100;  // 417

// `frames` silent frames at `kbps`, one of the layer's bit rates (32 to 320).
inline std::string silentMp3(int frames, int kbps = 128) {
    constexpr std::array<int, 15> kBitRates{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    std::size_t index = 1;
    while (index < kBitRates.size() && kBitRates[index] != kbps)
        ++index;
    if (index == kBitRates.size()) throw std::invalid_argument("no such bit rate");
    const auto frameBytes = static_cast<std::size_t>(144 * kbps * 1000 / kSilentFrameRate);
    // Zeros, with a header at the start of each frame.
    std::string data(frameBytes * static_cast<std::size_t>(frames), '\0');
    for (std::size_t at = 0; at < data.size(); at += frameBytes) {
        data[at] = static_cast<char>(0xFF);            // sync
        data[at + 1] = static_cast<char>(0xFB);        // sync, MPEG-1, Layer III, no CRC
        data[at + 2] = static_cast<char>(index << 4);  // the bit rate, 44.1 kHz, no padding
        data[at + 3] = static_cast<char>(0x00);        // stereo
    }
    return data;
}

}  // namespace sorvane::testing
