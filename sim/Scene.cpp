/*
 * Turns a wavelength into simulated detector readings and hands them to the collectors through
 * callbacks. A coupled collector calls its closure, which runs read(): ask the wavelength source,
 * sum the lines over the background, scale by the drift, then add noise and perhaps an outlier.
 * Collectors on one scene share its generator state and reading count, so the noise one of them
 * gets depends on the readings the others took before.
 */
#include "Scene.h"

#include "AcquisitionUnit.h"
#include "DualLockIn.h"
#include "Monochromator.h"
#include "PellamyLockIn.h"
#include "TessaroLockIn.h"
#include "platform/runtime/Clock.h"

#include <algorithm>
#include <cmath>

namespace sim {

std::shared_ptr<Scene> Scene::create(std::function<double()> wavelengthNm) {
    // The private constructor rules out make_shared; the shared_ptr itself is needed because the
    // couplings call shared_from_this().
    return std::shared_ptr<Scene>(new Scene(std::move(wavelengthNm)));
}

std::shared_ptr<Scene> Scene::create(const std::shared_ptr<const Monochromator>& mono) {
    std::weak_ptr<const Monochromator> weak = mono;
    // Held weakly, so that a collector keeping the scene alive does not keep the monochromator
    // alive too.
    return create([weak] {
        const auto m = weak.lock();
        return m ? m->wavelength() : 0.0;
    });
}

Scene::Scene(std::function<double()> wavelengthNm)
    : wavelength_(std::move(wavelengthNm)), start_(platform::clock().monotonic()) {}

void Scene::setNoise(double sigma, std::uint64_t seed) {
    noise_ = sigma;
    rng_ = seed;
}

double Scene::spectrum(double nm) const {
    double v = background_;
    for (const SpectralLine& l : lines_) {
        if (l.widthNm <= 0) continue;
        // A Gaussian of that full width at half maximum.
        const double sigma = l.widthNm / (2.0 * std::sqrt(2.0 * std::log(2.0)));
        // With a width of 1 nm sigma is about 0.425, so 0.5 nm off the centre d is 1.177 and the
        // line adds half its height.
        const double d = (nm - l.centreNm) / sigma;
        v += l.height * std::exp(-0.5 * d * d);
    }
    return v;
}

double Scene::drift() const {
    return 1.0 + driftPerHour_ * (platform::clock().monotonic() - start_) / 3600.0;
}

double Scene::gaussian() {
    // Without noise no number is drawn, so the generator stays where it was.
    if (noise_ == 0.0) return 0.0;
    // splitmix64, then Box-Muller: the same numbers on every platform.
    auto next = [this] {
        std::uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // The added half keeps u1 above 0, where its logarithm would be infinite.
        return (static_cast<double>(z >> 11) + 0.5) / 9007199254740992.0; // (0, 1)
    };
    const double u1 = next();
    const double u2 = next();
    const double pi = 4.0 * std::atan(1.0);
    return noise_ * std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * pi * u2);
}

double Scene::read() {
    ++readings_;
    double v = spectrum(wavelength()) * drift() + gaussian();
    if (outlierEvery_ > 0 && readings_ % outlierEvery_ == 0) v += outlierSize_;
    return v;
}

double Scene::readReference() {
    return reference_ * drift() + gaussian();
}

void Scene::couple(AcquisitionUnit& unit, double countsPerUnit) {
    auto counts = [countsPerUnit](double v) {
        // Clamped before rounding: 5 scene units at 10000 counts each give 32767, not 50000.
        return std::lround(std::clamp(v * countsPerUnit, -32768.0, 32767.0));
    };
    unit.setSampleSource([self = shared_from_this(), counts](int) {
        // The signal is read before the reference, which fixes the order in which the two draw
        // from the shared generator.
        const long a = counts(self->read());
        return std::pair<long, long>{a, counts(self->readReference())};
    });
}

std::function<double()> Scene::signalIn(double perUnit) {
    return [self = shared_from_this(), perUnit] { return self->read() * perUnit; };
}

void Scene::couple(DualLockIn& amp, double perUnit) {
    amp.setSignal(signalIn(perUnit));
}
void Scene::couple(TessaroLockIn& amp, double perUnit) {
    amp.setSignal(signalIn(perUnit));
}
void Scene::couple(PellamyLockIn& amp, double perUnit) {
    amp.setSignal(signalIn(perUnit));
}

void addBenchSpectrum(Scene& scene) {
    // The levels are replaced but the lines are appended, so this belongs on a scene without lines
    // of its own.
    scene.setBackground(0.02);
    for (const SpectralLine& l : {SpectralLine{404.7, 1.0, 0.35}, SpectralLine{435.8, 1.0, 0.8},
                                  SpectralLine{546.1, 1.0, 1.0}, SpectralLine{577.0, 1.0, 0.45},
                                  SpectralLine{579.1, 1.0, 0.5}, SpectralLine{696.5, 1.5, 0.25}})
        scene.addLine(l);
    scene.setReference(0.5);
    scene.setNoise(0.001);
    scene.setDrift(0.01);
    scene.setOutliers(1000, 0.5);
}

} // namespace sim
