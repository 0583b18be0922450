// Checks the sounds the build generated: every file the game asks for is a readable
// 16-bit mono PCM WAV (the music: Ogg Vorbis, read by the game's own decoder) that is
// audible and not clipped, and the background loop has no click at its loop point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/resources.h"

namespace {

// Filled by readWav: the four numbers come from the "fmt " chunk and the samples from "data".
// After an error it may be only partly filled, so the message must be checked first.
struct Wav {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<std::int16_t> samples;
};

// Reads n bytes, least significant first, by shifting them in from the highest address down: 22 56
// 00 00 (hex) gives 0x5622, or 22050. There is no range check, so callers must keep at + n within
// b. The unsigned char cast stops bytes above 127 from being sign-extended.
std::uint32_t le(const std::string& b, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

// Walks the RIFF chunks; returns an error message or "".
std::string readWav(const std::string& path, Wav& w) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return "missing";
    std::string b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return "not RIFF/WAVE";
    bool haveFmt = false;
    // A chunk header is 8 bytes, so a shorter tail ends the walk.
    for (std::size_t p = 12; p + 8 <= b.size();) {
        std::string id = b.substr(p, 4);
        std::size_t len = le(b, p + 4, 4), body = p + 8;
        if (body + len > b.size()) return "chunk " + id + " runs past end of file";
        // The length test keeps the read at offset 14 inside this chunk.
        if (id == "fmt " && len >= 16) {
            w.format = static_cast<int>(le(b, body, 2));
            w.channels = static_cast<int>(le(b, body + 2, 2));
            w.rate = static_cast<int>(le(b, body + 4, 4));
            w.bits = static_cast<int>(le(b, body + 14, 2));
            haveFmt = true;
        } else if (id == "data") {
            if (!haveFmt) return "data before fmt";
            // Stepping by whole samples drops an odd last byte: a length of 5 gives two samples.
            for (std::size_t i = 0; i + 1 < len; i += 2)
                w.samples.push_back(static_cast<std::int16_t>(le(b, body + i, 2)));
            return "";
        }
        // RIFF pads odd chunks to an even size without counting the pad byte, so a length of 5
        // advances by 6.
        p = body + len + (len & 1);
    }
    return "no data chunk";
}

// Ogg through the engine's decoder, reported as the WAV reader would.
std::string readSound(const std::string& path, Wav& w) {
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".ogg") != 0) return readWav(path, w);
    std::ifstream f(path, std::ios::binary);
    if (!f) return "missing";
    std::string b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    auto clip = lr::DecodeOgg(b);
    if (!clip) return "not a readable Ogg Vorbis file";
    w.format = 1;
    w.bits = 16;
    w.channels = clip->channels;
    w.rate = clip->rate;
    w.samples = clip->samples;
    return "";
}

std::string assetPath(const std::string& rel) { return std::string(LOCKROOM_TEST_ASSETS) + "/" + rel; }

struct Case { const char* file; double minSec, maxSec; };

const Case kCases[] = {
    {"03_SE/TapUIBtn.wav", 0.02, 0.1},    {"03_SE/GameStart.wav", 0.5, 2},   {"03_SE/ItemGet.wav", 0.3, 1.2},
    {"03_SE/Clear.wav", 0.6, 2.5},        {"03_SE/TapButton.wav", 0.03, 0.3}, {"03_SE/Pi.wav", 0.05, 0.3},
    {"03_SE/Pi6.wav", 0.5, 2},            {"03_SE/PushKey.wav", 0.03, 0.4},  {"03_SE/Switch.wav", 0.03, 0.5},
    {"03_SE/Valve.wav", 0.5, 2},          {"03_SE/BalanceMove2.wav", 0.3, 1.5}, {"03_SE/OpenReizoko.wav", 0.5, 2},
    {"03_SE/OpenSeald.wav", 0.6, 2.5},    {"03_SE/OpenShelf.wav", 0.4, 1.6}, {"03_SE/OpenShelf3.wav", 0.6, 2.5},
    {"03_SE/Slide1.wav", 0.2, 1},         {"03_SE/Slide3.wav", 0.2, 1},      {"03_SE/SlideDoor4.wav", 0.6, 2.5},
    {"03_SE/SlideDoor5.wav", 0.8, 3},     {"03_SE/PutPaper.wav", 0.05, 0.8}, {"03_SE/PutItem.wav", 0.05, 0.8},
    {"03_SE/PutItem2.wav", 0.05, 1.2},    {"03_SE/PutItem3.wav", 0.05, 1.2}, {"03_SE/PutItem4.wav", 0.05, 0.8},
    {"03_SE/PutItem7.wav", 0.1, 1.2},     {"03_SE/PutMetal.wav", 0.1, 1},    {"03_SE/TireLock.wav", 0.3, 2},
    {"03_SE/Ending.wav", 20, 30},         {"06_Music/BGM.ogg", 60, 75},
};

TEST(GeneratedSounds, EveryAssetIsAudibleUnclippedMonoPcm) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        Wav w;
        std::string err = readSound(assetPath(c.file), w);
        ASSERT_EQ(err, "");
        EXPECT_EQ(w.format, 1);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.bits, 16);
        EXPECT_EQ(w.rate, 22050);
        ASSERT_FALSE(w.samples.empty());

        double sec = static_cast<double>(w.samples.size()) / w.rate;
        EXPECT_GE(sec, c.minSec);
        EXPECT_LE(sec, c.maxSec);

        int peak = 0;
        double sum = 0;
        for (std::int16_t v : w.samples) {
            peak = std::max(peak, std::abs(static_cast<int>(v)));
            sum += static_cast<double>(v) * v;
        }
        double rmsDb = 20 * std::log10(std::sqrt(sum / static_cast<double>(w.samples.size())) / 32768.0 + 1e-12);
        EXPECT_GT(rmsDb, -45.0) << "effectively silent";
        EXPECT_LT(peak, 32000) << "at or near full scale, likely clipped";
        EXPECT_GT(peak, 3000) << "far below the normalised level";
    }
}

TEST(GeneratedSounds, BackgroundLoopHasNoClickAtTheSeam) {
    Wav w;
    ASSERT_EQ(readSound(assetPath("06_Music/BGM.ogg"), w), "");
    const auto& x = w.samples;
    ASSERT_GT(x.size(), 1000u);
    auto at = [&](long i) { return static_cast<double>(x[static_cast<std::size_t>((i + static_cast<long>(x.size())) % static_cast<long>(x.size()))]); };

    std::vector<double> steps, curves;
    for (long i = 1; i + 1 < static_cast<long>(x.size()); ++i) {
        steps.push_back(std::fabs(at(i) - at(i - 1)));
        curves.push_back(std::fabs(at(i + 1) - 2 * at(i) + at(i - 1)));
    }
    auto p99 = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() * 99 / 100), v.end());
        return v[v.size() * 99 / 100];
    };
    // The jump itself, and the bend either side of it, must look like any
    // other point in the music.
    EXPECT_LE(std::fabs(at(0) - at(-1)), p99(steps));
    const double bend = p99(curves);
    EXPECT_LE(std::fabs(at(0) - 2 * at(-1) + at(-2)), bend);
    EXPECT_LE(std::fabs(at(1) - 2 * at(0) + at(-1)), bend);
}

}  // namespace
