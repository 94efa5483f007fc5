#pragma once
// What reaches the detectors at the monochromator's exit: a spectrum of
// lines on a flat background, seen at the wavelength the simulated turret
// stands at, with a slow drift, noise and now and then an outlier. Every
// collector simulator coupled to one scene (the acquisition unit, the lock-in
// amplifiers) takes its readings from it, each in its own unit, so that a
// scan through the program draws the spectrum whichever collector it reads.
//
// The scene's own unit is arbitrary (the lines' heights); a coupling gives
// the collector's units per scene unit. Noise comes from a seeded generator
// and drift from the program's clock, so a run on the virtual clock repeats
// exactly. A scene is held by shared_ptr: couplings keep it alive.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace sim {

class AcquisitionUnit;
class DualLockIn;
class Monochromator;
class PellamyLockIn;
class TessaroLockIn;

struct SpectralLine {
    double centreNm;
    double widthNm; // full width at half maximum
    double height;  // above the background, at the centre
};

class Scene : public std::enable_shared_from_this<Scene> {
public:
    // The wavelength source is asked at every reading.
    static std::shared_ptr<Scene> create(std::function<double()> wavelengthNm);
    // At the wavelength the monochromator's turret stands at (0 once it is gone).
    static std::shared_ptr<Scene> create(const std::shared_ptr<const Monochromator>& mono);

    void addLine(SpectralLine line) { lines_.push_back(line); }
    void setBackground(double level) { background_ = level; }
    // The whole signal grows by this fraction per hour of the program's clock,
    // counted from the scene's creation (negative: it fades).
    void setDrift(double perHour) { driftPerHour_ = perHour; }
    // Gaussian noise of this standard deviation on every reading.
    void setNoise(double sigma, std::uint64_t seed = 1);
    // Every `every`-th reading (1 the first, 0 none) is off by `size`.
    void setOutliers(int every, double size) { outlierEvery_ = every, outlierSize_ = size; }
    // What a reference detector beside the beam sees (the unit's channel B):
    // this level, with the same drift and noise, without lines or outliers.
    void setReference(double level) { reference_ = level; }

    // The spectrum alone at a wavelength: background and lines.
    double spectrum(double nm) const;
    double wavelength() const { return wavelength_ ? wavelength_() : 0.0; }
    // One reading at the turret's wavelength, now.
    double read();
    double readReference();
    // Readings taken so far (of the signal; the reference is not counted).
    int readings() const { return readings_; }

    // The collector reads the scene from now on: the unit's channel A gets the
    // signal and B the reference, `countsPerUnit` counts a scene unit, held to
    // the unit's signed 16-bit range; a lock-in's magnitude gets `perUnit`
    // volts (amperes on a current input) a scene unit.
    void couple(AcquisitionUnit& unit, double countsPerUnit);
    void couple(DualLockIn& amp, double perUnit);
    void couple(TessaroLockIn& amp, double perUnit);
    void couple(PellamyLockIn& amp, double perUnit);

private:
    explicit Scene(std::function<double()> wavelengthNm);
    double drift() const;
    double gaussian();
    std::function<double()> signalIn(double perUnit);

    std::function<double()> wavelength_;
    std::vector<SpectralLine> lines_;
    double background_ = 0.0;
    double driftPerHour_ = 0.0;
    double noise_ = 0.0;
    std::uint64_t rng_ = 1;
    int outlierEvery_ = 0;
    double outlierSize_ = 0.0;
    double reference_ = 0.0;
    double start_ = 0.0;
    int readings_ = 0;
};

// The scene of a lab bench: a lamp's lines across the visible range on a low
// background, 0.1 % noise, 1 % drift an hour and one outlier in 1000.
void addBenchSpectrum(Scene& scene);

} // namespace sim
