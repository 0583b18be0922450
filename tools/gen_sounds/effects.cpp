// Interface and room sound effects.
#include "dsp.hpp"
#include "sounds.hpp"

namespace gs {
namespace {

// ---- building blocks -------------------------------------------------------

// Band-limited noise tick: the attack of most contact sounds.
void click(Sig& s, double t0, Rng& r, double freq, double q, double tau, double amp) {
    // The filter starts from zero state on every call, so ticks don't colour each other. The
    // generator is shared by reference, though: adding, removing or reordering noise calls inside
    // an effect changes the noise of everything after them.
    Biquad bp;
    bp.bandpass(freq, q);
    // Nine time constants take the level down to about 0.0001, so stopping there is inaudible. A
    // tau of 0.002 gives an 18 ms tick.
    render(s, t0, tau * 9, [&](double t) { return amp * bp.run(r.uni()) * std::exp(-t / tau); });
}

// Decaying sine with an exponential pitch drop: the body of knocks and thuds.
void thump(Sig& s, double t0, double f0, double f1, double tau, double amp) {
    Osc o;
    render(s, t0, tau * 8, [&](double t) {
        // The pitch settles faster than the level does. With f0 220, f1 110 and tau 0.012, it has
        // fallen to about 150 Hz after 7.2 ms. The oscillator accumulates phase, so the glide
        // causes no jumps.
        double f = f1 + (f0 - f1) * std::exp(-t / (tau * 0.6));
        return amp * o.sine(f) * attackDecay(t, 0.0015, tau);
    });
}

// A struck object: a few independent decaying partials.
void modal(Sig& s, double t0, std::initializer_list<Mode> modes, double amp) {
    for (const Mode& m : modes) {
        Osc o;
        // Each partial runs for eight of its own time constants, so high ones can stop early. A
        // partial that outlasts the buffer is cut by render: 0.006 asks for 48 ms, but tapUIBtn
        // has only 40.
        render(s, t0, m.tau * 8, [&](double t) { return amp * m.amp * o.sine(m.f) * attackDecay(t, 0.0008, m.tau); });
    }
}

// Soft FM bell / chime note.
void bell(Sig& s, double t0, double f, double amp, double tau, double ratio = 2.0, double index = 1.2) {
    Osc c, m;
    render(s, t0, tau * 7, [&](double t) {
        // The modulation fades 2.5 times as fast as the level, so the strike is rich and the ring
        // ends close to a pure sine. With index 1.2, about 0.1 is left after one tau.
        double mod = index * std::exp(-t / (tau * 0.4)) * std::sin(kTwoPi * m.step(f * ratio));
        double ph = c.step(f);
        return amp * std::sin(kTwoPi * ph + mod) * attackDecay(t, 0.004, tau);
    });
}

// Electronic beep: a few odd harmonics, flat sustain, short ramps.
void beep(Sig& s, double t0, double f, double dur, double amp) {
    Osc o;
    render(s, t0, dur, [&](double t) {
        double ph = kTwoPi * o.step(f);
        // All three harmonics come from one phase, so they stay locked together. The phase wraps
        // by whole cycles, which whole multiples pass through without a step.
        double v = std::sin(ph) + 0.16 * std::sin(3 * ph) + 0.05 * std::sin(5 * ph);
        double e = std::fmin(1.0, std::fmin(t / 0.004, (dur - t) / 0.012));
        return amp * v * std::fmax(e, 0.0);
    });
}

// Brass-like tone whose brightness blooms on the attack.
void brass(Sig& s, double t0, double f, double dur, double amp) {
    std::vector<Osc> h(8);
    render(s, t0, dur, [&](double t) {
        // b is the level ratio between neighbouring harmonics, falling from 0.75 to 0.45. The
        // third harmonic (b squared over 3) thus drops from about 0.19 to 0.07 as the note
        // settles.
        double b = 0.45 + 0.3 * std::exp(-t / 0.07);
        // Vibrato of 0.4 percent starts only after 0.2 s, so short notes such as the 0.12 s
        // arpeggio in clear() stay steady.
        double vib = 1.0 + (t > 0.2 ? 0.004 * std::sin(kTwoPi * 5.2 * t) : 0.0);
        double v = 0, g = 1;
        for (int n = 1; n <= 8; ++n, g *= b) v += g / n * h[n - 1].sine(f * n * vib);
        // The release takes 0.15 s, so a shorter note never reaches full level. At dur 0.12 the
        // two ramps cross near 11 ms and the envelope peaks at about 0.73.
        double e = std::fmin(1.0, std::fmin(t / 0.015, (dur - t) / 0.15));
        return amp * v * std::fmax(e, 0.0);
    });
}

// Noise through a bandpass whose centre follows fc(t), shaped by env(t).
template <class Fc, class Env>
void sweptNoise(Sig& s, double t0, double dur, Rng& r, double q, double amp, Fc&& fc, Env&& env) {
    // Two filters in series give steeper sides than one. Retuning them for every sample replaces
    // only the coefficients and keeps their memory, so the sweep stays smooth.
    Biquad a, b;
    render(s, t0, dur, [&](double t) {
        double f = fc(t);
        a.bandpass(f, q);
        b.bandpass(f, q);
        return amp * env(t) * b.run(a.run(r.uni()));
    });
}

// Low rumble: noise through two lowpasses.
template <class Env>
void rumble(Sig& s, double t0, double dur, Rng& r, double cutoff, double amp, Env&& env) {
    // Little of the noise survives two lowpasses in series, so amp values above 1 are normal here.
    Biquad a, b;
    a.lowpass(cutoff);
    b.lowpass(cutoff);
    render(s, t0, dur, [&](double t) { return amp * env(t) * b.run(a.run(r.uni())); });
}

// Squared-sine hump: zero with no slope at both ends, 1 at len / 2, and 0.5 at a quarter of the
// way. It suits whooshes, which must start and stop without an edge.
double bellCurve(double t, double len) {
    if (t <= 0 || t >= len) return 0;
    double x = std::sin(std::numbers::pi * t / len);
    return x * x;
}

// Trapezoid: linear in over a, flat, linear out over d, total len.
double trap(double t, double a, double d, double len) {
    if (t <= 0 || t >= len) return 0;
    // trap(t, 0.08, 0.2, 0.8) is flat from 0.08 to 0.6 and back to 0.5 at 0.7. If a + d exceeds
    // len, the ramps cross below 1 and there is no flat part.
    return std::fmin(1.0, std::fmin(t / a, (len - t) / d));
}

// ---- effects ---------------------------------------------------------------

Sig tapUIBtn() {
    // A seed of its own keeps this sound unchanged when another effect is edited.
    Rng r(1);
    Sig s = silence(0.04);
    modal(s, 0, {{2600, 0.006, 0.6}, {5200, 0.003, 0.2}}, 1.0);
    click(s, 0, r, 4200, 1.0, 0.0018, 0.5);
    // Must stay the last step, because any layer added later would miss the edge fades and level
    // setting. Amplitudes above it mainly set the balance between layers.
    finalize(s, 0.0005, 0.008);
    return s;
}

// Rising C major arpeggio, one bell every 75 ms. The last note rings longest, and a high sparkle
// starts with it at 0.30 s.
Sig gameStart() {
    Sig s = silence(1.0);
    const double notes[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i) bell(s, 0.075 * i, midiHz(notes[i]), 0.35, i == 4 ? 0.5 : 0.22);
    bell(s, 0.30, midiHz(96), 0.12, 0.45, 3.0, 0.6);
    Osc o;  // rising sheen underneath the arpeggio
    render(s, 0, 0.42, [&](double t) {
        // Sweeps two octaves, from 400 Hz through 800 Hz at the midpoint to 1600 Hz.
        return 0.08 * o.sine(400 * std::pow(4.0, t / 0.42)) * bellCurve(t, 0.42);
    });
    // The reverb doesn't lengthen the buffer, so the silence after the last note is all the room
    // its tail gets.
    addReverb(s, 0.28);
    finalize(s, 0.002, 0.12);
    return s;
}

// Three rising notes, each doubled an octave up by a quieter, shorter bell. Only the last is left
// to ring.
Sig itemGet() {
    Sig s = silence(0.6);
    const double notes[] = {79, 84, 88};
    for (int i = 0; i < 3; ++i) {
        bell(s, 0.09 * i, midiHz(notes[i]), 0.4, i == 2 ? 0.3 : 0.12, 1.0, 1.0);
        bell(s, 0.09 * i, midiHz(notes[i] + 12), 0.1, 0.08, 1.0, 0.5);
    }
    addReverb(s, 0.22);
    finalize(s, 0.002, 0.08);
    return s;
}

// The fourth arpeggio note runs from 0.21 to 0.33 s, overlapping the chord at 0.3 so there is no
// gap. The chord ends at 1.1 s, leaving 0.1 s for the reverb.
Sig clear() {
    Sig s = silence(1.2);
    const double arp[] = {67, 72, 76, 79};
    for (int i = 0; i < 4; ++i) brass(s, 0.07 * i, midiHz(arp[i]), 0.12, 0.3);
    for (double m : {72.0, 76.0, 79.0, 84.0}) brass(s, 0.3, midiHz(m), 0.8, 0.18);
    brass(s, 0.3, midiHz(60), 0.8, 0.12);
    bell(s, 0.30, midiHz(96), 0.12, 0.3);
    bell(s, 0.38, midiHz(100), 0.10, 0.3);
    addReverb(s, 0.25);
    finalize(s, 0.002, 0.15);
    return s;
}

Sig tapButton() {
    Rng r(2);
    Sig s = silence(0.08);
    thump(s, 0, 220, 110, 0.012, 0.7);
    click(s, 0, r, 1800, 0.8, 0.003, 0.6);
    click(s, 0.032, r, 1200, 1.0, 0.002, 0.22);  // release
    finalize(s, 0.0005, 0.01);
    return s;
}

Sig pi() {
    Sig s = silence(0.12);
    beep(s, 0, 1000, 0.11, 0.6);
    finalize(s, 0.001, 0.005);
    return s;
}

// Each beep lasts 90 ms of a 160 ms step, leaving 70 ms gaps. The last one ends at 0.89 s, inside
// the buffer.
Sig pi6() {
    Sig s = silence(1.0);
    const double f[] = {988, 1319, 1175, 1568, 1319, 1760};
    for (int i = 0; i < 6; ++i) beep(s, 0.16 * i, f[i], 0.09, 0.5);
    finalize(s, 0.001, 0.02);
    return s;
}

Sig pushKey() {
    Rng r(3);
    Sig s = silence(0.1);
    click(s, 0, r, 3500, 1.2, 0.002, 0.5);
    thump(s, 0, 400, 250, 0.006, 0.3);
    // Starts 6 ms late so the click of the key is heard before the tone.
    beep(s, 0.006, 1480, 0.06, 0.3);
    finalize(s, 0.0005, 0.01);
    return s;
}

Sig switchFlick() {
    Rng r(4);
    Sig s = silence(0.15);
    click(s, 0, r, 2800, 2.0, 0.0025, 0.8);
    modal(s, 0, {{2100, 0.01, 0.3}, {3400, 0.006, 0.15}}, 1.0);
    thump(s, 0, 300, 150, 0.01, 0.4);
    click(s, 0.018, r, 5000, 1.5, 0.0015, 0.35);  // lever hits its stop
    finalize(s, 0.0005, 0.02);
    return s;
}

Sig valve() {
    Rng r(5);
    Sig s = silence(1.0);
    modal(s, 0, {{640, 0.05, 0.4}, {1710, 0.03, 0.25}}, 0.8);  // hands on the wheel
    // Stick-slip creak: an irregular pulse train ringing a metal resonator bank.
    Biquad r1, r2, r3;
    r1.bandpass(820, 16);
    r2.bandpass(1430, 16);
    r3.bandpass(2270, 14);
    double ph = 0;
    render(s, 0.05, 0.8, [&](double t) {
        // The pulse rate wanders between about 10 and 66 per second: a slow swing of 22 around 38,
        // plus up to 6 of random jitter on each sample.
        double rate = 38 + 22 * std::sin(kTwoPi * 0.9 * t) + 6 * r.uni();
        ph += rate / kRate;
        double x = 0;
        if (ph >= 1) {
            // Subtracting 1 instead of resetting to zero keeps the remainder, so the average pulse
            // rate stays exact.
            ph -= 1;
            x = 0.7 + 0.3 * r.unit();
        }
        // Single-sample pulses leave very little level after such narrow filters, hence the gain
        // of 45.
        return 45.0 * trap(t, 0.08, 0.2, 0.8) * (r1.run(x) + 0.7 * r2.run(x) + 0.4 * r3.run(x));
    });
    // Gas escaping as the valve opens.
    Biquad h1, h2;
    h1.highpass(2500);
    h2.bandpass(5000, 0.7);
    render(s, 0.2, 0.8, [&](double t) {
        // Swells for 0.3 s, then decays. About 8 percent is left when the buffer ends, and the
        // fade-out in finalize closes it.
        double e = t < 0.3 ? t / 0.3 : std::exp(-(t - 0.3) / 0.2);
        return 0.35 * e * h2.run(h1.run(r.uni()));
    });
    addReverb(s, 0.1);
    finalize(s, 0.001, 0.06);
    return s;
}

Sig balanceMove2() {
    Rng r(6);
    Sig s = silence(0.7);
    Osc wob;
    rumble(s, 0, 0.62, r, 350, 2.2, [&](double t) {
        // The 9 Hz wobble moves the level between 0.3 and 1.0, so the rumble pulses but never
        // drops out in mid-move.
        return trap(t, 0.08, 0.1, 0.62) * (0.65 + 0.35 * wob.sine(9.0));
    });
    auto knock = [&](double t0, double a) {
        modal(s, t0, {{420, 0.04, 1.0}, {980, 0.025, 0.5}, {1650, 0.015, 0.25}}, a);
        click(s, t0, r, 1200, 1.0, 0.002, a * 0.4);
    };
    knock(0.01, 0.35);
    knock(0.28, 0.2);
    knock(0.6, 0.45);  // settles
    finalize(s, 0.001, 0.04);
    return s;
}

Sig openReizoko() {
    Rng r(7);
    Sig s = silence(1.0);
    // Door seal letting go.
    thump(s, 0.03, 140, 70, 0.03, 0.6);
    rumble(s, 0.03, 0.1, r, 900, 1.4, [](double t) { return std::exp(-t / 0.02); });
    // The centre climbs two octaves, 300 to 1200 Hz, in 80 ms.
    sweptNoise(s, 0.02, 0.08, r, 2.0, 0.7, [](double t) { return 300 * std::pow(4.0, t / 0.08); },
               [](double t) { return bellCurve(t, 0.08); });
    // Air moving as the door swings.
    sweptNoise(s, 0.1, 0.85, r, 0.7, 0.5, [](double t) { return 420 + 200 * t; },
               [](double t) { return bellCurve(t, 0.85); });
    // Faint hinge.
    Osc h;
    render(s, 0.2, 0.5, [&](double t) {
        // Creeps from 620 to 700 Hz with a wobble of 8 Hz either way, seven times a second.
        double f = 620 + 80 * t / 0.5 + 8 * std::sin(kTwoPi * 7 * t);
        return 0.035 * h.sine(f) * bellCurve(t, 0.5);
    });
    addReverb(s, 0.12);
    finalize(s, 0.001, 0.08);
    return s;
}

Sig openSeald() {
    Rng r(8);
    Sig s = silence(1.2);
    thump(s, 0, 90, 50, 0.05, 0.8);
    modal(s, 0, {{180, 0.08, 0.6}, {730, 0.05, 0.4}, {1960, 0.03, 0.25}}, 1.0);
    click(s, 0, r, 1500, 0.8, 0.003, 0.6);
    // Pressure equalising: bright hiss falling in pitch.
    sweptNoise(s, 0.06, 1.1, r, 0.8, 0.9, [](double t) { return 2500 + 3500 * std::exp(-t / 0.3); },
               [](double t) { return attackDecay(t, 0.02, 0.32); });
    finalize(s, 0.001, 0.08);
    return s;
}

Sig openShelf() {
    Rng r(9);
    Sig s = silence(0.8);
    Osc roll;
    // Taking the absolute value of a 22 Hz sine gives 44 bumps a second, with the level between
    // 0.6 and 1.0. The travel ends at 0.63 s, just after the stop is struck at 0.62, so the two
    // join.
    sweptNoise(s, 0, 0.63, r, 1.2, 0.9, [](double t) { return 1100 - 250 * t; },
               [&](double t) { return trap(t, 0.05, 0.12, 0.63) * (0.6 + 0.4 * std::fabs(roll.sine(22))); });
    rumble(s, 0, 0.63, r, 200, 1.0, [](double t) { return trap(t, 0.05, 0.12, 0.63); });
    // Reaches the end of its runners.
    modal(s, 0.62, {{300, 0.04, 0.8}, {700, 0.025, 0.4}}, 0.7);
    thump(s, 0.62, 120, 80, 0.03, 0.4);
    finalize(s, 0.001, 0.06);
    return s;
}

Sig openShelf3() {
    Rng r(10);
    Sig s = silence(1.2);
    auto clunk = [&](double t0, double a) {
        thump(s, t0, 90, 50, 0.06, a);
        modal(s, t0, {{240, 0.06, 0.6}, {610, 0.04, 0.35}}, a);
        click(s, t0, r, 900, 0.8, 0.004, a * 0.5);
    };
    clunk(0, 0.5);  // latch releases
    // Geared motor: buzzy low tone with gear chatter, plus body rumble.
    std::vector<Osc> h(8);
    Osc chatter;
    Biquad lp;
    lp.lowpass(700);
    render(s, 0.05, 0.95, [&](double t) {
        // The motor spins up from 55 to 70 Hz over 0.3 s, then holds.
        double f = 55 + 15 * std::fmin(1.0, t / 0.3);
        double v = 0;
        // Harmonics at 1/n approximate a sawtooth.
        for (int n = 1; n <= 8; ++n) v += h[n - 1].sine(f * n) / n;
        return 0.25 * trap(t, 0.08, 0.1, 0.95) * (0.75 + 0.25 * chatter.sine(12)) * lp.run(v);
    });
    rumble(s, 0.05, 0.95, r, 250, 1.6, [](double t) { return trap(t, 0.08, 0.1, 0.95); });
    // The last tick falls at 0.912 s, before the motor stops and the closing clunk lands at 1.0 s.
    // Changing the count or spacing must keep that order.
    for (int i = 0; i < 15; ++i) click(s, 0.1 + 0.058 * i, r, 2200, 2.0, 0.0015, 0.12);
    clunk(1.0, 1.0);
    addReverb(s, 0.15);
    finalize(s, 0.001, 0.06);
    return s;
}

Sig slide1() {
    Rng r(11);
    Sig s = silence(0.5);
    // The centre rises from 500 to 2200 Hz in 0.2 s and falls to 900 by the end. Both pieces meet
    // at 2200, so there is no jump.
    sweptNoise(s, 0, 0.46, r, 1.5, 1.0,
               [](double t) { return t < 0.2 ? 500 + 1700 * t / 0.2 : 2200 - 1300 * (t - 0.2) / 0.26; },
               [](double t) { return bellCurve(t, 0.46); });
    finalize(s, 0.001, 0.03);
    return s;
}

Sig slide3() {
    Rng r(12);
    Sig s = silence(0.4);
    Biquad grain;
    grain.lowpass(60);
    sweptNoise(s, 0, 0.38, r, 0.9, 1.0, [](double) { return 2400; }, [&](double t) {
        // Rectified noise below about 60 Hz makes the level flutter irregularly above a floor of
        // 0.5, giving a rough scrape instead of an even hiss.
        double g = 0.5 + 3.0 * std::fabs(grain.run(r.uni()));
        return trap(t, 0.03, 0.12, 0.38) * g;
    });
    rumble(s, 0, 0.38, r, 500, 0.6, [](double t) { return trap(t, 0.03, 0.12, 0.38); });
    finalize(s, 0.001, 0.03);
    return s;
}

// Pneumatic sliding door; `big` gives the heavier, slower variant.
Sig slideDoor(bool big) {
    Rng r(big ? 14 : 13);
    // stop is the moment of impact. Both variants keep 0.2 s after it for the thud and reverb.
    const double len = big ? 1.5 : 1.2, stop = big ? 1.3 : 1.0;
    const double lo = big ? 200 : 300, hi = big ? 800 : 1100;
    Sig s = silence(len);
    Biquad hp;
    hp.highpass(big ? 2000 : 3000);
    render(s, 0, 0.25, [&](double t) { return 0.5 * attackDecay(t, 0.005, 0.08) * hp.run(r.uni()); });
    // Movement starts at 0.05 s and its layers share this length, so they all fade out exactly at
    // the impact.
    const double run = stop - 0.05;
    // The factor 1 - 0.4x tilts the arc, so the pitch peaks a little before halfway and stops
    // short of hi. The light door is at 940 Hz at its midpoint.
    sweptNoise(s, 0.05, run, r, big ? 1.0 : 1.2, 1.0,
               [&](double t) { double x = t / run; return lo + (hi - lo) * std::sin(std::numbers::pi * x) * (1 - 0.4 * x); },
               [&](double t) { return bellCurve(t, run) * 0.8 + 0.2 * trap(t, 0.1, 0.05, run); });
    Osc hum, hum2;
    render(s, 0.05, run, [&](double t) {
        double f = big ? 60 : 90;
        return 0.08 * trap(t, 0.15, 0.1, run) * (hum.sine(f) + 0.5 * hum2.sine(2 * f));
    });
    if (big) rumble(s, 0.05, run, r, 150, 1.4, [&](double t) { return trap(t, 0.15, 0.1, run); });
    // Door meets the frame.
    thump(s, stop, big ? 90 : 110, big ? 45 : 60, big ? 0.08 : 0.05, 0.9);
    if (big)
        modal(s, stop, {{200, 0.09, 0.5}, {520, 0.06, 0.35}, {1340, 0.03, 0.2}}, 1.0);
    else
        modal(s, stop, {{260, 0.06, 0.5}, {690, 0.04, 0.3}}, 1.0);
    click(s, stop, r, 1000, 0.8, 0.004, 0.5);
    if (big) thump(s, stop + 0.06, 80, 50, 0.05, 0.3);
    addReverb(s, big ? 0.18 : 0.12);
    finalize(s, 0.001, 0.06);
    return s;
}

Sig putPaper() {
    Rng r(15);
    Sig s = silence(0.25);
    click(s, 0, r, 2800, 0.6, 0.015, 0.6);
    rumble(s, 0, 0.1, r, 700, 1.0, [](double t) { return attackDecay(t, 0.002, 0.02); });
    Biquad hp;
    hp.highpass(4000);
    for (int i = 0; i < 6; ++i) {
        // Crackles land at random between 10 and 120 ms. Their level drops with the loop index,
        // from 0.3 to about 0.09, not with time, so a late one may be louder than an early one.
        double t0 = 0.01 + 0.11 * r.unit();
        double a = 0.3 * (1.0 - i / 7.0);
        render(s, t0, 0.012, [&](double t) { return a * std::exp(-t / 0.0015) * hp.run(r.uni()); });
    }
    finalize(s, 0.001, 0.03);
    return s;
}

Sig putItem() {
    Rng r(16);
    Sig s = silence(0.3);
    auto tap = [&](double t0, double a) {
        modal(s, t0, {{520, 0.035, 1.0}, {1180, 0.02, 0.5}, {2300, 0.01, 0.25}}, a);
        click(s, t0, r, 1500, 1.0, 0.002, 0.4 * a);
        thump(s, t0, 200, 140, 0.015, 0.4 * a);
    };
    tap(0, 1.0);
    tap(0.06, 0.25);
    finalize(s, 0.0005, 0.04);
    return s;
}

Sig putItem2() {
    Rng r(17);
    Sig s = silence(0.6);
    // Pairs of start time and strength. The gaps shrink from 85 to 55 ms as the strength falls,
    // like an object bouncing to rest.
    const double hits[][2] = {{0, 1.0}, {0.085, 0.45}, {0.14, 0.2}};
    for (const auto& h : hits) {
        // The longest partial would ring for 2 s, so the 0.6 s buffer cuts it and the final fade
        // hides the cut.
        modal(s, h[0], {{2150, 0.25, 1.0}, {3720, 0.18, 0.7}, {5380, 0.12, 0.5}, {7010, 0.08, 0.3}, {1230, 0.1, 0.2}},
              0.3 * h[1]);
        click(s, h[0], r, 6000, 1.0, 0.001, 0.4 * h[1]);
    }
    finalize(s, 0.0005, 0.08);
    return s;
}

Sig putItem3() {
    Rng r(18);
    Sig s = silence(0.5);
    // Closer, weaker bounces than in putItem2, with gaps of 35 and 25 ms, so they merge into one
    // short clatter.
    const double hits[][2] = {{0, 1.0}, {0.035, 0.35}, {0.06, 0.15}};
    for (const auto& h : hits) {
        modal(s, h[0], {{1620, 0.12, 1.0}, {2870, 0.09, 0.6}, {3350, 0.07, 0.3}, {4410, 0.06, 0.4}}, 0.35 * h[1]);
        thump(s, h[0], 300, 200, 0.01, 0.4 * h[1]);
        click(s, h[0], r, 3000, 1.0, 0.0015, 0.4 * h[1]);
    }
    finalize(s, 0.0005, 0.06);
    return s;
}

Sig putItem4() {
    Rng r(19);
    Sig s = silence(0.3);
    click(s, 0, r, 2500, 1.0, 0.002, 0.3);  // edge touches the slot
    click(s, 0.07, r, 3500, 1.5, 0.0015, 0.9);
    modal(s, 0.07, {{1800, 0.012, 0.35}}, 1.0);
    thump(s, 0.07, 250, 150, 0.01, 0.5);
    finalize(s, 0.0005, 0.04);
    return s;
}

Sig putItem7() {
    Rng r(20);
    Sig s = silence(0.6);
    thump(s, 0, 75, 42, 0.12, 1.0);
    rumble(s, 0, 0.3, r, 350, 2.5, [](double t) { return attackDecay(t, 0.002, 0.04); });
    modal(s, 0, {{140, 0.08, 0.4}, {310, 0.05, 0.3}}, 1.0);
    addReverb(s, 0.1);
    finalize(s, 0.0005, 0.08);
    return s;
}

Sig putMetal() {
    Rng r(21);
    Sig s = silence(0.45);
    modal(s, 0, {{3100, 0.04, 0.6}, {4700, 0.03, 0.4}, {6900, 0.02, 0.2}}, 1.0);
    click(s, 0, r, 4500, 1.2, 0.0015, 0.5);
    // A short scrape from 20 to 110 ms fills the time between first contact and the latch at 140
    // ms.
    sweptNoise(s, 0.02, 0.09, r, 1.5, 0.3, [](double) { return 5000; }, [](double t) { return bellCurve(t, 0.09); });
    // Spring latch closes over the cell.
    click(s, 0.14, r, 2800, 2.0, 0.002, 0.9);
    thump(s, 0.14, 260, 160, 0.012, 0.5);
    modal(s, 0.14, {{1900, 0.05, 0.4}, {2650, 0.04, 0.3}}, 1.0);
    finalize(s, 0.0005, 0.06);
    return s;
}

Sig tireLock() {
    Rng r(22);
    Sig s = silence(0.9);
    // The gaps shorten from 55 to 35 ms in 5 ms steps, so the ratchet speeds up towards the clunk
    // at 0.3 s.
    const double ticks[] = {0, 0.055, 0.105, 0.15, 0.19, 0.225};
    for (double t0 : ticks) {
        click(s, t0, r, 3200, 2.0, 0.0015, 1.1);
        modal(s, t0, {{2400, 0.015, 0.3}, {3900, 0.01, 0.2}}, 2.0);
    }
    const double c = 0.3;
    thump(s, c, 95, 50, 0.09, 1.0);
    modal(s, c, {{210, 0.12, 0.6}, {560, 0.08, 0.45}, {1320, 0.05, 0.3}, {2790, 0.03, 0.2}}, 1.0);
    click(s, c, r, 1200, 0.7, 0.004, 0.8);
    addReverb(s, 0.12);
    finalize(s, 0.0005, 0.08);
    return s;
}

}  // namespace

// Maps each effect's name to the function that builds it. The list is created on the first call
// and lives until the program ends, so the reference stays valid. Nothing is synthesised until an
// entry is called; the two door entries use lambdas to fix the flag of slideDoor.
const std::vector<Effect>& effectList() {
    static const std::vector<Effect> list = {
        {"TapUIBtn", tapUIBtn},
        {"GameStart", gameStart},
        {"ItemGet", itemGet},
        {"Clear", clear},
        {"TapButton", tapButton},
        {"Pi", pi},
        {"Pi6", pi6},
        {"PushKey", pushKey},
        {"Switch", switchFlick},
        {"Valve", valve},
        {"BalanceMove2", balanceMove2},
        {"OpenReizoko", openReizoko},
        {"OpenSeald", openSeald},
        {"OpenShelf", openShelf},
        {"OpenShelf3", openShelf3},
        {"Slide1", slide1},
        {"Slide3", slide3},
        {"SlideDoor4", [] { return slideDoor(false); }},
        {"SlideDoor5", [] { return slideDoor(true); }},
        {"PutPaper", putPaper},
        {"PutItem", putItem},
        {"PutItem2", putItem2},
        {"PutItem3", putItem3},
        {"PutItem4", putItem4},
        {"PutItem7", putItem7},
        {"PutMetal", putMetal},
        {"TireLock", tireLock},
        {"Ending", makeEnding},
    };
    return list;
}

}  // namespace gs
