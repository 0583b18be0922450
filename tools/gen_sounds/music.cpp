// Background loop and ending piece. Both are written at 80 bpm in F major
// with the same small band: pad, soft FM keys, bass and chime.
#include "dsp.hpp"
#include "sounds.hpp"

namespace gs {
namespace {

constexpr double kBeat = 60.0 / 80.0;
constexpr double kBar = 4 * kBeat;  // 3 s, an exact number of samples

// Bars count from zero; beat and length are in beats. {9, 1.5, 0.5, 74} starts at 9 * 3 + 1.5 *
// 0.75 = 28.125 s and lasts 0.375 s.
struct Note { int bar; double beat, len; int midi; };

// Notes are rendered into three equally long tracks, and mix() then combines them. The wrap flag
// must be the same for notes, echo, reverb and finalising, or the loop would have a seam.
struct Band {
    Sig pad, lead, bass;
    bool wrap;
    explicit Band(double sec, bool loop) : pad(silence(sec)), lead(silence(sec)), bass(silence(sec)), wrap(loop) {}

    static double t(const Note& n) { return n.bar * kBar + n.beat * kBeat; }

    // Three slightly detuned voices with a gently rolled-off spectrum.
    void padNote(const Note& n, double amp) {
        const double dur = n.len * kBeat, rel = 1.6, f = midiHz(n.midi);
        // Six cents is a factor of about 1.0035, so a 440 Hz note also sounds near 438.5 and 441.5
        // Hz and beats slowly.
        for (double cents : {-6.0, 0.0, 6.0}) {
            const double fv = f * std::pow(2.0, cents / 1200.0);
            std::vector<Osc> h(5);
            // Five release time constants follow the note, by which time the level is below 1% and
            // the cut is not heard.
            render(pad, t(n), dur + rel * 5, [&, fv](double tt) {
                // The release starts from the level the 0.9 s attack had reached, so a note
                // shorter than the attack does not jump when it ends.
                double e = tt < dur ? std::fmin(1.0, tt / 0.9) : std::fmin(1.0, dur / 0.9) * std::exp(-(tt - dur) / rel);
                double bright = 0.55 + 0.1 * std::sin(kTwoPi * 0.11 * tt);
                double v = 0, g = 1;
                // Harmonic k is weighted bright^(k-1) / k: at 0.55 the first three get 1, 0.275
                // and about 0.1. Each has its own oscillator to keep its phase.
                for (int k = 1; k <= 5; ++k, g *= bright) v += g / k * h[static_cast<std::size_t>(k - 1)].sine(fv * k);
                return amp * e * v;
            }, wrap);
        }
    }

    // Soft electric-piano-like FM voice.
    void keyNote(const Note& n, double amp, Sig& dst) {
        const double dur = n.len * kBeat, f = midiHz(n.midi);
        Osc c, m, o2;
        render(dst, t(n), dur + 2.0, [&](double tt) {
            // The modulation depth falls from 1.05 towards 0.15, giving a bright strike that
            // mellows.
            double idx = 0.9 * std::exp(-tt / 0.35) + 0.15;
            double mod = idx * std::sin(kTwoPi * m.step(f));
            double v = std::sin(kTwoPi * c.step(f) + mod) + 0.12 * o2.sine(2 * f);
            double e = attackDecay(tt, 0.006, 1.1);
            // Past the note's length a faster decay multiplies the ongoing one, so the level stays
            // continuous at the release.
            if (tt > dur) e *= std::exp(-(tt - dur) / 0.3);
            return amp * e * v;
        }, wrap);
    }

    // The note's length is not used; every chime rings for up to 4 s. It goes to the lead track
    // and so gets the echo.
    void chime(const Note& n, double amp) {
        const double f = midiHz(n.midi);
        Osc c, m;
        render(lead, t(n), 4.0, [&](double tt) {
            double mod = 0.6 * std::exp(-tt / 0.3) * std::sin(kTwoPi * m.step(2 * f));
            return amp * std::sin(kTwoPi * c.step(f) + mod) * attackDecay(tt, 0.004, 0.7);
        }, wrap);
    }

