// gen_sounds OUT_ASSETS_DIR
// Synthesises every interface/room effect into OUT/03_SE (WAV) and the background
// loop into OUT/06_Music (Ogg Vorbis). Output is deterministic.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "dsp.hpp"
#include "sounds.hpp"

namespace gs {

// Works in place in a fixed order: filter, fades, peak scaling, then the average-level cap.
// Scaling comes after the fades so the target holds for what is actually written. An empty signal
// returns at once, which also keeps the later division by the length valid.
void finalize(Sig& s, double fadeInSec, double fadeOutSec, bool circular) {
    if (s.empty()) return;
    // DC / rumble blocker. For loops run it over a few periods so the state
    // at the start equals the state at the end.
    Biquad hp;
    hp.highpass(22.0);
    Sig out(s.size());
    // The filter state carries over from pass to pass while each pass overwrites the output, so
    // only the settled last pass is kept.
    int passes = circular ? 4 : 1;
    for (int p = 0; p < passes; ++p)
        for (std::size_t i = 0; i < s.size(); ++i) out[i] = static_cast<float>(hp.run(s[i]));
    s = out;

    const long n = static_cast<long>(s.size());
    // Fades longer than the signal are cut to its length. A zero fade skips its loop, so the
    // division by its length never happens.
    long fi = std::min(n, toIndex(fadeInSec)), fo = std::min(n, toIndex(fadeOutSec));
    for (long i = 0; i < fi; ++i) s[static_cast<std::size_t>(i)] *= static_cast<float>(static_cast<double>(i) / fi);
    for (long i = 0; i < fo; ++i) {
        // Counted from the last sample backwards: the final sample gets gain 0 and the middle of
        // the fade 0.25, because the ramp is squared.
        double g = static_cast<double>(i) / fo;
        s[static_cast<std::size_t>(n - 1 - i)] *= static_cast<float>(g * g);
    }

    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    // Pure silence has no peak to divide by and stays as it is.
    if (peak > 0) {
        const float target = static_cast<float>(std::pow(10.0, -3.0 / 20.0));
        for (float& v : s) v *= target / peak;
    }
    // Sustained tones (beeps) at that peak would be far louder than the
    // transient effects around them; hold their average level down.
    double sum = 0;
    for (float v : s) sum += static_cast<double>(v) * v;
    const double rms = std::sqrt(sum / static_cast<double>(s.size()));
    // A steady sine at the 0.708 peak has an rms near 0.501. The ceiling is about 0.251, so it is
    // halved and ends with a peak near 0.355.
    const double ceiling = std::pow(10.0, -12.0 / 20.0);
    if (rms > ceiling)
        for (float& v : s) v *= static_cast<float>(ceiling / rms);
}

// Writes the low byte first whatever the host's byte order, as WAV requires: 0x1234 becomes 34 12.
static void put16(std::ofstream& f, std::uint16_t v) {
    char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    f.write(b, 2);
}
static void put32(std::ofstream& f, std::uint32_t v) {
    put16(f, static_cast<std::uint16_t>(v & 0xffff));
    put16(f, static_cast<std::uint16_t>(v >> 16));
}

bool writeWav(const std::string& path, const Sig& s, std::string& err) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        err = "cannot open for writing";
        return false;
    }
    const std::uint32_t data = static_cast<std::uint32_t>(s.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes minus 8 gives 36.
    put32(f, 36 + data);
    f.write("WAVEfmt ", 8);
    put32(f, 16);
    put16(f, 1);  // PCM
    put16(f, 1);  // mono
    put32(f, kRate);
    put32(f, kRate * 2);
    put16(f, 2);
    put16(f, 16);
    f.write("data", 4);
    put32(f, data);
    for (float v : s) {
        // Clamping comes before scaling, so the rounded value always fits 16 bits and lies between
        // -32767 and 32767.
        double x = std::clamp(static_cast<double>(v), -1.0, 1.0) * 32767.0;
        put16(f, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(x))));
    }
    // Flushing first lets a failure of the buffered writes show up in the stream state tested
    // next.
    f.flush();
    if (!f) {
        err = "write failed";
        return false;
    }
    return true;
}

