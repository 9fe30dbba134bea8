/*
 * Computes the pair correlation g of a ±1 field on a masked torus, and the lengths read from it,
 * using FFTW. measure counts the mask to get mu, then calls prepare, which rebuilds the plans,
 * buffers and per-size tables only when the size changes. It forward-transforms the field and the
 * mask, reads the structure length from F - mu M, and turns |F|^2 and |M|^2 back into
 * per-displacement sums. It bins those sums into g and hands g to firstCrossing. release frees
 * everything and zeroes the size, so the next prepare rebuilds from scratch.
 */
#include "world/StateCorrelation.h"

#include "world/CellGeometry.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;

} // namespace

StateCorrelation::~StateCorrelation()
{
    release();
}

void StateCorrelation::release()
{
    if (forwardPlan)
        fftw_destroy_plan(static_cast<fftw_plan>(forwardPlan));
    if (backwardPlan)
        fftw_destroy_plan(static_cast<fftw_plan>(backwardPlan));
    fftw_free(fieldValues);
    fftw_free(maskValues);
    fftw_free(fieldSpectrum);
    fftw_free(maskSpectrum);
    forwardPlan = backwardPlan = nullptr;
    fieldValues = maskValues = nullptr;
    fieldSpectrum = maskSpectrum = nullptr;
    planWidth = planHeight = 0;
}

void StateCorrelation::prepare(int width, int height)
{
    // The plan check also catches a released object, whose size is 0 by 0; measure has already
    // refused sizes that are not positive.
    if (width == planWidth && height == planHeight && forwardPlan)
        return;
    release();
    const std::size_t real = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The real-to-complex half spectrum: H rows of W/2 + 1 entries, so W = 5 gives 3 columns.
    const std::size_t complex = static_cast<std::size_t>(height) * static_cast<std::size_t>(width / 2 + 1);
    fieldValues = fftw_alloc_real(real);
    maskValues = fftw_alloc_real(real);
    fieldSpectrum = fftw_alloc_complex(complex);
    maskSpectrum = fftw_alloc_complex(complex);
    // Estimated plans: planning by measurement would cost more than the
    // transforms of a whole run of reports on a large lattice.
    forwardPlan = fftw_plan_dft_r2c_2d(height, width, fieldValues, static_cast<fftw_complex*>(fieldSpectrum),
                                       FFTW_ESTIMATE);
    backwardPlan = fftw_plan_dft_c2r_2d(height, width, static_cast<fftw_complex*>(fieldSpectrum), fieldValues,
                                        FFTW_ESTIMATE);
    planWidth = width;
    planHeight = height;

    // What depends on the size only is worked out once per size.
    const int bins = std::min(width, height) / 2;
    // Every displacement past the last bin keeps -1, so measure skips it; with offsets 3 and 3,
    // |r| = 4.24 rounds to bin 4, which is kept when min(W, H) is 8.
    binOfDisplacement.assign(real, -1);
    for (int dy = 0; dy < height; ++dy) {
        const double ry = CellGeometry::minimalImage(dy, height);
        for (int dx = 0; dx < width; ++dx) {
            const double rx = CellGeometry::minimalImage(dx, width);
            const auto bin = static_cast<int>(std::floor(std::sqrt(rx * rx + ry * ry) + 0.5));
            if (bin <= bins)
                binOfDisplacement[static_cast<std::size_t>(dy * width + dx)] = bin;
        }
    }
    const int halfWidth = width / 2 + 1;
    waveNumber.assign(complex, 0.0);
    spectrumWeight.assign(complex, 0);
    for (int iy = 0; iy < height; ++iy) {
        // Folds the row index to a signed frequency: with H = 8, iy = 5 stands for -3.
        const int ny = iy <= height / 2 ? iy : iy - height;
        const double ky = 2.0 * pi * ny / height;
        for (int ix = 0; ix < halfWidth; ++ix) {
            const double kx = 2.0 * pi * ix / width;
            const double k = std::sqrt(kx * kx + ky * ky);
            // The zero mode and entries beyond pi keep weight 0, so the structure-factor loop
            // leaves them out.
            if (k == 0.0 || k > pi)
                continue;
            // The half spectrum holds kx = 0 .. W/2; the other half mirrors
            // it, so inner columns stand twice in the full spectrum.
            const bool mirrored = ix != 0 && !(width % 2 == 0 && ix == width / 2);
            const std::size_t at = static_cast<std::size_t>(iy * halfWidth + ix);
            waveNumber[at] = k;
            spectrumWeight[at] = mirrored ? 2 : 1;
        }
    }
}

std::optional<double> StateCorrelation::firstCrossing(const std::vector<std::optional<double>>& g, double level)
{
    // Without g[0] there is no start to interpolate from.
    if (g.empty() || !g[0])
        return std::nullopt;
    std::size_t previous = 0;
    for (std::size_t b = 1; b < g.size(); ++b) {
        // Empty bins are skipped, so interpolation spans the bins on either side: g[1] = 0.6, g[2]
        // empty and g[3] = 0.2 cross 1/e at 1 + 0.232 / 0.4 × 2 ≈ 2.16.
        if (!g[b])
            continue;
        const double before = *g[previous];
        const double now = *g[b];
        if (now <= level) {
            // Guards the division; equal values at or below the level can only follow a g[0] that
            // is already at or below it.
            if (before == now)
                return static_cast<double>(b);
            return static_cast<double>(previous) +
                   (before - level) / (before - now) * static_cast<double>(b - previous);
        }
        previous = b;
    }
    return std::nullopt;
}