    void bassNote(const Note& n, double amp) {
        const double dur = n.len * kBeat, f = midiHz(n.midi);
        Osc a, b;
        render(bass, t(n), dur + 1.5, [&](double tt) {
            // The 40 ms ramp avoids a click at the start. The level then holds until the note
            // ends.
            double e = std::fmin(1.0, tt / 0.04);
            if (tt > dur) e *= std::exp(-(tt - dur) / 0.25);
            return amp * e * (a.sine(f) + 0.25 * b.sine(2 * f));
        }, wrap);
    }

    // Mixes the parts: echo on the lead, a shared room, level.
    Sig mix(double fadeOut) {
        // The echo goes onto the lead before the tracks are summed, so pad and bass stay free of
        // it. It changes the lead in place, so mix() is meant to run once per band.
        addDelay(lead, kBeat * 0.75, 0.33, 0.35);
        Sig out(pad.size());
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = pad[i] + lead[i] + bass[i];
        addReverb(out, 0.35, 0.84, 0.4, wrap);
        // A loop gets no fades, since a dip at either end would be heard at each repeat.
        finalize(out, wrap ? 0.0 : 0.01, fadeOut, wrap);
        return out;
    }

    // A ring buffer of d samples delays the signal; d must be at least 1 because the position
    // wraps modulo d. With feedback 0.33 and wet 0.35, successive echoes come at about 0.35, 0.116
    // and 0.038 of the source.
    void addDelay(Sig& s, double sec, double fb, double wet) {
        const std::size_t d = static_cast<std::size_t>(toIndex(sec));
        std::vector<double> line(d, 0.0);
        Sig echo(s.size());
        std::size_t pos = 0;
        // For a loop the buffer keeps its content between passes, so echoes from the end sound
        // over the start. Each pass overwrites the echo, leaving the last.
        const int passes = wrap ? 4 : 1;
        for (int p = 0; p < passes; ++p)
            for (std::size_t i = 0; i < s.size(); ++i) {
                double y = line[pos];
                line[pos] = s[i] + fb * y;
                pos = (pos + 1) % d;
                echo[i] = static_cast<float>(y);
            }
        for (std::size_t i = 0; i < s.size(); ++i) s[i] += static_cast<float>(wet * echo[i]);
    }
};

struct Chord { std::vector<int> pad; int bass; };

}  // namespace

Sig makeBgm() {
    constexpr int kBars = 24;  // 72 s
    Band b(kBars * kBar, true);

    // C has no third here; the bar loop adds it as a moving voice. Chimes read pad[1] and pad[2],
    // so each chord needs at least three pad notes.
    const Chord F{{53, 57, 60, 64}, 41}, Am{{52, 57, 60, 67}, 45}, Bb{{53, 58, 62, 69}, 46}, C{{55, 60, 67}, 48};
    const Chord* prog[4] = {&F, &Am, &Bb, &C};

    for (int bar = 0; bar < kBars; ++bar) {
        // 24 bars hold six whole rounds of the four chords, so the loop ends on C and returns to
        // F.
        const Chord& ch = *prog[bar % 4];
        for (int m : ch.pad) b.padNote({bar, 0, 4, m}, 0.045);
        // The chord is recognised by its address, not by its notes.
        if (&ch == &C) {  // sus2 resolving to the major third
            b.padNote({bar, 0, 2, 62}, 0.045);
            b.padNote({bar, 2, 2, 64}, 0.045);
        }
        if (bar < 8) {
            b.bassNote({bar, 0, 3.5, ch.bass}, 0.16);
        } else {
            // Later bars play the root and then, on beat 2.5, the fifth seven semitones above it.
            b.bassNote({bar, 0, 2.4, ch.bass}, 0.16);
            b.bassNote({bar, 2.5, 1.4, ch.bass + 7}, 0.11);
        }
        // Chimes: an open arpeggio in the first section, one per bar later.
        const int top = ch.pad.back() + 12;
        if (bar < 8) {
            b.chime({bar, 0, 1, ch.pad[1] + 12}, 0.07);
            b.chime({bar, 1.5, 1, ch.pad[2] + 12}, 0.06);
            b.chime({bar, 3, 1, top}, 0.05);
        } else {
            b.chime({bar, 0, 1, top}, 0.04);
        }
    }

    // Melody: an answering pair of phrases, then a second, lower tune that
    // settles on the dominant so bar 1 follows naturally.
    const Note melody[] = {
        {8, 0, 1, 72}, {8, 1, 1, 76}, {8, 2, 2, 79},
        {9, 0, 1.5, 76}, {9, 1.5, 0.5, 74}, {9, 2, 2, 72},
        {10, 0, 1, 74}, {10, 1, 1, 77}, {10, 2, 1.5, 81}, {10, 3.5, 0.5, 79},
        {11, 0, 2, 79}, {11, 2, 2, 76},
        {12, 0, 1, 72}, {12, 1, 1, 76}, {12, 2, 1, 79}, {12, 3, 1, 84},
        {13, 0, 2, 81}, {13, 2, 1, 79}, {13, 3, 1, 76},
        {14, 0, 1.5, 77}, {14, 1.5, 0.5, 74}, {14, 2, 1, 77}, {14, 3, 1, 81},
        {15, 0, 1.5, 79}, {15, 1.5, 0.5, 76}, {15, 2, 2, 74},
        {16, 0, 1.5, 81}, {16, 1.5, 0.5, 79}, {16, 2, 1, 77}, {16, 3, 1, 76},
        {17, 0, 2, 76}, {17, 2, 1, 72}, {17, 3, 1, 74},
        {18, 0, 1, 74}, {18, 1, 1, 77}, {18, 2, 1, 74}, {18, 3, 1, 70},
        {19, 0, 4, 72},
        {20, 0, 1, 69}, {20, 1, 1, 72}, {20, 2, 2, 77},
        {21, 0, 1, 76}, {21, 1, 1, 79}, {21, 2, 2, 76},
        {22, 0, 1.5, 74}, {22, 1.5, 0.5, 72}, {22, 2, 1, 70}, {22, 3, 1, 69},
        {23, 0, 4, 67},
    };
    // The tune is written to the lead track so that it shares the chimes' echo.
    for (const Note& n : melody) b.keyNote(n, 0.2, b.lead);
    return b.mix(0.0);
}

Sig makeEnding() {
    // Six 3 s bars end at 18 s, and the final chord is held for 6.5 beats, to 22.875 s. The rest
    // is ring-out, with the last two seconds faded by mix().
    Band b(27.5, false);
    const Chord chords[] = {
        {{53, 58, 62, 69}, 46},  // Bbmaj7
        {{55, 60, 64, 67}, 48},  // C
        {{52, 57, 60, 67}, 45},  // Am7
        {{53, 57, 60, 62}, 38},  // Dm7
        {{53, 58, 62, 67}, 43},  // Gm7
        {{55, 60, 67}, 48},      // Csus4 -> C
    };
    for (int bar = 0; bar < 6; ++bar) {
        const Chord& ch = chords[bar];
        for (int m : ch.pad) b.padNote({bar, 0, 4, m}, 0.045);
        b.bassNote({bar, 0, 3.6, ch.bass}, 0.16);
        b.chime({bar, 0, 1, ch.pad.back() + 12}, 0.04);
    }
    // The sixth chord lacks its third, so this voice supplies it: F for two beats, then E.
    b.padNote({5, 0, 2, 65}, 0.045);
    b.padNote({5, 2, 2, 64}, 0.045);
    // Home: F major held for two bars and left to ring out.
    for (int m : {53, 57, 60, 65, 69}) b.padNote({6, 0, 6.5, m}, 0.04);
    b.bassNote({6, 0, 6, 41}, 0.16);

    const Note melody[] = {
        {0, 0, 1, 74}, {0, 1, 1, 77}, {0, 2, 2, 81},
        {1, 0, 1.5, 79}, {1, 1.5, 0.5, 76}, {1, 2, 2, 72},
        {2, 0, 1, 76}, {2, 1, 1, 79}, {2, 2, 2, 84},
        {3, 0, 1.5, 81}, {3, 1.5, 0.5, 79}, {3, 2, 2, 77},
        {4, 0, 1, 74}, {4, 1, 1, 77}, {4, 2, 1, 82}, {4, 3, 1, 81},
        {5, 0, 2, 79}, {5, 2, 1, 77}, {5, 3, 1, 76},
        {6, 0, 6, 77},
    };
    for (const Note& n : melody) b.keyNote(n, 0.2, b.lead);
    for (auto [beat, m] : {std::pair{1.0, 81}, {1.5, 84}, {2.0, 89}, {4.0, 77}}) b.chime({6, beat, 1, m}, 0.06);
    return b.mix(2.0);
}

}  // namespace gs