// Ogg Vorbis, mono, variable bit rate. The stream's serial number is fixed so that the same
// samples always give the same bytes.
bool writeOgg(const std::string& path, const Sig& s, std::string& err) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, 0.4f) != 0) {
        vorbis_info_clear(&vi);
        err = "the Vorbis encoder refused the format";
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "lockroom gen_sounds");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x4c52);

    std::string bytes;
    ogg_page og;
    auto put = [&](const ogg_page& pg) {
        bytes.append(reinterpret_cast<const char*>(pg.header), static_cast<std::size_t>(pg.header_len));
        bytes.append(reinterpret_cast<const char*>(pg.body), static_cast<std::size_t>(pg.body_len));
    };
    ogg_packet hdr, hdrComm, hdrCode;
    vorbis_analysis_headerout(&vd, &vc, &hdr, &hdrComm, &hdrCode);
    ogg_stream_packetin(&os, &hdr);
    ogg_stream_packetin(&os, &hdrComm);
    ogg_stream_packetin(&os, &hdrCode);
    while (ogg_stream_flush(&os, &og) != 0) put(og);

    const std::size_t chunk = 4096;
    for (std::size_t at = 0;; at += chunk) {
        const std::size_t n = at < s.size() ? std::min(chunk, s.size() - at) : 0;
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);  // end of stream
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i) buf[0][i] = std::clamp(s[at + i], -1.0f, 1.0f);
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op) == 1) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) put(og);
            }
        }
        if (n == 0) break;
    }
    while (ogg_stream_flush(&os, &og) != 0) put(og);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);

    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        err = "cannot open for writing";
        return false;
    }
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    f.flush();
    if (!f) {
        err = "write failed";
        return false;
    }
    return true;
}

}  // namespace gs

int main(int argc, char** argv) {
    using namespace gs;
    // --effects-as-ogg: the effects as Ogg Vorbis too (the web build's, where every byte
    // is downloaded; the window keeps WAV, which starts without decoding).
    const bool effectsOgg = argc == 3 && std::string(argv[2]) == "--effects-as-ogg";
    if (argc != 2 && !effectsOgg) {
        std::fprintf(stderr, "usage: %s OUT_ASSETS_DIR [--effects-as-ogg]\n", argc > 0 ? argv[0] : "gen_sounds");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path root(argv[1]);
    std::error_code ec;
    fs::create_directories(root / "03_SE", ec);
    if (!ec) fs::create_directories(root / "06_Music", ec);
    if (ec) {
        std::fprintf(stderr, "gen_sounds: cannot create output folders under %s: %s\n", root.string().c_str(),
                     ec.message().c_str());
        return 1;
    }

    struct Job { fs::path path; Sig sig; };
    std::vector<Job> jobs;
    for (const auto& e : effectList())
        jobs.push_back({root / "03_SE" / (e.name + (effectsOgg ? ".ogg" : ".wav")), e.make()});
    jobs.push_back({root / "06_Music" / "BGM.ogg", makeBgm()});

    int failures = 0;
    for (const auto& j : jobs) {
        double peak = 0, sum = 0;
        for (float v : j.sig) {
            peak = std::max(peak, static_cast<double>(std::fabs(v)));
            sum += static_cast<double>(v) * v;
        }
        double rms = j.sig.empty() ? 0 : std::sqrt(sum / static_cast<double>(j.sig.size()));
        std::string err;
        const bool ogg = j.path.extension() == ".ogg";
        if (!(ogg ? writeOgg(j.path.string(), j.sig, err) : writeWav(j.path.string(), j.sig, err))) {
            std::fprintf(stderr, "gen_sounds: %s: %s\n", j.path.string().c_str(), err.c_str());
            ++failures;
            continue;
        }
        std::printf("%-16s %7.3f s  peak %6.2f dBFS  rms %6.2f dBFS\n", j.path.stem().string().c_str(),
                    static_cast<double>(j.sig.size()) / kRate, 20 * std::log10(std::max(peak, 1e-9)),
                    20 * std::log10(std::max(rms, 1e-9)));
    }
    return failures ? 1 : 0;
}