StateCorrelation::Figures StateCorrelation::measure(const std::vector<std::int8_t>& phi, int width, int height)
{
    Figures figures;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // A wrong size gives figures that are empty throughout.
    if (width <= 0 || height <= 0 || phi.size() != count)
        return figures;

    long long maskSum = 0;
    long long fieldSum = 0;
    for (const std::int8_t value : phi) {
        maskSum += value != 0;
        fieldSum += value;
    }
    if (maskSum == 0)
        return figures;
    // Six sites of +1 and two of -1 give mu = 4 / 8 = 0.5.
    const double mu = static_cast<double>(fieldSum) / static_cast<double>(maskSum);
    figures.mu = mu;

    prepare(width, height);
    for (std::size_t i = 0; i < count; ++i) {
        fieldValues[i] = phi[i];
        maskValues[i] = phi[i] != 0 ? 1.0 : 0.0;
    }
    auto* fieldHat = static_cast<fftw_complex*>(fieldSpectrum);
    auto* maskHat = static_cast<fftw_complex*>(maskSpectrum);
    // The plan built on fieldValues also runs on the mask buffers through the new-array call; both
    // were allocated by fftw_alloc at the same size, which gives them the same alignment.
    fftw_execute_dft_r2c(static_cast<fftw_plan>(forwardPlan), fieldValues, fieldHat);
    fftw_execute_dft_r2c(static_cast<fftw_plan>(forwardPlan), maskValues, maskHat);

    // Structure factor of f = m (phi - mu), whose transform is F - mu M.
    const int halfWidth = width / 2 + 1;
    const std::size_t spectrumSize = static_cast<std::size_t>(height) * static_cast<std::size_t>(halfWidth);
    double weighted = 0.0;
    double total = 0.0;
    for (std::size_t at = 0; at < spectrumSize; ++at) {
        if (spectrumWeight[at] == 0)
            continue;
        // By linearity, the transform of m(phi - mu) is F - mu M, so no third transform is needed.
        const double re = fieldHat[at][0] - mu * maskHat[at][0];
        const double im = fieldHat[at][1] - mu * maskHat[at][1];
        const double power = (re * re + im * im) * spectrumWeight[at];
        weighted += waveNumber[at] * power;
        total += power;
    }
    // Rounding leaves a whisper of power where there is none (one state).
    if (total > 1e-9 * static_cast<double>(maskSum) && weighted > 0.0)
        figures.structureLength = 2.0 * pi / (weighted / total);

    // Circular autocorrelations: the inverse transform of |F|^2 and |M|^2.
    for (std::size_t i = 0; i < spectrumSize; ++i) {
        // The spectra are overwritten in place; the c2r transform also destroys its input, and
        // neither spectrum is read after this.
        fieldHat[i][0] = fieldHat[i][0] * fieldHat[i][0] + fieldHat[i][1] * fieldHat[i][1];
        fieldHat[i][1] = 0.0;
        maskHat[i][0] = maskHat[i][0] * maskHat[i][0] + maskHat[i][1] * maskHat[i][1];
        maskHat[i][1] = 0.0;
    }
    fftw_execute_dft_c2r(static_cast<fftw_plan>(backwardPlan), fieldHat, fieldValues);
    fftw_execute_dft_c2r(static_cast<fftw_plan>(backwardPlan), maskHat, maskValues);

    const int bins = std::min(width, height) / 2;
    std::vector<long long> numerator(static_cast<std::size_t>(bins) + 1, 0);
    std::vector<long long> denominator(static_cast<std::size_t>(bins) + 1, 0);
    // FFTW's inverse transform is unnormalised, so each sum is divided by the site count.
    const double scale = 1.0 / static_cast<double>(count);
    for (std::size_t at = 0; at < count; ++at) {
        const std::int32_t bin = binOfDisplacement[at];
        if (bin < 0)
            continue;
        // The sums are whole numbers; rounding removes the transforms' noise.
        const long long den = std::llround(maskValues[at] * scale);
        // A displacement with no pair of mask sites adds nothing to its bin.
        if (den == 0)
            continue;
        numerator[static_cast<std::size_t>(bin)] += std::llround(fieldValues[at] * scale);
        denominator[static_cast<std::size_t>(bin)] += den;
    }

    // When every mask site has the same sign, 1 - mu^2 is 0: mu is still reported, but g stays
    // empty.
    if (mu * mu >= 1.0)
        return figures;
    figures.g.resize(static_cast<std::size_t>(bins) + 1);
    for (std::size_t b = 0; b < figures.g.size(); ++b) {
        if (denominator[b] == 0)
            continue;
        const double c = static_cast<double>(numerator[b]) / static_cast<double>(denominator[b]);
        figures.g[b] = (c - mu * mu) / (1.0 - mu * mu);
    }
    // Set exactly, since rounding could leave the computed value a little off 1.
    figures.g[0] = 1.0;
    figures.xiE = firstCrossing(figures.g, 1.0 / std::exp(1.0));
    figures.xi0 = firstCrossing(figures.g, 0.0);
    return figures;
}
