// Small deterministic synthesis toolkit for the sound generator.
// Everything is plain double maths with a seeded RNG so the output is
// byte-identical from run to run.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <string>
#include <vector>

namespace gs {

constexpr int kRate = 22050;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Sig = std::vector<float>;

inline Sig silence(double sec) { return Sig(static_cast<std::size_t>(std::lround(sec * kRate)), 0.0f); }
inline long toIndex(double t) { return std::lround(t * kRate); }
inline double midiHz(double m) { return 440.0 * std::pow(2.0, (m - 69.0) / 12.0); }

// xorshift64*; std distributions are implementation-defined, so avoid them.
struct Rng {
    std::uint64_t s;
    explicit Rng(std::uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    std::uint64_t next() {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return s * 2685821657736338717ull;
    }
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }  // [0,1)
    double uni() { return unit() * 2.0 - 1.0; }                                                 // [-1,1)
};

// RBJ biquad, transposed direct form II.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;

    static double clampF(double f) { return std::fmin(std::fmax(f, 10.0), kRate * 0.45); }
    void set(double nb0, double nb1, double nb2, double na0, double na1, double na2) {
        b0 = nb0 / na0; b1 = nb1 / na0; b2 = nb2 / na0; a1 = na1 / na0; a2 = na2 / na0;
    }
    Biquad& lowpass(double f, double q = 0.7071) {
        double w = kTwoPi * clampF(f) / kRate, c = std::cos(w), al = std::sin(w) / (2 * q);
        set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + al, -2 * c, 1 - al);
        return *this;
    }
    Biquad& highpass(double f, double q = 0.7071) {
        double w = kTwoPi * clampF(f) / kRate, c = std::cos(w), al = std::sin(w) / (2 * q);
        set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al);
        return *this;
    }
    // Unity gain at the centre frequency.
    Biquad& bandpass(double f, double q) {
        double w = kTwoPi * clampF(f) / kRate, c = std::cos(w), al = std::sin(w) / (2 * q);
        set(al, 0, -al, 1 + al, -2 * c, 1 - al);
        return *this;
    }
    double run(double x) {
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// Phase accumulator so gliding pitches stay continuous.
struct Osc {
    double ph = 0;
    double step(double f) {
        ph += f / kRate;
        ph -= std::floor(ph);
        return ph;
    }
    double sine(double f) { return std::sin(kTwoPi * step(f)); }
};

// Adds f(t) (t in seconds from t0) into s. With wrap, samples past the end
// continue from the start, which is how loop tails stay seamless.
template <class F>
void render(Sig& s, double t0, double dur, F&& f, bool wrap = false) {
    long n = toIndex(dur), i0 = toIndex(t0), len = static_cast<long>(s.size());
    if (len == 0) return;
    for (long i = 0; i < n; ++i) {
        long k = i0 + i;
        if (wrap) {
            k %= len;
            if (k < 0) k += len;
        } else if (k < 0 || k >= len) {
            if (k >= len) break;
            continue;
        }
        s[static_cast<std::size_t>(k)] += static_cast<float>(f(static_cast<double>(i) / kRate));
    }
}

inline double attackDecay(double t, double att, double tau) {
    return t < att ? t / att : std::exp(-(t - att) / tau);
}

// Plain Schroeder/Moorer room: four damped combs into two allpasses.
class Reverb {
public:
    Reverb(double room, double damp) : fb_(room), damp_(damp) {
        for (int d : {557, 593, 641, 677}) combs_.push_back({std::vector<double>(static_cast<std::size_t>(d), 0.0), 0, 0.0});
        for (int d : {113, 277}) aps_.push_back({std::vector<double>(static_cast<std::size_t>(d), 0.0), 0});
    }
    double run(double x) {
        double out = 0;
        for (auto& c : combs_) {
            double y = c.buf[c.pos];
            c.lp = y * (1 - damp_) + c.lp * damp_;
            c.buf[c.pos] = x + c.lp * fb_;
            c.pos = (c.pos + 1) % c.buf.size();
            out += y;
        }
        out *= 0.25;
        for (auto& a : aps_) {
            double b = a.buf[a.pos];
            double y = -out + b;
            a.buf[a.pos] = out + b * 0.5;
            a.pos = (a.pos + 1) % a.buf.size();
            out = y;
        }
        return out;
    }

private:
    struct Comb { std::vector<double> buf; std::size_t pos; double lp; };
    struct Ap { std::vector<double> buf; std::size_t pos; };
    double fb_, damp_;
    std::vector<Comb> combs_;
    std::vector<Ap> aps_;
};

// Mixes a reverb return into s. Circular mode treats s as one period of a
// loop: it runs the room over several periods and keeps the last, so the
// tail that spills past the end is already present at the start.
inline void addReverb(Sig& s, double wet, double room = 0.82, double damp = 0.35, bool circular = false) {
    Reverb rv(room, damp);
    Sig out(s.size());
    int passes = circular ? 4 : 1;
    for (int p = 0; p < passes; ++p)
        for (std::size_t i = 0; i < s.size(); ++i) out[i] = static_cast<float>(rv.run(s[i]));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] += static_cast<float>(wet * out[i]);
}

struct Mode { double f, tau, amp; };

// Everything a generated file needs before writing: DC removal, click-free
// edges and a common peak level of about -3 dBFS.
void finalize(Sig& s, double fadeInSec, double fadeOutSec, bool circular = false);
bool writeWav(const std::string& path, const Sig& s, std::string& err);

}  // namespace gs
